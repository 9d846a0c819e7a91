// The whole call history of Ringwatch: the calls of the archive SLCID.DBF
// and of the recent log SLCIDT.DBF in one list, and the work on it (single
// delete, re-match of calls without owner).
//
// The list keeps at most kCap calls: the most recent ones of both logs
// together, in date and time order, oldest first (on equal times the
// archive's call comes first). It is a snapshot: a delete or a re-match
// changes the affected row in place, nothing else is re-read. A row keeps
// its fields as the table stores them (CP949 bytes, blank-padded) and is
// decoded only when shown, so 200,000 rows take about 50 MB.
//
// Columns (CallHistoryModel):
//   0 순번      running number, right-aligned in 6 characters
//   1 수신일시  CIDDATE + " " + CIDTIME     2 전화번호  CIDTELE
//   3 회선구분  CIDLINE                      4 고객번호  CIDSERI
//   5 고객명    CIDNAME                      6 비고      CIDADDR
//   7 수신정보  CIDDATA                      8 일련번호  CIDSNUM
//   9 C CIDMODE   10 B CIDBUFF   11 S CIDSTAT
//  12 T         "D" a call of SLCID.DBF, "T" one of SLCIDT.DBF
//  13 자료위치  the call's record number in its table
// The number and telephone cells are yellow for a buffered call (CIDBUFF
// "B"), otherwise light grey and white or grey by row; their text turns red
// once the call is deleted. User-interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "callerid/logic/CallRecorder.h"
#include "library/data/DbResult.h"

class Dataset;

namespace HistoryColumn {
enum : int {
  kRow = 0, kDateTime, kPhone, kLine, kOwner, kName, kAddress, kNumber, kSerial, kKind, kBuffer, kStat, kSource,
  kRecNo, kCount
};
}

struct HistoryRow {
  static constexpr int kFields = 12;  // CIDDATE .. CIDSTAT as kept
  std::string bytes;                  // the fields' stored bytes, one after the other
  std::array<quint16, kFields> ends{};
  quint32 recNo = 0;
  char source = 'D';  // 'D' the archive, 'T' the recent log
  bool deleted = false;

  // Field i (0 CIDDATE, 1 CIDTIME, 2 CIDTELE, 3 CIDLINE, 4 CIDSERI,
  // 5 CIDNAME, 6 CIDADDR, 7 CIDDATA, 8 CIDSNUM, 9 CIDMODE, 10 CIDBUFF,
  // 11 CIDSTAT) as stored.
  QString field(int i) const;
  // CIDDATE + CIDTIME as stored (the order of the list).
  std::string_view key() const;
  // The row of the current record of a call log.
  static HistoryRow FromRecord(const Dataset& log, char source);
};

class CallHistoryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CallHistoryModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  static QStringList Captions();

  int count() const { return static_cast<int>(rows_.size()); }
  const HistoryRow& row(int i) const { return rows_.at(static_cast<size_t>(i)); }
  // Cell `column` of row `i` as the grid shows it.
  QString cell(int i, int column) const;
  QStringList cells(int i) const;

  void reset(std::vector<HistoryRow> rows);
  void replace(int i, HistoryRow row);
  void markDeleted(int i);

 private:
  std::vector<HistoryRow> rows_;
};

namespace CallHistory {

constexpr int kCap = 200000;

// The latest `cap` calls of both logs, oldest first.
DbResult Read(const QString& dataFolder, int cap, std::vector<HistoryRow>* rows);

// Opens the log of `row` in `log` and stands on its record (deleted or not).
DbResult OpenCall(const QString& dataFolder, const HistoryRow& row, Dataset& log);

// The question before deleting the call `log` stands on.
QString DeleteQuestion(const Dataset& log);

// Deletes the call `log` stands on: locked, deleted, unlocked, committed.
DbResult DeleteCurrent(Dataset& log);

using LookupHook = CallRecorder::LookupHook;

// Looks the calls without owner up again, from row `from` to the last:
// a call whose record is gone or deleted is passed over; one the lookup
// finds an owner for gets CIDSERI, CIDNAME, CIDADDR, CIDMODE and CIDMEMO
// under its lock, committed at once, and its row is read again.
// `onRow` is told each row reached (the window selects it). Returns the
// number of calls changed; a write that fails ends the run with the
// failure in `*failure`.
int Rematch(const QString& dataFolder, CallHistoryModel& model, int from, const LookupHook& lookup,
            const QString& option, const std::function<void(int row)>& onRow, QString* failure);

// The proposed export file: <program folder>/DOC/CID--YY-MM-DD.xlsx.
QString ExportFile();

}  // namespace CallHistory
