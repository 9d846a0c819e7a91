// Saving a record that was read for a change some time before, onto what
// other PCs saved in between.
//
// F3 reads the record (the base); the user edits; the save locks the record
// (which reads it afresh: theirs) and assigns the window's values (mine).
// Field by field:
//   mine equals the base     the user did not touch it: theirs stays
//   theirs equals the base,  only this user changed it, or both alike:
//   or mine equals theirs    mine is written
//   otherwise                both changed it differently: a conflict, which
//                            the user decides (this PC's value or theirs)
// Fields worked out from others (search texts, ages) are never conflicts:
// the window works them out again from the merged record.
//
// A window keeps one RecordMerge per record it read; the store's save runs
// under the record lock:
//   lockRecord();                        // reads theirs
//   RecordMerge::Values theirs = RecordMerge::Read(ds);
//   ... assign the window's values ...
//   r = merge.apply(ds, theirs, &conflicts);
//   conflicts: nothing is pending; unlock, ask (MergeAsk), decide(), again.
// The user is never asked while the lock is held.
//
// Values are compared as the dataset gives them as text (character fields
// right-trimmed, numbers trimmed, memo fields their text).
// User-interface thread only.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

#include "library/data/DbResult.h"

class Dataset;
class EditScope;

enum class MergeSide { Mine, Theirs };

// Asked with the captions of the fields both sides changed, after the lock
// is let go.
using MergeAsk = std::function<MergeSide(const QStringList& captions)>;

class RecordMerge {
 public:
  using Values = QMap<QString, QString>;  // field name -> value

  struct Result {
    Values merged;
    QStringList conflicts;  // field names, in the order of the fields
  };

  // The three-way merge of one record's values. A field missing from a side
  // counts as "". `derived` fields take mine where both changed them;
  // `decided` settles conflicts.
  static Result Merge(const Values& base, const Values& mine, const Values& theirs,
                      const QStringList& derived = {}, const QMap<QString, MergeSide>& decided = {});

  // Every field of the current record of `ds` (pending assignments included).
  static Values Read(const Dataset& ds);

  RecordMerge() = default;

  // F3: remembers the record as it stands now.
  void read(const Dataset& ds);
  void setBase(const Values& base) { base_ = base; set_ = true; decided_.clear(); }
  // Nothing read: apply() leaves the assignments as they are.
  void clear();
  bool isSet() const { return set_; }
  const Values& base() const { return base_; }

  // Fields worked out from others, and the assignment that works them out
  // again on the merged record (pending).
  void setDerived(const QStringList& fields, std::function<DbResult()> rework);

  // On the locked current record of `ds`, which holds `theirs` plus the
  // window's pending assignments: makes the pending assignments the merge.
  // With conflicts left to decide, *conflicts names them (field names),
  // every pending assignment is dropped and Ok is returned.
  DbResult apply(Dataset& ds, const Values& theirs, QStringList* conflicts);
  // The same on plain values: the merge, or conflicts (Result::conflicts).
  Result merge(const Values& mine, const Values& theirs) const;

  // The user's answer for these fields, kept for the next apply().
  void decide(const QStringList& fields, MergeSide side);

 private:
  Values base_;
  bool set_ = false;
  QMap<QString, MergeSide> decided_;
  QStringList derived_;
  std::function<DbResult()> rework_;
};

// F3 of a window over a shared record: the current record of `ds` read
// afresh and remembered in `merge` as the change's base. A record another
// PC deleted meanwhile fails with `deletedText` (nothing is remembered).
DbResult xBeginChange(Dataset& ds, RecordMerge& merge, const QString& deletedText);

// The question that names the fields both PCs changed.
QString xMergeConflictQuestion(const QStringList& captions);

// A text kept outside the tables (a memo pad file) changed as one field,
// from `base`, the text as shown when the change began (F3):
//   KeepStored  this PC left it as it was (or made it what is stored now):
//               what is stored now stays
//   WriteMine   only this PC changed it: this PC's text is written
//   Ask         both changed it differently: the user decides
enum class TextMerge { KeepStored, WriteMine, Ask };
TextMerge xMergeText(const QString& base, const QString& mine, const QString& stored);

// Asked, with both texts, when both PCs changed the text `caption` names.
using TextMergeAsk = std::function<MergeSide(const QString& caption, const QString& mine, const QString& theirs)>;

// The question that shows both texts (their first lines when long).
QString xTextConflictQuestion(const QString& caption, const QString& mine, const QString& theirs);

// Whether this PC's text `mine` is to be written over what `readStored`
// gives now, for a change begun at `base`. Both changed: the user is asked
// (`ask`; none: this PC's text wins); when the stored text changes again
// while the question is open, the user is asked again about that one.
bool xTextMergeWrites(const QString& base, const QString& mine, const std::function<QString()>& readStored,
                      const TextMergeAsk& ask, const QString& caption);

// Runs `attempt` until it saves without a conflict left: after each one the
// user is asked (`ask`; none: this PC's values win) and the answer kept in
// `merge`. `attempt` returns the conflicts it met (field names), having let
// go of every lock; `caption` names a field for the user.
DbResult xSaveMerged(RecordMerge& merge, const std::function<DbResult(QStringList* conflicts)>& attempt,
                     const MergeAsk& ask, const std::function<QString(const QString&)>& caption);

// The save of a change of the current record of `ds`, which `merge` read
// when the change began (F3), whole: the record is locked (read afresh); one
// another PC deleted meanwhile is refused with `deletedText`; it is kept in
// `scope` when one is given; `write` assigns the window's values; the merge
// leaves only what this PC changed to be written, and fields both PCs
// changed are asked about (`ask`, with the lock let go; none: this PC's
// values win) before the save is tried again. On success the record is
// written, unlocked and committed; on failure nothing of it is written and
// it is unlocked. Lock failures come back as the table gave them.
DbResult xWriteMerged(Dataset& ds, RecordMerge& merge, const std::function<DbResult(Dataset&)>& write,
                      const MergeAsk& ask, const std::function<QString(const QString&)>& caption,
                      const QString& deletedText, EditScope* scope = nullptr);
