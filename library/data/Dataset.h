// One open table as windows use it: a dbf::Table with its structural index,
// text converted at the boundary (QString in, CP949 in the file) and every
// failure turned into one Korean sentence (DbResult).
//
// Text. Character fields hold CP949 bytes cut to the field's width without
// splitting a double-byte character. Text CP949 cannot hold is refused with
// a message naming the character; nothing is stored then (never '?').
//
// Writing follows the system's protocol:
//   new record       appendBlank()             (the new record is locked)
//   existing record  position, lockRecord()    (waits up to the lock time-out)
//   then             setText()/setInteger()/setMemo()...,
//                    unlockRecord(), commit()
// A lock not granted in time gives a message and leaves the record as it was.
// In a shared open a field can only be assigned while its record is locked.
//
// Reading: navigation skips records marked deleted unless showDeleted is on;
// a query (setQuery) limits navigation to its hits, in the current order.
// Seeks are soft: when no key begins with the sought text the dataset stands
// on the next greater key (found false) or at the end.
//
// One engine environment serves the whole program (Environment()). A
// Dataset is used by one thread (the user-interface thread).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "dbf/Options.h"
#include "dbf/Status.h"
#include "library/data/DbResult.h"

namespace dbf {
class NsxCursor;
class NsxIndexSet;
class Table;
}  // namespace dbf

// Text as a string literal for a query expression, so that whatever the
// user typed (quotes included) is matched literally: every value a window
// puts into an expression goes through here.
//   QStringLiteral("%1 $ SLM65").arg(xQuote(typed))
QString xQuote(const QString& text);

// The message for a failed open of the table file at `tablePath` (names the
// memo file when that is what is missing).
DbResult xTableOpenResult(const dbf::Status& status, const QString& tablePath);

struct DatasetOpen {
  bool exclusive = false;   // needed by pack, zap and tag creation
  bool fullCommit = false;  // every write reaches the disk before returning
  bool index = true;        // attach the structural index "<base>.NSX"
  bool readOnly = false;
  // Exclusive opens of the system check: mend what the files themselves
  // tell (a memo header out of range is set from the memo file's size).
  bool repair = false;
  // How long locks of this open are tried, in milliseconds; -1: as long as
  // the environment says (Environment().lockTimeout).
  int lockTimeoutMs = -1;
};

class Dataset {
 public:
  // The engine environment of the program: deleted records hidden, epoch
  // 1910, record locks tried for 60 seconds, soft seeks, journal entries
  // set aside told to the receiver below. Set once at start (tests shorten
  // the lock time-out); later opens use the new value.
  static dbf::EngineOptions Environment();
  static void SetEnvironment(const dbf::EngineOptions& options);

  Dataset();
  ~Dataset();  // close(), errors ignored
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  // ---- Which table --------------------------------------------------------
  // Folder and file name, set before open() (the openers set them).
  void setFolder(const QString& folder) { folder_ = folder; }
  const QString& folder() const { return folder_; }
  void setTableName(const QString& name) { tableName_ = name; }
  const QString& tableName() const { return tableName_; }
  // The table password (bytes as stored), for encrypted tables.
  void setPassword(const QByteArray& password) { password_ = password; }
  const QByteArray& password() const { return password_; }
  // Folder and name joined, as found on disk whatever the case.
  QString filePath() const;

  // ---- Opening ----------------------------------------------------------------
  // Opens folder/tableName. A dataset that is open is closed first. On
  // failure the dataset stays closed.
  DbResult open(const DatasetOpen& how = {});
  DbResult close();
  bool isOpen() const { return table_ != nullptr; }
  // Opens the table `other` has open (shared, with its index and password),
  // in record order, for look-ups that must not disturb `other`.
  DbResult openSameTable(const Dataset& other);
  bool exclusive() const;
  bool fullCommit() const { return fullCommit_; }

  // ---- Structure ----------------------------------------------------------------
  int fieldCount() const;
  QString fieldName(int index) const;
  // Index by name (any case), or -1.
  int fieldIndex(const QString& name) const;
  // 'C', 'N', 'M', ... ; 0 for an unknown field.
  char fieldType(const QString& name) const;
  // Width in bytes (a numeric field: its whole width); 0 when unknown.
  int fieldWidth(const QString& name) const;

  // ---- Position ---------------------------------------------------------------------
  DbResult first();
  DbResult last();
  DbResult next(qint64 count = 1);
  DbResult prior(qint64 count = 1);
  // Any record, even a deleted one or one outside the query.
  DbResult go(quint32 recno);
  // Re-reads the current record (others' commits become visible).
  DbResult refresh();
  bool eof() const;
  bool bof() const;
  quint32 recNo() const;
  // Records in the file, deleted ones included.
  quint32 recordCount() const;
  // True when no visible record exists (first() ends at the end).
  bool isEmpty();

  void setShowDeleted(bool show);
  bool showDeleted() const;

  // ---- Reading the current record ---------------------------------------------------
  // Character fields right-trimmed (leading blanks stay, so right-aligned
  // numbers keep their form); numeric fields as stored, trimmed; memo
  // fields give their text. Unknown fields give "".
  QString text(const QString& field) const;
  // The field's bytes decoded, untrimmed (full width).
  QString raw(const QString& field) const;
  // Numeric fields (a blank field is 0; text that is no number gives 0).
  qint64 integer(const QString& field) const;
  double number(const QString& field) const;
  QString memo(const QString& field) const;
  bool deleted() const;

  // ---- Orders, seeks and scopes ---------------------------------------------------
  int tagCount() const;
  // Name of tag 1..tagCount(), or "".
  QString tagName(int tag) const;
  // Tag number by name, or 0.
  int tagNumber(const QString& name) const;
  // Selects an order by tag number (0: record order) or name; the current
  // record stays current. A scope of the previous order is dropped.
  DbResult setOrder(int tag);
  DbResult setOrder(const QString& tagName);
  int order() const;
  QString orderName() const;
  // Key length of the current order (0 in record order).
  int keyLength() const;
  // Keys of the current order (inside the scope); keys of deleted records
  // count too. 0 in record order.
  qint64 keyCount();
  // 1-based place of the current record in the current order (inside the
  // scope); 0 at the end or in record order.
  qint64 position();

  // Soft seek on the current order: the first key that begins with `key`
  // (character keys: CP949 bytes; a numeric order takes the text as a
  // number). *found tells whether such a key exists among the visible
  // records.
  DbResult seek(const QString& key, bool* found);
  // Identity seek: `key` is blank-filled to the whole key length and only a
  // key equal over its full width is found ("12" does not find "123").
  DbResult seekExact(const QString& key, bool* found);
  DbResult seekNumber(double value, bool* found);

  // Limits the current order to keys from `top` to `bottom` (each compared
  // over its own length, as a seek; "" leaves that side open). The position
  // is not changed: callers go to the first record.
  DbResult setScope(const QString& top, const QString& bottom);
  DbResult clearScope();
  bool hasScope() const { return scoped_; }
  const QString& scopeTop() const { return scopeTop_; }
  const QString& scopeBottom() const { return scopeBottom_; }
  // Visible records inside the scope (walks them; the position is kept).
  qint64 countVisible();
  // The record numbers that first() .. next() would visit (order, scope,
  // query, hidden deleted records), without moving the dataset and without
  // reading the records (only their deleted flags).
  DbResult visibleRecNos(std::vector<quint32>* out);
  // The records of the table marked deleted, in record order (order, scope
  // and query play no part): a job that reads their flags through a
  // descriptor of its own and may run on another thread, even after the
  // dataset closed (dbf::Table::DeletedRecNos).
  using DeletedRecNosJob = std::function<DbResult(std::vector<quint32>* out)>;
  DbResult deletedRecNos(DeletedRecNosJob* job);
  // The record numbers of the keys at 1-based places from, from + 1, ... of
  // the current order (scope applied; at most `count`, fewer at its end)
  // into *keys, those of them first() .. next() would visit into *shown;
  // without moving the dataset, reading the keys and the deleted flags of
  // these records only. For grids that fetch rows as they show them.
  DbResult orderSlice(qint64 from, int count, std::vector<quint32>* keys, std::vector<quint32>* shown);

  // ---- Queries ---------------------------------------------------------------------------
  // Runs an xBase condition over every record (values pasted in through
  // xQuote) and goes to the first hit in the current order. On failure the
  // previous query stays.
  DbResult setQuery(const QString& expression);
  void clearQuery();
  bool hasQuery() const;
  qint64 queryCount() const;
  // The expression of the query in force ("" without one), so that a
  // window that narrows the table for a while can put its caller's query
  // back afterwards.
  const QString& queryExpression() const { return queryExpression_; }

  // ---- Writing ---------------------------------------------------------------------------
  DbResult appendBlank();
  DbResult lockRecord();
  DbResult unlockRecord();
  bool isLocked() const;
  DbResult setText(const QString& field, const QString& value);
  DbResult setInteger(const QString& field, qint64 value);
  DbResult setNumber(const QString& field, double value);
  DbResult setMemo(const QString& field, const QString& value);
  // Writes the current record's pending changes.
  DbResult commit();
  // The same, and the table's files synced: on the disk when it returns,
  // whatever the open's commit level (for what must outlast a power cut
  // before something else happens, such as a request to an outside service).
  DbResult commitToDisk();
  // Throws away unwritten assignments of the current record.
  void cancel();
  // Marks or unmarks the current record deleted (locked first when shared).
  DbResult deleteRecord();
  DbResult recall();
  // REQUIRES an exclusive open.
  DbResult pack();
  DbResult zap();

  // ---- Engine access -----------------------------------------------------------------------
  // The open table (null when closed), for engine-level work such as
  // creating tags or scanning records. The dataset keeps ownership.
  dbf::Table* table() const { return table_.get(); }
  // The attached index, or null.
  dbf::NsxIndexSet* indexSet() const;
  // The file name for messages ("ANM.DBF").
  QString displayName() const;

 private:
  DbResult OpenTable(const DatasetOpen& how);
  DbResult Result(const dbf::Status& s) const;
  DbResult Fail(const QString& message) const;
  DbResult NotOpen() const;
  int Field(const QString& name, DbResult* error) const;
  DbResult Encode(const QString& field, const QString& value, std::string* out) const;
  DbResult KeyBytes(const QString& text, bool exact, std::string* out) const;
  DbResult SeekBytes(const std::string& key, bool exact, bool* found);
  dbf::NsxCursor* ActiveCursor() const;

  QString folder_;
  QString tableName_;
  QByteArray password_;
  bool fullCommit_ = false;
  bool scoped_ = false;
  QString queryExpression_;
  QString scopeTop_, scopeBottom_;
  std::unique_ptr<dbf::Table> table_;
  // The second open of the same table that identity tests seek on: opened
  // at the first test, kept until close().
  std::unique_ptr<Dataset> keyProbe_;

  friend DbResult xKeyTaken(Dataset& dataset, const QString& tag, const QString& key, bool* taken, quint32* recno);
};

// Who is told, in Korean, that an open (or a write) of a table found an
// entry in a journal beside it that does not belong to the table as it
// stands, and set it aside unapplied (dbf::Table::JournalNotices): every
// table opened with Environment() tells it, whatever opened it. The engine
// finds it inside its call, on whichever thread uses the table; there it is
// only noted, and `wake` (optional) is called when the first notice waits.
// The receiver is given the notices noted, in one text, by
// xTellJournalNotices: at the end of every Dataset::open, and whenever the
// program calls it (the programs: from the event loop, woken by `wake`).
// Set once at start; an empty receiver: nobody is told.
void xSetJournalNoticeReceiver(std::function<void(const QString& text)> receiver,
                               std::function<void()> wake = {});
// Gives the receiver the notices noted and not yet told; nothing when none.
// On the program's main thread only (elsewhere it does nothing).
void xTellJournalNotices();
// The Korean text told for one line of dbf::Table::JournalNotices.
QString xJournalNoticeText(const std::string& line);

// Identity test: whether a live record holds `key` in the tag `tag` of the
// dataset's table, compared over the tag's whole key width ("12" is not
// "123"; blanks fill a shorter key). Runs on a second open of the same
// table, so the caller's order, scope, query and position stay as they
// are; *recno (optional) gets the record holding the key, 0 when none.
// The second open is made at the first test and kept with the dataset
// until it closes (a test is one seek, not an open); it reads the files as
// they are at each test, so others' commits are seen.
DbResult xKeyTaken(Dataset& dataset, const QString& tag, const QString& key, bool* taken, quint32* recno = nullptr);
