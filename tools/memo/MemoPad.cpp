/*
 * Text comes in as a list of lines and goes back out as one string split at "\n". Opening reads
 * the lines and adds a blank one for a new note. The merge check before a save compares texts
 * stripped of blank outer lines, so that added line alone does not count as a change.
 */
#include "tools/memo/MemoPad.h"

#include <QFileInfo>

#include "library/files/TextFiles.h"
#include "platform/Paths.h"

MemoPadText xPrepareMemoLines(const QStringList& lines, bool cursorAtTop) {
  MemoPadText memo;
  memo.lines = lines;
  if (cursorAtTop) {
    if (memo.lines.isEmpty() || !memo.lines.first().trimmed().isEmpty()) memo.lines.prepend(QString());
    memo.caretLine = 0;
  } else {
    if (memo.lines.isEmpty() || !memo.lines.last().trimmed().isEmpty()) memo.lines.append(QString());
    memo.caretLine = memo.lines.size() - 1;
  }
  return memo;
}

MemoPadText xOpenMemoPad(const QString& fileName, bool cursorAtTop) {
  bool exists = false;
  const QStringList lines = xReadLines(fileName, &exists);
  MemoPadText memo = xPrepareMemoLines(lines, cursorAtTop);
  memo.fileExisted = exists;
  return memo;
}

bool xSaveMemoPad(const QString& text, const QString& fileName, QString* error) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  // Spaces and line breaks alone count as blank; an existing file then gets an empty list, not
  // those lines.
  if (text.trimmed().isEmpty()) {
    if (!Paths::Exists(Paths::Native(fileName))) return true;  // nothing to keep, nothing made
    return xSaveLines(QStringList(), fileName, error);
  }
  return xSaveLines(lines, fileName, error);
}

QString xMemoPadText(const QString& fileName) { return xReadLines(fileName).join(QLatin1Char('\n')); }

namespace {

// A pad's text without the blank lines at its start and end (the line a
// window adds for a new note is no change of the pad).
QString Kernel(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

bool xMemoPadChangeWrites(const QString& base, const QString& mine, const QString& fileName, const TextMergeAsk& ask) {
  // The lambda reads the pad when the merge calls it, not before.
  return xTextMergeWrites(Kernel(base), Kernel(mine), [&fileName] { return Kernel(xMemoPadText(fileName)); }, ask,
                          QStringLiteral("메모"));
}
