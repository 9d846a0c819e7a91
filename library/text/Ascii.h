// Letter case of ASCII letters only: the system upper-cases and compares
// without regard to case only "a"-"z"; Korean and every other character stay
// as they are. Thread-safe.
#pragma once

#include <QChar>
#include <QString>

namespace Ascii {

inline QChar Upper(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

// `text` with "a"-"z" turned into "A"-"Z".
QString Upper(const QString& text);

// True when the two characters are equal after Upper().
inline bool EqualNoCase(QChar a, QChar b) { return Upper(a) == Upper(b); }

// True when the texts are equal after Upper().
bool EqualNoCase(const QString& a, const QString& b);

// True when `c` is a blank or a control character (what trimming removes).
inline bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

// `text` without blanks and control characters at either end.
QString Trim(const QString& text);
QString TrimRight(const QString& text);
QString TrimLeft(const QString& text);

}  // namespace Ascii
