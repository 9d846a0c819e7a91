// The question a save asks when another PC changed the same fields of the
// record meanwhile: yes keeps this PC's values, no the other PC's.
#pragma once

#include <QStringList>

#include "library/data/RecordMerge.h"

MergeSide xAskMergeSide(const QStringList& captions);
// The same for a text both PCs changed (a memo pad), showing both texts.
MergeSide xAskTextMergeSide(const QString& caption, const QString& mine, const QString& theirs);
