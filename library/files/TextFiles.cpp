/*
 * Moves lines of text between memo widgets or string lists and CP949 files. Saving runs from the
 * memo through xSaveLines, which encodes the whole text in memory before xSaveBytes touches the
 * disk. Loading runs through xReadLines, whose flag lets callers tell a missing file from an empty
 * one.
 */
#include "library/files/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"

bool xSaveLines(const QStringList& lines, const QString& fileName, QString* error) {
  QByteArray bytes;
  for (const QString& line : lines) {
    const qsizetype bad = Cp949::Unmappable(line);
    // The unmappable character is quoted whole: a surrogate pair takes two QChars, and one half
    // alone would not be readable in the message.
    if (bad >= 0) {
      if (error)
        *error = QStringLiteral("'%1'은(는) 저장할 수 없는 글자입니다. 이 글자를 고친 뒤 다시 저장하십시오.")
                     .arg(line.mid(bad, line[bad].isHighSurrogate() ? 2 : 1));
      return false;
    }
    bytes += Cp949::Encode(line);
    bytes += "\r\n";
  }
  return xSaveBytes(bytes, fileName, error);
}

QStringList xReadLines(const QString& fileName, bool* exists) {
  const QString path = Paths::Resolve(Paths::Native(fileName));
  QFile file(path);
  const bool found = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
  if (exists) *exists = found;
  if (!found) return {};
  const QString text = Cp949::Decode(file.readAll());
  if (text.isEmpty()) return {};
  // CR LF must come first in the pattern, or it would count as two line ends. "a\r\n\r\n" splits
  // into "a", "", "", and dropping only the last piece keeps the real blank line.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool xSaveMemo(QPlainTextEdit* memo, const QString& fileName) {
  const QString text = memo->toPlainText();
  if (text.isEmpty()) return false;
  QString error;
  if (!xSaveLines(text.split(QLatin1Char('\n')), fileName, &error)) {
    xMessage(error);
    return false;
  }
  return true;
}

bool xLoadMemo(QPlainTextEdit* memo, const QString& fileName) {
  bool exists = false;
  const QStringList lines = xReadLines(fileName, &exists);
  if (exists)
    memo->setPlainText(lines.join(QLatin1Char('\n')));
  else
    memo->clear();
  return true;
}

bool xLoadList(QStringList* list, const QString& fileName) {
  bool exists = false;
  *list = xReadLines(fileName, &exists);
  return exists && !list->isEmpty();
}
