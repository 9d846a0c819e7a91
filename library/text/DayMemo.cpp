/*
 * Edits a day's memo as a list of lines: Lines splits the text and SameLine decides what matches.
 * A memo that needs no change comes back as it was, with its own line breaks.
 */
#include "library/text/DayMemo.h"

#include <QStringList>

#include "library/text/TextConvert.h"
#include "library/text/TextWrap.h"

namespace DayMemo {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QStringList Lines(const QString& memo) {
  QString text = memo;
  // CR LF is folded before the lone CR; the other way round each CR LF would become two breaks and
  // give an extra empty line.
  text.replace(kCrLf, QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text.split(QLatin1Char('\n'));
}

bool SameLine(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

}  // namespace

QString AddLine(const QString& memo, const QString& line) {
  if (xIsEmpty(memo)) return line;
  for (const QString& l : Lines(memo))
    if (SameLine(l, line)) return memo;
  // Trailing breaks come off so that one CR LF joins the new line; breaks inside the memo keep
  // their form.
  QString text = memo;
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  return text + kCrLf + line;
}

QString RemoveLine(const QString& memo, const QString& line) {
  QStringList kept;
  bool removed = false;
  for (const QString& l : Lines(memo)) {
    if (SameLine(l, line)) {
      removed = true;
      continue;
    }
    kept << l;
  }
  if (!removed) return memo;
  while (!kept.isEmpty() && kept.last().trimmed().isEmpty()) kept.removeLast();
  return kept.join(kCrLf);
}

QString SummaryOf(const QString& memo) { return xMemoToText(Lines(memo), 0); }

}  // namespace DayMemo
