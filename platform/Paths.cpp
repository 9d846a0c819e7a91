#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace Paths {
namespace {

QMutex& overrideMutex() {
  static QMutex m;
  return m;
}

QString& overrideFolder() {
  static QString folder;
  return folder;
}

QString withTrailingSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

}  // namespace

QString ProgramFolder() {
  {
    QMutexLocker lock(&overrideMutex());
    if (!overrideFolder().isEmpty()) return overrideFolder();
  }
  const QString home = qEnvironmentVariable("ORVANE_HOME");
  if (!home.isEmpty()) return withTrailingSlash(QDir::cleanPath(QDir(home).absolutePath()));
  QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  if (dir.isEmpty()) dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
  if (dir.isEmpty()) dir = QDir::currentPath();
  return withTrailingSlash(dir);
}

void SetProgramFolderForTesting(const QString& folder) {
  QMutexLocker lock(&overrideMutex());
  overrideFolder() = folder.isEmpty() ? QString() : withTrailingSlash(QDir::cleanPath(folder));
}

QString Native(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const bool network = p.startsWith(QLatin1String("//"));
  if (!network && p.size() >= 2 && p.at(1) == QLatin1Char(':') && p.at(0).isLetter()) {
    // Every drive is the program folder: no folder named after a drive
    // letter is ever made there ("C:\VNERR.TXT" is a file of the program
    // folder, "D:\VORNIK\DATA" its folder VORNIK/DATA). An installation
    // that already keeps a drive's files in such a folder (<program>/D/...,
    // as earlier versions placed them) keeps finding them there.
    QString rest = p.mid(2);
    while (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
    const QString drive = ProgramFolder() + p.at(0).toUpper();
    p = (!rest.isEmpty() && QFileInfo(drive).isDir() ? drive + QLatin1Char('/') : ProgramFolder()) + rest;
  }
  QString out;
  out.reserve(p.size());
  for (qsizetype i = 0; i < p.size(); ++i) {
    if (p.at(i) == QLatin1Char('/') && !out.isEmpty() && out.endsWith(QLatin1Char('/')) && !(network && i == 1))
      continue;
    out.append(p.at(i));
  }
  return out;
}

QString Join(const QString& folder, const QString& name) {
  return Native(folder + QLatin1Char('/') + name);
}

QString Resolve(const QString& path) {
  const QString native = Native(path);
  if (native.isEmpty() || QFileInfo::exists(native)) return native;
  const bool absolute = native.startsWith(QLatin1Char('/'));
  const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  if (native.startsWith(QLatin1String("//"))) current = QStringLiteral("//");
  qsizetype i = 0;
  // The walk starts below the longest leading part of the path that exists
  // as written: every part up to there would be taken as written anyway.
  // (Paths of files that do not exist yet are resolved often.)
  if (absolute && current == QStringLiteral("/")) {
    for (qsizetype k = parts.size() - 1; k > 0; --k) {
      const QString prefix = QLatin1Char('/') + parts.mid(0, k).join(QLatin1Char('/'));
      if (QFileInfo::exists(prefix)) {
        current = prefix + QLatin1Char('/');
        i = k;
        break;
      }
    }
  }
  for (; i < parts.size(); ++i) {
    const QString& part = parts.at(i);
    const QString exact = current + part;
    QString next;
    if (QFileInfo::exists(exact)) {
      next = exact;
    } else {
      QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
      QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
      for (const QString& e : entries) {
        if (e.compare(part, Qt::CaseInsensitive) == 0) {
          next = current + e;
          break;
        }
      }
      if (next.isEmpty()) break;
    }
    current = next;
    if (i + 1 < parts.size()) current += QLatin1Char('/');
  }
  for (; i < parts.size(); ++i) {
    current += parts.at(i);
    if (i + 1 < parts.size()) current += QLatin1Char('/');
  }
  if (native.endsWith(QLatin1Char('/')) && !current.endsWith(QLatin1Char('/'))) current += QLatin1Char('/');
  return current;
}

bool Exists(const QString& path) { return QFileInfo::exists(Resolve(path)); }

}  // namespace Paths
