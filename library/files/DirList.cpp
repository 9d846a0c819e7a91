/*
 * Splits a wildcard path into folder and pattern, lets QDir match and sort the names, and turns
 * each match into a record of fixed text fields. The list is cleared before anything else, so
 * leaving early on a missing folder gives an empty one.
 */
#include "library/files/DirList.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace {

// The fill is counted in CP949 bytes, not characters: ten Hangul syllables take 20 bytes and get
// 12 blanks.
QString FixedName(const QString& name) {
  QString cut = Cp949::LeftBytes(name, 32);
  const qsizetype bytes = Cp949::ByteLength(cut);
  if (bytes < 32) cut.append(QString(32 - bytes, QLatin1Char(' ')));
  return cut;
}

}  // namespace

void xDirList(const QString& pathWithWildcard, aDirectory* list) {
  list->clear();
  const QString native = Paths::Native(pathWithWildcard);
  const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
  // A slash at position 0 means the root folder; left(0) would give an empty name.
  const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : native.left(slash));
  QString pattern = slash < 0 ? native : native.mid(slash + 1);
  // For QDir "*.*" would match only names with a dot.
  if (pattern.isEmpty() || pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");

  const QString resolved = Paths::Resolve(folder);
  QDir dir(resolved);
  if (!QFileInfo(resolved).isDir()) return;
  dir.setNameFilters({pattern});
  dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System);  // without CaseSensitive: any case
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : dir.entryInfoList()) {
    const bool isFolder = info.isDir();
    if (!isFolder && info.size() == 0) continue;
    aDirectoryEntry e;
    e.name = FixedName(info.fileName());
    e.size = isFolder ? 0 : static_cast<qint32>(std::min<qint64>(info.size(), std::numeric_limits<qint32>::max()));
    const QDateTime written = info.lastModified();
    e.date = written.toString(QStringLiteral("yyyy.MM.dd"));
    e.time = written.toString(QStringLiteral("HH:mm"));
    e.kind = isFolder ? QStringLiteral("D") : QStringLiteral("F");
    list->append(e);
  }
}
