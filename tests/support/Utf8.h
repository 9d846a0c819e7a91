// u("…"): a QString from UTF-8 source text, for the tests' Korean literals.
// One definition for every test file, so that files compiled together in one
// batch never define it twice.
#pragma once

#include <QString>

inline QString u(const char* text) { return QString::fromUtf8(text); }
