/*
 * Applies the header's per-character rules to whole strings and returns new ones, leaving the
 * arguments unchanged.
 */
#include "library/text/Ascii.h"

namespace Ascii {

QString Upper(const QString& text) {
  QString out = text;
  for (QChar& c : out) c = Upper(c);
  return out;
}

bool EqualNoCase(const QString& a, const QString& b) {
  // Upper() maps one character to one character, so texts of different length can never match.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!EqualNoCase(a.at(i), b.at(i))) return false;
  return true;
}

QString TrimRight(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && IsBlank(text.at(end - 1))) --end;
  return text.left(end);
}

QString TrimLeft(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && IsBlank(text.at(start))) ++start;
  return text.mid(start);
}

QString Trim(const QString& text) { return TrimLeft(TrimRight(text)); }

}  // namespace Ascii
