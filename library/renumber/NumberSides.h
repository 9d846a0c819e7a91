// Everything the registers keep under the number of a master record (a
// customer, a company), and what becomes of it when the number comes free
// for good: a record that leaves its table takes along what lies under its
// number, so that no later record of that number shows, counts or prints
// any of it.
//
// NumberOwner describes one kind of master record: its table and key field,
// every side register keyed by its number (FollowerSide: visits, ledger
// lines, documents, calls, cash receipts, ...) and the files named after it
// (memo pad, picture). The same description serves the renumbering
// (NumberFollowers), the test of a new number, the explicit deletions (a
// range delete, the import's emptying) and the system check's setting
// aside.
//
// What lies under a number (UnderNumber): a live side row of the owner, a
// reference of a shop's record (a call, a receipt), or a file. A number
// under which anything lies is taken for a new record as if a record held
// it, so it is never handed out silently.
//
// Two ways a number's data go:
//   - deleted, where the shop asked for it in so many words: the owner's
//     side rows are marked deleted (the next pack drops them), references
//     cleared, files removed (NumberSweep::Remove without a folder);
//   - set aside, where a record leaves by the system check's pack after an
//     ordinary delete, or by a restore: every row under the number (deleted
//     ones too) and the master records are first copied into tables of
//     their own in a folder of the data folder's BackUp folder
//     ("BackUp/ASIDE-<YYYYMMDD-HHMMSS>/<master>/", named by the date and,
//     in its list, by number), which is on the disk whole before anything
//     is taken from the tables; then the rows are removed as above and the
//     files moved into that folder (xSetAsideNumbers).
//
// User-interface thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "library/data/Dataset.h"
#include "library/data/NewNumber.h"
#include "library/data/Openers.h"
#include "library/renumber/NumberFollowers.h"

// Files of the data folder named after a number: <folder>/<before><number
// trimmed><after> ("MEMO", "ANM-", ".TXT").
struct NumberedFile {
  QString folder;
  QString before;
  QString after;
  QString caption;  // "메모", "그림"
};

struct NumberOwner {
  QString word;        // "고객", "업체" (messages)
  QString masterFile;  // "ANM.DBF"
  TableOpener masterOpener = nullptr;
  QString keyField;    // "SLM05", also the name of its tag
  QString nameField;   // "SLM01" (the list of what was set aside)
  std::vector<FollowerSide> sides;
  QList<NumberedFile> files;
  // The lock every new master record of this kind takes.
  std::function<std::shared_ptr<NewNumberLock>()> numberLock;

  // The files of `number`, in the order of `files`.
  QStringList FilesOf(const QString& dataFolder, const QString& number) const;
  // The number a file of `folder` is named after, as the key field holds
  // it; "" when the name is none of this owner's.
  QString NumberOfFile(const NumberedFile& f, const QString& fileName) const;
};

// Finds what lies under numbers besides their master records. Opens the
// side tables on first use and keeps them open; a table without a tag on
// the number is read through for the first number asked, and once into a
// set of its numbers when more are asked. Reads only.
class UnderNumber {
 public:
  UnderNumber(const NumberOwner& owner, QString dataFolder);
  ~UnderNumber();
  UnderNumber(const UnderNumber&) = delete;
  UnderNumber& operator=(const UnderNumber&) = delete;

  // *what: the first thing that lies under `number` (the side's caption or
  // the file's name), "" when nothing does.
  DbResult Find(const QString& number, QString* what);

 private:
  DbResult OpenToRead(const FollowerSide& side, Dataset& table);
  const NumberOwner& owner_;
  QString dataFolder_;
  std::vector<std::unique_ptr<Dataset>> tables_;
  std::vector<std::unique_ptr<QSet<QString>>> scanned_;
  int finds_ = 0;
};

// The question asked when a new record's number is free of records but
// something lies under it: names what ("메모") and offers the next free
// number.
QString xLeftoverQuestion(const QString& numberName, const QString& number, const QString& what);

// What one sweep did, per owner.
struct SweptNumbers {
  QStringList numbers;  // the numbers (as the key field holds them), in order
  QHash<QString, QString> names;  // number -> the master record's name ("" none)
  int records = 0;  // master records copied aside
  int rows = 0;     // side rows deleted (or set aside)
  int links = 0;    // references cleared
  int files = 0;    // files removed (or moved aside)
};

class NumberSweep {
 public:
  NumberSweep(const NumberOwner& owner, QString dataFolder);

  // The numbers whose master records are all deleted (no live record
  // holds them), with `deletedRecords`, and the numbers under which side
  // rows or files lie that no master record holds at all, in number
  // order. *names gets the deleted records' names. Reads only.
  DbResult FindGone(bool deletedRecords, SweptNumbers* gone);

  // Copies the master records and every side row (deleted ones too) of the
  // numbers into tables of their own names in `folder` (made when
  // missing), each table synced. Counts records and rows.
  DbResult CopyRows(const QSet<QString>& numbers, const QString& folder, SweptNumbers* counts);

  using Chosen = std::function<bool(const QString& number)>;
  // Takes away what lies under the chosen numbers: the owner's side rows
  // marked deleted, references cleared, the rows' files and the numbered
  // files removed, or moved into `filesTo` when it is given (a document
  // into "DOC-<number>" there). `bulk`: the rows are written without a
  // sync each and the tables synced at the end (a deletion of many).
  DbResult Remove(const Chosen& chosen, const QString& filesTo, SweptNumbers* counts, bool bulk = false);
  // Takes away what lies under every number (Remove of all, in bulk); a
  // side table that holds only this owner's rows is emptied at once when
  // no one else has it open.
  DbResult RemoveAll(SweptNumbers* counts);

 private:
  DbResult RemoveSide(const FollowerSide& side, const Chosen& chosen, const QString& filesTo, SweptNumbers* counts,
                      bool bulk, bool emptyWhole, QSet<QString>* touched);
  const NumberOwner& owner_;
  QString dataFolder_;
};

// The set-aside of one system check or restore, over several owners.
struct AsideOutcome {
  QString folder;  // the folder (empty: nothing was set aside)
  std::vector<std::pair<const NumberOwner*, SweptNumbers>> owners;
  QStringList problems;  // owners that could not be swept, why

  // One sentence for the summary ("" when nothing was set aside).
  QString Summary() const;
};

// Sets aside what lies under the numbers that came free for good (see the
// top of this file): for each owner, its numbers are found (FindGone), all
// of them copied into one new folder BackUp/ASIDE-<stamp>/<master base
// name>/, and the folder's list LIST.TXT written once everything else of it
// is on the disk (a folder without its list is removed by the next
// set-aside: it took nothing away); then `beforeRemove` runs for each owner
// with numbers (the system check packs its master table there, so that no
// deleted record remains to be recalled without its side data; a failure
// leaves that owner's data where they are), and what lies under the numbers
// is taken away, the files moved into the folder. Each owner's numbering
// lock is held throughout.
DbResult xSetAsideNumbers(const std::vector<const NumberOwner*>& owners, const QString& dataFolder,
                          bool deletedRecords, const std::function<DbResult(const NumberOwner&)>& beforeRemove,
                          AsideOutcome* outcome);

// What an import of `owner`'s records knows of its registers
// (NumberedStoreSides): what lies under a number (read through one
// UnderNumber per import, afresh after an emptying) and the emptying
// (NumberSweep::RemoveAll). `numberName`: "고객번호".
struct NumberedStoreSides;
NumberedStoreSides xStoreSidesOf(const NumberOwner& owner, const QString& numberName);

// After a restore: sets aside what lies under numbers no record of the
// restored tables holds, such as the memo pads and pictures of records
// added after the backup (xSetAsideNumbers without the deleted records:
// those came back with the archive and can be recalled). The message for
// the user, "" when there is nothing to tell.
QString xSetAsideAfterRestore(const std::vector<const NumberOwner*>& owners, const QString& dataFolder);

// Copies the record on which `table` stands, as it is, into a set-aside
// folder of its own (BackUp/ASIDE-<stamp>/<sub>/<the table's file name>,
// with `listLine` in its LIST.TXT), whole on the disk before the caller
// writes over the record. *folder: the folder made.
DbResult xSetAsideRecord(const QString& dataFolder, Dataset& table, const QString& sub, const QString& listLine,
                         QString* folder);

// The folder of a set-aside made at `stamp` ("yyyyMMdd-HHmmss").
QString xAsideFolder(const QString& dataFolder, const QString& stamp);
