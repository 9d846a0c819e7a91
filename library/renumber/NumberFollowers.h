// What follows a master record (a customer, a company) to a new number:
// the side records of several tables that refer to the number in one of
// their key fields, and files named after it (memo pad, picture).
//
// NumberFollowers is the handler a register gives the number change
// (TLibProcChange): Prepare() takes the numbering lock of new master
// records (so that no new record, recall or import of another PC takes the
// new number while the change tests and writes it), locks every side record
// of the old number and checks that the new number is free: a side record
// or a file still lying under it (left by a deleted record, which counts as
// taken) refuses the change with the table or file named, so nothing of
// another owner is ever merged in or overwritten; Move() rewrites what
// still refers to the old number, so running it again after an
// interruption completes the move; Release() lets go of the locks, the
// numbering lock included.
//
// The side tables are opened by Open() for one renumbering and closed by
// Close(). User-interface thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "library/data/Dataset.h"
#include "library/data/NewNumber.h"
#include "library/data/Openers.h"

class TLibProcChange;
struct NumberOwner;

// One register keyed by the number of a master record: a side table
// opened by `opener`, whose field `field` holds `prefix` + the number (as
// the master's key field holds it, 10 characters) + `suffix`. The table is
// searched on the tag `tag`; a table with no tag on the field (empty
// `tag`) is read record by record.
struct FollowerSide {
  QString caption;  // what the rows are, in messages ("방문기록")
  TableOpener opener = nullptr;
  QString file;     // the table's file in the data folder ("ANS.DBF")
  QString tag;
  QString field;
  QString prefix;  // "M" (SLFAM01), "C" (SLDOC01 of a company)
  QString suffix;  // "C" (SLLST01)
  // One record per owner: only the first record found is rewritten.
  bool onePerOwner = false;
  // Optional: more fields of the record being rewritten that follow the
  // number (called with the record in edit state).
  std::function<DbResult(Dataset& table, const QString& oldNumber, const QString& newNumber)> alsoWrite;
  // A table that holds the rows of several kinds of owner side by side with
  // the kind in a field of its own: a row is the owner's only when
  // `kindField` holds `kind` (CIDMODE "P", ASDOC35 "C").
  QString kindField;
  QString kind;
  // A record of the shop's own that only refers to the owner (a call, a
  // cash receipt, a consultation): it follows a new number like the rest,
  // and when the owner goes for good only the reference goes (the field is
  // cleared), the record stays.
  bool link = false;
  // Optional: the files a row names besides itself (a document list's
  // documents), which go with the row.
  std::function<QStringList(const Dataset& row, const QString& dataFolder)> rowFiles;

  // The stored key of `number`, and the number a stored key holds ("" when
  // it is no key of this form or names no number).
  QString Key(const QString& number) const;
  QString NumberOf(const QString& stored) const;
  // Whether the record on which `table` stands is one of this owner's rows
  // (its kind; its key is the caller's to test).
  bool KindOf(const Dataset& table) const;
};

// A side: the table `file` of the data folder opened by `opener`, whose
// field `field` (tag `tag`, "" none) holds `prefix` + the number +
// `suffix`.
FollowerSide xNumberSide(const char* caption, TableOpener opener, const char* file, const char* tag,
                         const char* field, const char* prefix = "", const char* suffix = "");
// A side of a table with rows of several kinds of owner, the owner's
// marked by `kind` in `kindField` ("" none); `link`: the rows are the
// shop's own records that only refer to the owner.
FollowerSide xMarkedSide(const char* caption, TableOpener opener, const char* file, const char* tag,
                         const char* field, const char* kindField, const QString& kind, bool link);

// The records of `table` (opened for `side`, standing in its tag order)
// that refer to `number` and are the owner's, in that order (record order
// for a table without the tag); deleted ones only while the table shows
// them. With `firstOnly`, at most one.
DbResult xSideRows(Dataset& table, const FollowerSide& side, const QString& number, QList<quint32>* rows,
                   bool firstOnly = false);

// Walks every record of `table` (opened for `side`) as the file holds it,
// deleted ones when `deleted`; `visit` gets the record number and the
// number the side's key names of each row of the side's kind that names
// one.
DbResult xScanSide(Dataset& table, const FollowerSide& side, bool deleted,
                   const std::function<void(quint32 recNo, const QString& number)>& visit);

class NumberFollowers {
 public:
  // `files(dataFolder, number)`: the files named after a number.
  // `owner`: the master record in messages ("고객", "업체").
  NumberFollowers(QString dataFolder, std::vector<FollowerSide> sides,
                  std::function<QStringList(const QString& dataFolder, const QString& number)> files,
                  std::shared_ptr<NewNumberLock> numberLock, QString owner);
  // Every register of `owner` (NumberSides.h) follows.
  NumberFollowers(QString dataFolder, const NumberOwner& owner);
  virtual ~NumberFollowers();  // Close()

  // Opens every side table on its tag. On failure nothing stays open.
  DbResult Open();
  void Close();

  // `completing`: an interrupted move is being completed, so records under
  // the new number are expected.
  DbResult Prepare(const QString& oldNumber, const QString& newNumber, bool completing = false);
  DbResult Move(const QString& oldNumber, const QString& newNumber);
  void Release();
  // The side records that refer to `number` (each table's own records).
  QList<QPair<Dataset*, quint32>> Records(const QString& number);
  // A batch of moves (on, then off): the numbering lock is taken once for
  // all of them, Move() leaves the files to MoveFiles() (after the records
  // are on the disk), and the folders of the files are read once.
  DbResult Batch(bool on);
  DbResult MoveFiles();

  // Tests: called before each record write and file rename of Move() with
  // the table ("ANS.DBF", ..., "FILE") and the running count of writes; a
  // failed result stops Move() there.
  std::function<DbResult(const QString& what, int write)> BeforeWrite;

  // Fills the change's handler fields with this object.
  void InstallOn(TLibProcChange& change);

  // The side table of index `i` (tests).
  Dataset& SideTable(size_t i) { return *tables_[i]; }

 private:
  DbResult MoveSide(size_t i, const QString& oldNumber, const QString& newNumber);
  // The rows of side `i` under `number` (xSideRows); a side without a tag
  // is read once per opening into an index of its numbers, kept up to date
  // by the moves.
  DbResult Rows(size_t i, const QString& number, QList<quint32>* rows, bool firstOnly = false);
  DbResult Step(const QString& what);
  QStringList Files(const QString& number);
  bool Exists(const QString& path) const;

  QString dataFolder_;
  std::vector<FollowerSide> sides_;
  std::vector<std::unique_ptr<Dataset>> tables_;
  std::vector<std::unique_ptr<QHash<QString, QList<quint32>>>> read_;  // sides without a tag
  std::function<QStringList(const QString&, const QString&)> files_;
  std::shared_ptr<NewNumberLock> numberLock_;
  QString owner_;
  struct Held {
    Dataset* table;
    quint32 recNo;
  };
  std::vector<Held> held_;
  int writes_ = 0;
  bool batch_ = false;
  QList<QPair<QString, QString>> heldFiles_;  // from, to
  // In a batch: folders as resolved and the names they hold (lower case
  // to as written, in name order).
  QHash<QString, QString> folders_;
  QHash<QString, QHash<QString, QStringList>> entries_;
};

// Completes the renumberings of `master` that an earlier run left
// unfinished (TLibProcChange::ResumePending) with `followers`, whose side
// tables are opened only when something is pending. `setUp` fills the
// change's table, event log, key field and data folder. Ok when there were
// none.
DbResult xResumeWithFollowers(NumberFollowers& followers, const std::function<void(TLibProcChange&)>& setUp,
                              int* resumed);
