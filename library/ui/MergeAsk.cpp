/*
 * Turns a yes/no box into the side a merge keeps; an answer other than Yes, Esc included, keeps
 * the other PC's values.
 */
#include "library/ui/MergeAsk.h"

#include <QApplication>

#include "library/ui/Message.h"

namespace {

MergeSide Ask(const QString& question) {
  // The save's wait cursor does not belong to a question.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const bool mine = xMessageYN(question);
  // Override cursors stack, so this uncovers the one set before the question.
  QApplication::restoreOverrideCursor();
  return mine ? MergeSide::Mine : MergeSide::Theirs;
}

}  // namespace

MergeSide xAskMergeSide(const QStringList& captions) { return Ask(xMergeConflictQuestion(captions)); }

MergeSide xAskTextMergeSide(const QString& caption, const QString& mine, const QString& theirs) {
  return Ask(xTextConflictQuestion(caption, mine, theirs));
}
