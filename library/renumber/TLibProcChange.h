// Changing the unique number of master records (customers, companies):
// the number of the current record (ChangeOne, with TFormChangeNo) or of a
// run of records from the current one on, numbered consecutively in the
// table's current order (ChangeAll, with TFormChangeNoAuto).
//
// The caller creates a TLibProcChange, fills its fields, calls one
// operation and frees it. For every master record whose number changes it
// writes the new number into the master record, logs the change in
// SLEVENT.DBF and calls OnChange, which moves everything that refers to the
// old number (side records, files named after it).
//
// One move (one master record) happens as a whole or is completed later:
//   1. OnPrepare (when set) locks every side record of the old number and
//      checks the files; a refusal there stops the move before anything is
//      written. The master record is locked too, and the new number is
//      tested again (another user may have taken it since it was chosen);
//      a number taken by now stops the move likewise.
//   2. The move is entered in the journal (RenumberJournal.h).
//   3. Event entry, master record, OnChange (ChangeOne logs first,
//      ChangeAll after the handler), then OnRelease and the journal entry
//      is removed.
// When a write of step 3 fails, or the program ends in the middle of it,
// the journal entry stays and ResumePending() completes the move later
// (the next ChangeOne, ChangeAll, or whenever the caller asks, such as
// when its window is shown). OnChange must therefore be repeatable: it
// rewrites only what still refers to the old number.
//
// Messages go through xMessage. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "library/data/Dataset.h"

class QWidget;

// The progress window of an automatic run, supplied by the caller (the
// common progress window lives above the library).
class RenumberProgress {
 public:
  virtual ~RenumberProgress() = default;
  // Shown with the title, the count at `position` and the maximum.
  virtual void Start(const QString& title, int position, int maximum) = 0;
  // One step; events are processed so the stop button answers.
  virtual void Step() = 0;
  virtual bool Cancelled() const = 0;
  virtual void Hide() = 0;
};

// What the one-record dialog hands back.
struct NumberChangeAnswer {
  QString newNumber;       // trimmed and right-aligned to 10
  QString newSecond;       // trimmed
  quint32 recNo = 0;       // the record being changed
  quint32 nextRecNo = 0;   // the record after it (the last record at the end)
  bool goNext = false;     // the check box "고유번호 변경후에 변경이전의 다음위치로 이동"
};

// The refusal for a new number typed by the user, or "" when it may be
// used; *number gets it trimmed and right-aligned to 10. A blank number and
// a number a live record holds in the key tag are refused.
QString xCheckNewNumber(Dataset& table, const QString& keyField, const QString& typed, QString* number);

// Right-aligned to 10 with blanks after trimming (xPadLeft).
QString xNumberText(const QString& typed);

class TLibProcChange {
 public:
  using Handler = std::function<DbResult(const QString& oldNumber, const QString& newNumber)>;
  using HandlerEx = std::function<DbResult(const QString& oldNumber, const QString& oldSecond,
                                           const QString& newNumber, const QString& newSecond, bool secondUsed)>;

  // The master table, positioned on the current record, in the user's order.
  Dataset* Table = nullptr;
  // SLEVENT.DBF, open.
  Dataset* EventTable = nullptr;
  int Reserved = 0;
  // Required unless OnChangeEx is set; called once per changed record after
  // the master record is written.
  Handler OnChange;
  // Replaces OnChange in ChangeOne when set.
  HandlerEx OnChangeEx;
  // The key field; the table has a tag of the same name ("SLM05").
  QString KeyField;
  // Optional second field changed with the number by ChangeOne.
  QString SecondField;

  // Optional: locks what OnChange will write for (old, new) or refuses
  // with a message; OnRelease lets go of everything it locked. `completing`
  // is true when an interrupted move is being completed (records may carry
  // the new number already).
  std::function<DbResult(const QString& oldNumber, const QString& newNumber, bool completing)> OnPrepare;
  std::function<void()> OnRelease;
  // Optional: the other tables OnChange writes (written in one batch with
  // the master table and the event log by the automatic run), and the
  // records of them that refer to a number.
  std::function<QList<Dataset*>()> SideTables;
  std::function<QList<QPair<Dataset*, quint32>>(const QString& number)> SideRecords;
  // Optional: a batch of the automatic run begins (on, before its tables
  // are held) or ends (off): the files OnChange moves meanwhile are moved
  // only by MoveFiles, once the batch's records are on the disk.
  std::function<DbResult(bool on)> OnBatch;
  std::function<DbResult()> MoveFiles;
  // Moves of the automatic run journaled and synced together.
  static constexpr int kBatchMoves = 256;
  // The data folder whose LOG keeps the journal; empty: the master
  // table's folder.
  QString DataFolder;
  // The progress window of ChangeAll (none when unset).
  std::function<std::unique_ptr<RenumberProgress>()> MakeProgress;
  // The dialogs (replaceable by tests): true when confirmed.
  std::function<bool(NumberChangeAnswer* answer)> AskOne;
  std::function<bool(const QString& oldNumber, QString* firstNew)> AskAll;
  QWidget* Parent = nullptr;

  TLibProcChange();
  ~TLibProcChange();

  // Change the current record's number (and second field).
  void ChangeOne();
  // Renumber from the current record on.
  void ChangeAll();

  // The two operations after their dialog.
  DbResult ApplyOne(const NumberChangeAnswer& answer);
  void RunAll(const QString& firstNew);

  // Completes the moves of this master table that an earlier run left
  // unfinished. *resumed (optional) counts the completed moves. A move
  // that cannot be completed now stays pending; the result says why.
  DbResult ResumePending(int* resumed = nullptr);

  // The refusal of a new number a live record holds.
  static QString NumberTakenText();
  // Texts of the automatic run's messages.
  static QString CancelledText();
  static QString DuplicateText();
  static QString EndReachedText();
  static QString CompletedText();
  // The message after a move that stopped half-way (the reason appended).
  static QString InterruptedText(const QString& reason);

 private:
  // One move of the master record `recNo` from `oldNumber` to `newNumber`.
  // *taken: refused because a live record holds the new number by now.
  DbResult Move(quint32 recNo, const QString& oldNumber, const QString& newNumber, const QString& newSecond,
                bool logFirst, bool* started, bool* taken = nullptr, bool inBatch = false);
  // One batch of the automatic run from the record `*current` on (see
  // RunAll); false with *stop set when the run ends.
  bool RunBatch(quint32 start, quint32* current, QString* newNumber, RenumberProgress* progress, QString* stop);
  // The tables the moves write, held for one batch of writes
  // (dbf::Table::BeginBatch), the records of `moves` journaled, and let go
  // of with everything written on the disk (or, failing, all taken back).
  QList<Dataset*> BatchTables() const;
  DbResult HoldTables();
  DbResult JournalTables(const QList<struct RenumberMove>& moves);
  DbResult ReleaseTables();
  DbResult Complete(const struct RenumberMove& move);
  DbResult WriteMaster(quint32 recNo, const QString& oldNumber, const QString& newNumber, const QString& newSecond);
  DbResult CallHandler(const QString& oldNumber, const QString& oldSecond, const QString& newNumber,
                       const QString& newSecond);
  DbResult Prepare(const QString& oldNumber, const QString& newNumber, bool completing);
  void ReleaseAll(quint32 masterRecNo);
  QString JournalFolder() const;
  bool EnsureReady();

  QString oldSecond_;
  QString user_;  // the automatic run's user (the event log's entries)
};
