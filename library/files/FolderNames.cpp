/*
 * Decides whether a name may be used inside a folder, in two stages: first rules on the text
 * alone, then a comparison of the resolved path with the folder, links followed. The second stage
 * runs only when the first finds nothing. The path is filled in only at the very end, so callers
 * test ok() before using it.
 */
#include "library/files/FolderNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/Paths.h"

namespace {

// The folder as the disk names it, links followed; the cleaned absolute
// path when it does not exist yet.
QString Canonical(const QString& path) {
  // canonicalFilePath() is empty for a path that does not exist, hence the fallback.
  const QFileInfo info(path);
  const QString c = info.canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
}

// Compares with a closing slash, so that "/data/sys2" does not count as inside "/data/sys".
bool Inside(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

QString NameReason(const QString& name, FolderName shape) {
  if (name.trimmed().isEmpty()) return QStringLiteral("빈 이름");
  for (QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QStringLiteral("제어 문자가 든 이름");
  const QString slashed = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (slashed.startsWith(QLatin1Char('/'))) return QStringLiteral("절대 경로");
  // isLetter() also accepts Hangul, so the limit of 128 keeps a Korean letter before a colon from
  // passing as a drive.
  if (slashed.size() >= 2 && slashed.at(1) == QLatin1Char(':') && slashed.at(0).isLetter() && slashed.at(0).unicode() < 128)
    return QStringLiteral("드라이브 문자가 붙은 경로");
  const QStringList parts = slashed.split(QLatin1Char('/'));
  // Whole parts are compared, so "a..b" is allowed.
  for (const QString& part : parts)
    if (part.trimmed() == QLatin1String("..")) return QStringLiteral("상위 폴더(..)를 가리키는 경로");
  if (shape == FolderName::kFile) {
    if (parts.size() > 1) return QStringLiteral("폴더가 붙은 이름");
    if (name.trimmed() == QLatin1String(".")) return QStringLiteral("폴더 자체를 가리키는 이름");
  } else {
    // "." and "./" name nothing below the folder, while "./A.TXT" does.
    bool named = false;
    for (const QString& part : parts) named = named || (!part.isEmpty() && part != QLatin1String("."));
    if (!named) return QStringLiteral("폴더 자체를 가리키는 이름");
  }
  return QString();
}

}  // namespace

QString xFolderNameReason(const QString& name, FolderName shape) { return NameReason(name, shape); }

FolderPlace xPlaceInFolder(const QString& folder, const QString& name, FolderName shape) {
  FolderPlace place;
  place.reason = NameReason(name, shape);
  if (!place.ok()) return place;
  const QString base = Paths::Resolve(Paths::Native(folder));
  const QString path = Paths::Resolve(Paths::Join(base, QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))));
  // A link anywhere on the way (the file itself included) may lead out: the
  // deepest part that exists, links followed, must still lie inside.
  const QString inside = Canonical(base);
  QString probe = path;
  // Climbs to the nearest part that exists. exists() follows links and is false for a dangling
  // one, so isSymLink() must stop the climb there; at the root, absolutePath() returns the same
  // path and ends it.
  while (!probe.isEmpty() && !QFileInfo(probe).exists() && !QFileInfo(probe).isSymLink()) {
    const QString up = QFileInfo(probe).absolutePath();
    if (up == probe) break;
    probe = up;
  }
  if (QFileInfo(probe).isSymLink() && !QFileInfo(probe).exists()) {
    // A dangling link: where it would lead is not known, so it leads out.
    place.reason = QStringLiteral("폴더 밖을 가리키는 링크");
    return place;
  }
  // The second condition skips a probe that ended above the folder, as when the folder itself does
  // not exist yet.
  if (!Inside(Canonical(probe), inside) && Inside(QDir::cleanPath(probe), QDir::cleanPath(base))) {
    place.reason = QStringLiteral("폴더 밖을 가리키는 링크");
    return place;
  }
  if (!Inside(QDir::cleanPath(path), QDir::cleanPath(base))) {
    place.reason = QStringLiteral("폴더 밖을 가리키는 경로");
    return place;
  }
  place.path = path;
  return place;
}

QString xOutsideFolderMessage(const QString& folder, const QString& name, const FolderPlace& place) {
  return QStringLiteral("파일 이름 '%1'은(는) %2 폴더 밖을 가리키므로 사용하지 않았습니다 (%3).")
      .arg(name.trimmed(), QDir::toNativeSeparators(Paths::Native(folder)), place.reason);
}
