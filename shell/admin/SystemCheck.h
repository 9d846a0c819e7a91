// The work of the system check, without its window: index rebuild with
// pack of every table, the delete-all and the removal of index files.
//
// Table registry. Up to 99 entries, each a table file name of the data
// folder and its opener; "/SMT" after a name marks a table with a memo file
// and is dropped wherever the file is meant ("ANM.DBF/SMT"). A new
// SystemCheck holds the 24 tables of the shared data folder; the main window
// adds ANM, ANS and PTG.
//
// One table at a time is held open exclusively while its index file is
// deleted, the table packed (or emptied) and its index built again; only
// then is it released and reopened through its opener. A table that another
// window or program has open is left as it is (its index too) and becomes a
// problem text; the run goes on with the other tables. Problems are not
// limited in number.
//
// Problem texts (the rebuild):
//   "인덱스검사 : ASDOC.DBF (not exists)"   the table file is missing
//   "인덱스검사 : ANM.DBF (사용중)"          another window or program has it open
//   "인덱스검사 : ANM.DBF"                  any other failure
//   "인덱스검사 : SLLST.DBF (message)"      a failure that says why (a table
//                                          that could not be fitted to its
//                                          layout, a tag another dBASE
//                                          program computes otherwise whose
//                                          pages are damaged)
//   the cash-book and schedule tables with "/COIN/" or "/TIME/" before the name.
// The delete-all records the file name of each table it could not empty or
// delete.
//
// User-interface thread only.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "library/data/Openers.h"
#include "library/renumber/NumberSides.h"

// Where a run shows how far it got.
class SystemCheckProgress {
 public:
  virtual ~SystemCheckProgress() = default;
  // The bar appears with this maximum and position.
  virtual void begin(int maximum, int position) = 0;
  // The name of the item about to be handled (the window repaints).
  virtual void label(const QString& text) = 0;
  // One item done.
  virtual void advance() = 0;
  // The index of the item under way is being built: `done` of the table's
  // `total` records have been read.
  virtual void records(uint32_t done, uint32_t total) {
    (void)done;
    (void)total;
  }
  // The bar disappears.
  virtual void end() = 0;
  // True once the user has asked the run to stop.
  virtual bool stopRequested() { return false; }
};

struct SystemCheckTable {
  QString name;         // "ANM.DBF/SMT"
  TableOpener opener;   // its opener
};

class SystemCheck {
 public:
  static constexpr int kMaxTables = 99;
  // The code that unlocks the delete-all.
  static const QString kAccessCode;

  SystemCheck();

  void setDataFolder(const QString& folder) { dataFolder_ = folder; }
  const QString& dataFolder() const { return dataFolder_; }

  // Adds an entry at the end; false (nothing added) when 99 are registered.
  bool RegisterTable(const QString& name, TableOpener opener);
  const std::vector<SystemCheckTable>& Tables() const { return tables_; }

  // A kind of master record whose numbers the registers key by (customers,
  // companies; the main window adds both): the rebuild sets aside what
  // lies under the numbers that leave for good, and the delete-all takes
  // the files named after them along.
  void RegisterOwner(const NumberOwner* owner) { owners_.push_back(owner); }
  // What the last rebuild set aside (empty folder: nothing).
  const AsideOutcome& SetAside() const { return aside_; }
  // The rebuild's first step alone (see RebuildIndexes): true when no
  // problem was recorded.
  bool SetAsideGone(SystemCheckProgress* progress = nullptr);

  // The problem texts of the last run (cleared at the start of each run).
  const QStringList& Problems() const { return problems_; }
  // The last rebuild was stopped by the user before its end.
  bool Stopped() const { return stopped_; }

  // First, with owners registered, what leaves with the pack is set aside
  // (xSetAsideNumbers): the records deleted since and their side data, and
  // what lay under a number no record holds, go into a folder of the data
  // folder's BackUp folder, each master table packed and rebuilt before its
  // side data are taken from the tables, so a stop on the way never leaves
  // a deleted record to be recalled without a part of it; a problem there
  // leaves that owner's data where they are and becomes a problem text
  // ("따로보관 : ...").
  // Index rebuild of every registered table, then of the cash-book month
  // tables "DB<YYYYMM>.DBF" in COIN and the schedule year tables
  // "SL<YYYY>.DBF" in TIME: a table laid out by an earlier version (one that
  // falls short of its layout) is first brought to its layout, every record
  // and memo kept and its old files copied to the data folder's BackUp
  // folder (xUpgradeTable); then index file deleted, table packed, index
  // built with every tag (a tag whose keys another dBASE program computed
  // otherwise keeps them, under the records' new numbers), table reopened
  // through its opener and closed.
  // Other .DBF files of COIN and TIME only lose their index file. True when
  // no problem was recorded.
  bool RebuildIndexes(SystemCheckProgress* progress = nullptr);

  // Opens the table file exclusively (and packs it when asked), then
  // closes it. False when that failed (another program has it open, the
  // file is missing or damaged).
  bool CheckTable(const QString& tablePath, bool pack);

  // Empties every table of the data folder except POSTCODE.DBF and
  // SLWITH.DBF (its index file deleted first) and deletes the cash-book
  // tables DB<YYYYMM> and schedule tables SL<YYYY> with their memo and
  // index files. The registered owners' master tables are emptied first,
  // then the others, then the files named after their numbers (memo pads,
  // pictures) and the documents their document lists named are removed, so
  // a stop on the way leaves no record with a part of what it had. True
  // when no problem was recorded.
  bool DeleteAllData(SystemCheckProgress* progress = nullptr);

  // Appends the delete-all's entry "ALL" / "정리" / "ALLCLEAR" to the event
  // log (after the log was emptied, so the entry stays).
  DbResult LogDeleteAll();

  // Deletes the index files (.NSX, any case, empty ones too) of the data
  // folder and of its COIN and TIME folders, each only while its table can
  // be held exclusively; an
  // index file left because its table is in use becomes a problem text.
  // True when every index file was deleted.
  bool DeleteIndexFiles();

  // ---- Texts of the window ------------------------------------------------------
  static QString ServerOnlyText(const QString& dataFolder);
  static QString CheckDoneText(const QString& dataFolder);
  // The check's message with what it set aside (the summary's paragraph).
  static QString WithSetAside(const QString& text, const AsideOutcome& aside);
  static QString CheckFailedText(const QString& dataFolder, const QStringList& problems);
  static QString CheckStoppedText();
  static QString DeleteDoneText();
  static QString DeleteFailedText(const QStringList& problems);
  // "MM:SS" of the time from `start` to `now` (minutes past 59 keep counting).
  static QString ElapsedText(const QDateTime& start, const QDateTime& now);

 private:
  // Holds the table exclusively, deletes its index, packs (or empties) it
  // and builds its tags (none when `tags` is null), then releases it.
  DbResult RebuildTable(const QString& path, const QByteArray& password, const std::vector<TagLayout>* tags,
                        bool pack, SystemCheckProgress* progress = nullptr);
  // Brings a table laid out by an earlier version to its layout, its old
  // files copied to the data folder's BackUp folder first (TableUpgrade.h).
  DbResult FitTable(const QString& path, const TableLayout& layout);
  // Holds the table exclusively while its index file is deleted.
  DbResult DropIndex(const QString& tablePath, const QByteArray& password);
  void RebuildPeriodFolder(const QString& folderName, SystemCheckProgress* progress);
  // Fits, packs and rebuilds one table of the data folder and opens it
  // through its opener.
  DbResult RebuildEntry(const QString& path, TableOpener opener, SystemCheckProgress* progress);
  void Problem(const QString& prefix, const QString& file, const DbResult& r);
  // The data folder's BackUp folder, where repairs copy files first.
  QString BackUpFolder() const;

  QString dataFolder_;
  std::vector<SystemCheckTable> tables_;
  std::vector<const NumberOwner*> owners_;
  AsideOutcome aside_;
  QStringList rebuilt_;  // tables the set-aside packed already (resolved paths)
  QStringList problems_;
  bool stopped_ = false;
};

// The period table a file of COIN or TIME is: "DB<YYYYMM>.DBF" gives its
// period (month 01-12), "SL<YYYY>.DBF" its year; otherwise empty / 0.
QString xCoinPeriodOf(const QString& fileName);
int xTimeYearOf(const QString& fileName);
// Whether a file of COIN (12 characters) or TIME (10 characters, digits in
// places 3 to 6) has the shape of a period table's name; the check packs
// and the delete-all deletes the files of that shape.
bool xHasPeriodShape(bool coin, const QString& fileName);
