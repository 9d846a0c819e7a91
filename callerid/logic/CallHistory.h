// The whole call history of Ringwatch: the calls of the archive SLCID.DBF
// and of the recent log SLCIDT.DBF in one list, and the work on it (single
// delete, re-match of calls without owner).
//
// The list keeps at most kCap calls: the most recent ones of both logs
// together, in date and time order, oldest first (on equal times the
// archive's call comes first). Which calls it holds is a snapshot: a
// delete or a re-match changes the affected row in place, no call joins or
// leaves it. A row is the call's place in its log: the list keeps both logs
// open and shows a row's fields as the log stores them (CP949 bytes,
// blank-padded) when the row is shown, decoded then, so 200,000 rows take
// under 2 MB and the list is read without copying any field.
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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "callerid/logic/CallRecorder.h"
#include "dbf/io/ReadBuffer.h"
#include "library/data/DbResult.h"

class Dataset;

namespace HistoryColumn {
enum : int {
  kRow = 0, kDateTime, kPhone, kLine, kOwner, kName, kAddress, kNumber, kSerial, kKind, kBuffer, kStat, kSource,
  kRecNo, kCount
};
}

// One call of the list.
struct HistoryRow {
  static constexpr int kFields = 12;  // CIDDATE .. CIDSTAT as shown
  quint32 recNo = 0;
  char source = 'D';  // 'D' the archive, 'T' the recent log
  bool deleted = false;
};

class HistoryList;
namespace CallHistory {
DbResult Read(const QString& dataFolder, int cap, HistoryList* list);
}

// The calls of the list and the logs they come from, open for reading the
// rows' fields: field i (0 CIDDATE, 1 CIDTIME, 2 CIDTELE, 3 CIDLINE,
// 4 CIDSERI, 5 CIDNAME, 6 CIDADDR, 7 CIDDATA, 8 CIDSNUM, 9 CIDMODE,
// 10 CIDBUFF, 11 CIDSTAT) of a row as its log stores it (empty when the log
// lacks the field or the record cannot be read). The record last read of
// each log is kept, so the fields of one row cost one read.
class HistoryList {
 public:
  HistoryList();
  ~HistoryList();
  HistoryList(HistoryList&&) noexcept;
  HistoryList& operator=(HistoryList&&) noexcept;

  // On a huge page from 64 KiB on: the list's 2 MB are touched once in a
  // fault or two, not in one fault for each small page of fresh memory.
  std::vector<HistoryRow, dbf::io::HugePageAllocator<HistoryRow>> rows;

  std::string_view raw(const HistoryRow& row, int i) const;
  QString field(const HistoryRow& row, int i) const;
  // Reads the row's record again at the next field asked for.
  void Forget(const HistoryRow& row);

 private:
  friend DbResult CallHistory::Read(const QString&, int, HistoryList*);
  struct Log;
  std::array<std::unique_ptr<Log>, 2> logs_;  // the archive, the recent log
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

  int count() const { return static_cast<int>(list_.rows.size()); }
  const HistoryRow& row(int i) const { return list_.rows.at(static_cast<size_t>(i)); }
  // Field f of row i as its log stores it (HistoryList).
  QString field(int i, int f) const { return list_.field(row(i), f); }
  // Cell `column` of row `i` as the grid shows it.
  QString cell(int i, int column) const;
  QStringList cells(int i) const;

  void reset(HistoryList list);
  // Row i anew from its log, whose current record it is in `log`.
  void reread(int i, const Dataset& log);
  void markDeleted(int i);

 private:
  HistoryList list_;
};

namespace CallHistory {

constexpr int kCap = 200000;

// The latest `cap` calls of both logs, oldest first.
DbResult Read(const QString& dataFolder, int cap, HistoryList* list);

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
