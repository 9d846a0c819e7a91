// The rows of the call list: one row per logged call or message, 14
// columns, as the call window's grid shows them.
//
//   0 순번        row number, right-aligned to 4 with blanks
//   1 수신일시    CIDDATE + " " + CIDTIME (yellow when CIDBUFF is "B")
//   2 전화번호    CIDTELE             3 회선     CIDLINE (lime green for
//   4 고객명      CIDNAME                        a text message)
//   5 고객주소    CIDADDR             6 고객번호 CIDSERI
//   7 cid일련번호 CIDSNUM             8 수신번호 CIDDATA
//   9 C  CIDMODE   10 B  CIDBUFF   11 S  CIDSTAT   12 메모 CIDMEMO
//  13 위치        record number in the log
//
// The list holds the latest kMaxRows calls: a row appended past that drops
// the oldest (the rows are numbered anew). The model also keeps the selected row (-1: none), which the refresh
// re-reads and the log tools start from. User-interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <vector>

class Dataset;

namespace CallColumn {
enum : int {
  kRow = 0, kDateTime, kShown, kLine, kName, kAddress, kOwner, kSerial, kNumber, kKind, kBuffer, kStat, kMemo,
  kRecNo, kCount
};
}

struct CallRow {
  QStringList cells = QStringList(CallColumn::kCount, QString());
  bool dateYellow = false;  // buffered call
  bool lineLime = false;    // text message
  QString cell(int column) const { return cells.value(column); }
  quint32 recNo() const { return cells.value(CallColumn::kRecNo).toUInt(); }
};

// A telephone number as the call window shows it: the stored layout's
// blanks before a dash left out ("031 -999-8888" shows "031-999-8888",
// "02  -1234-5678" "02-1234-5678"); other texts unchanged.
QString CallerPhoneText(const QString& number);

class CallListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CallListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  static constexpr int kMaxRows = 9000;

  static QStringList Captions();

  // The row of the log's current record (number column left for append()).
  static CallRow FromRecord(const Dataset& log);

  const CallRow& row(int i) const { return rows_.at(i); }
  int count() const { return static_cast<int>(rows_.size()); }
  // Appends a row (its number column filled here) and returns its index;
  // past kMaxRows the oldest row goes first.
  int append(CallRow row);
  // Replaces every row by `rows` (the last kMaxRows of them).
  void appendAll(std::vector<CallRow> rows);
  // Puts `rows` (oldest first) above the rows there, as far as kMaxRows
  // leaves room (the newest of them), the rows numbered anew.
  void prependAll(std::vector<CallRow> rows);
  void replace(int i, const CallRow& row);
  void clear();

  int selectedRow() const { return selected_; }
  void setSelectedRow(int row) { selected_ = row >= 0 && row < count() ? row : -1; }

 private:
  QVector<CallRow> rows_;
  int selected_ = -1;
};
