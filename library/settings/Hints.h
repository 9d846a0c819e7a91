// Hints: the texts a window shows greyed in an empty box to say what goes
// there ("회사명", "000-00-00000"). A hint is never a value: it is not
// stored and not sent. Settings an earlier version wrote may hold a hint as
// if it were a value (the box opened with it and was saved untouched);
// read back, such a value is taken as no value.
//
// Plain functions; thread-safe.
#pragma once

#include <QString>

// `stored`, or "" when it is (blank-trimmed) the box's hint.
QString xUnlessHint(const QString& stored, const QString& hint);
