#include "library/ui/MergeAsk.h"

#include <QApplication>

#include "library/ui/Message.h"

MergeSide xAskMergeSide(const QStringList& captions) {
  // The save's wait cursor does not belong to a question.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const bool mine = xMessageYN(xMergeConflictQuestion(captions));
  QApplication::restoreOverrideCursor();
  return mine ? MergeSide::Mine : MergeSide::Theirs;
}
