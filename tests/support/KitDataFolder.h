// The data folder of a fresh installation for tests: the data-folder kit
// lays it out once per test program (making tables syncs every file, which
// is slow) from the repository's kit files, and each test gets a copy.
//
// Include as "tests/support/KitDataFolder.h" or by a relative path; needs
// ORVANE_SOURCE_DIR, which every test target defines.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "library/data/DataKit.h"

// Copies the kit's data folder to `to` (made when missing). False, with
// *error, when the kit failed or a file could not be copied.
inline bool xCopyKitDataFolder(const QString& to, QString* error = nullptr) {
  static QTemporaryDir master;
  static const QString made = [] {
    const DbResult r = xMakeDataFolder(master.path(), QStringLiteral(ORVANE_SOURCE_DIR "/data/kit"));
    return r.ok ? QString() : r.message;
  }();
  if (!made.isEmpty()) {
    if (error) *error = made;
    return false;
  }
  const QString from = master.path();
  QDir().mkpath(to);
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
    if (it.fileInfo().isDir()) {
      QDir().mkpath(target);
    } else if (!QFile::copy(path, target)) {
      if (error) *error = QStringLiteral("cannot copy %1").arg(target);
      return false;
    }
  }
  return true;
}
