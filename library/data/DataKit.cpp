#include "library/data/DataKit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "dbf/Table.h"
#include "library/data/TableUpgrade.h"
#include "library/files/WholeFiles.h"
#include "library/net/ServiceSettings.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace {

const char* const kFolders[] = {"COIN", "TIME", "MEMO", "IMAGE", "sys", "LOG", "BackUp"};

bool IsTextFile(const QString& name) {
  return name.endsWith(QStringLiteral(".TXT"), Qt::CaseInsensitive) ||
         name.endsWith(QStringLiteral(".INI"), Qt::CaseInsensitive);
}

DbResult CopyKitFile(const QString& from, const QString& to, const QString& relative) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly))
    return DbResult::Fail(QStringLiteral("기본 파일 %1을(를) 읽을 수 없습니다.").arg(relative));
  QByteArray bytes = in.readAll();
  if (IsTextFile(from)) {
    const QString text = QString::fromUtf8(bytes);
    const qsizetype bad = Cp949::Unmappable(text);
    if (bad >= 0)
      return DbResult::Fail(QStringLiteral("기본 파일 %1에 저장할 수 없는 글자 '%2'이(가) 있습니다.")
                                .arg(relative, text.mid(bad, 1)));
    bytes = Cp949::Encode(text);
  }
  if (!QDir().mkpath(QFileInfo(to).absolutePath()))
    return DbResult::Fail(QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(QFileInfo(to).absolutePath()));
  QString error;
  if (!xSaveBytes(bytes, to, &error)) return DbResult::Fail(error);
  return DbResult::Ok();
}

// The former shipped versions of the kit's files, from the kit's note
// "SUPERSEDED.txt": per lower-case relative path, the SHA-256 digests of
// the bytes an earlier kit wrote.
QHash<QString, QSet<QByteArray>> SupersededVersions(const QString& kitFolder) {
  QHash<QString, QSet<QByteArray>> out;
  QFile f(Paths::Join(kitFolder, QStringLiteral("SUPERSEDED.txt")));
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const qsizetype gap = line.lastIndexOf(' ');
    if (gap <= 0) continue;
    const QByteArray digest = line.mid(gap + 1).toLower();
    if (digest.size() != 64) continue;
    out[QString::fromUtf8(line.left(gap).trimmed()).toLower()].insert(digest);
  }
  return out;
}

// True when the file at `path` is byte for byte one of the `versions`.
bool IsSupersededCopy(const QString& path, const QSet<QByteArray>& versions) {
  if (versions.isEmpty()) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return versions.contains(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

}  // namespace

QString xKitFolder() { return Paths::Join(Paths::ProgramFolder(), QStringLiteral("kit")); }

DbResult xCreateTable(const QString& path, const TableLayout& layout) {
  const QString file = QFileInfo(path).fileName();
  if (Paths::Exists(path)) return DbResult::Fail(QStringLiteral("%1 파일이 이미 있습니다.").arg(file));
  dbf::CreateOptions o;
  o.memoBlockSize = 64;
  // The structural-index mark is set when the openers build the index.
  o.structuralIndex = false;
  o.password = layout.password.toStdString();
  return xDbResult(dbf::Table::Create(QFile::encodeName(path).toStdString(), layout.fields, o), file);
}

DbResult xCopyKitFiles(const QString& dataFolder, const QString& kitFolder, QStringList* made) {
  QStringList madeHere;
  const QString data = Paths::Resolve(dataFolder);
  if (!kitFolder.isEmpty() && QFileInfo(kitFolder).isDir()) {
    const QDir kit(kitFolder);
    const QHash<QString, QSet<QByteArray>> superseded = SupersededVersions(kitFolder);
    QDirIterator it(kitFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files << it.next();
    files.sort();
    for (const QString& from : files) {
      const QString relative = kit.relativeFilePath(from);
      if (!relative.contains(QLatin1Char('/'))) continue;  // notes at the kit's root
      const QString to = Paths::Resolve(Paths::Join(data, relative));
      // A file there stays, unless it is an unchanged copy of a version
      // the kit shipped before (the shop never edited it).
      if (QFileInfo::exists(to) && !IsSupersededCopy(to, superseded.value(relative.toLower()))) continue;
      DbResult r = CopyKitFile(from, to, relative);
      if (!r) return r;
      madeHere << relative;
    }
  }
  if (made) *made = madeHere;
  return DbResult::Ok();
}

DbResult xMakeDataFolder(const QString& dataFolder, const QString& kitFolder, QStringList* made) {
  QStringList madeHere;
  const QString data = Paths::Resolve(dataFolder);
  if (!QFileInfo(data).isDir() && !QDir().mkpath(data))
    return DbResult::Fail(QStringLiteral("자료 폴더 %1을(를) 만들 수 없습니다.").arg(QDir::toNativeSeparators(data)));
  for (const TableLayout& t : TableLayouts()) {
    if (!t.inKit || t.home != TableHome::kData) continue;
    const QString path = Paths::Resolve(Paths::Join(data, t.fileName));
    if (QFileInfo::exists(path)) {
      // A table of an earlier kit is brought to its whole layout at once.
      bool fitted = false;
      DbResult r = xUpgradeTable(path, t, Paths::Join(data, QStringLiteral("BackUp")), &fitted);
      if (!r) return r;
      if (fitted) madeHere << t.fileName;
      continue;
    }
    DbResult r = xCreateTable(path, t);
    if (!r) return r;
    madeHere << t.fileName;
  }
  for (const char* f : kFolders) {
    const QString name = QString::fromLatin1(f);
    const QString path = Paths::Resolve(Paths::Join(data, name));
    if (QFileInfo(path).isDir()) continue;
    if (!QDir().mkdir(path))
      return DbResult::Fail(QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(QDir::toNativeSeparators(path)));
    madeHere << name;
  }
  QStringList copied;
  DbResult r = xCopyKitFiles(data, kitFolder, &copied);
  if (!r) return r;
  madeHere << copied;
  if (made) *made = madeHere;
  return DbResult::Ok();
}

DbResult xMakeAddressFolder(const QString& programFolder, QStringList* made) {
  QStringList madeHere;
  const QString zip = Paths::Resolve(Paths::Join(QDir(programFolder).absolutePath(), QStringLiteral("ZIPCODE")));
  if (!QFileInfo(zip).isDir()) {
    if (!QDir().mkpath(zip))
      return DbResult::Fail(QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(QDir::toNativeSeparators(zip)));
    madeHere << QStringLiteral("ZIPCODE");
  }
  for (const TableLayout& t : TableLayouts()) {
    const bool here = t.home == TableHome::kProgramZipcode ||
                      t.fileName.compare(QLatin1String("POSTCODE.DBF"), Qt::CaseInsensitive) == 0;
    if (!t.inKit || !here) continue;
    const QString path = Paths::Resolve(Paths::Join(zip, t.fileName));
    if (QFileInfo::exists(path)) continue;
    DbResult r = xCreateTable(path, t);
    if (!r) return r;
    madeHere << QStringLiteral("ZIPCODE/") + t.fileName;
  }
  if (made) *made = madeHere;
  return DbResult::Ok();
}

DbResult xPrepareProgramFolder(const QString& programFolder, const QString& kitFolder, QString* note) {
  QString why;
  const QString program = QDir(programFolder).absolutePath();
  const QString log = Paths::Resolve(Paths::Join(program, QStringLiteral("LOG")));
  IniFile user(Paths::Join(log, QStringLiteral("SLUSER.INI")));
  const QString server = user.readString(QStringLiteral("SERVER"), QStringLiteral("ServerName")).trimmed();
  DbResult result;
  QString existing;  // the data folder that was there before this run
  if (!server.isEmpty()) {
    why = QStringLiteral("자료 폴더가 이미 설정되어 있습니다: %1").arg(server);
    existing = Paths::Resolve(server);
  } else if (Paths::Exists(Paths::Join(program, QStringLiteral("ANM.DBF")))) {
    why = QStringLiteral("프로그램 폴더가 자료 폴더입니다.");
    existing = program;
  } else if (Paths::Exists(Paths::Join(program, QStringLiteral("DATA")))) {
    why = QStringLiteral("DATA 폴더가 이미 있습니다.");
    existing = Paths::Resolve(Paths::Join(program, QStringLiteral("DATA")));
  } else {
    const QString data = Paths::Join(program, QStringLiteral("DATA"));
    result = xMakeDataFolder(data, kitFolder);
    if (result) result = xMakeAddressFolder(program);
    if (result) {
      if (!QFileInfo(log).isDir() && !QDir().mkpath(log))
        return DbResult::Fail(QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(QDir::toNativeSeparators(log)));
      QString error;
      if (!user.writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), data, &error))
        return DbResult::Fail(error);
      why = QStringLiteral("새 자료 폴더를 만들었습니다: %1").arg(data);
    }
  }
  if (result && !existing.isEmpty()) {
    // Every PC keeps its own address tables in its program folder: a second
    // PC on a shared data folder gets them as the first one did.
    QStringList made;
    result = xMakeAddressFolder(program, &made);
    if (result && !made.isEmpty()) why += QStringLiteral("\n주소 자료 폴더(ZIPCODE)를 만들었습니다.");
  }
  if (result && !kitFolder.isEmpty() && !existing.isEmpty() && QFileInfo(existing).isDir()) {
    // A data folder of an earlier version gets the print templates shipped
    // since; a template the shop has changed stays as it is.
    QStringList copied;
    result = xCopyKitFiles(existing, kitFolder, &copied);
    if (result && !copied.isEmpty())
      why += QStringLiteral("\n새 양식 파일 %1개를 넣었습니다.").arg(copied.size());
  }
  if (result && !kitFolder.isEmpty()) {
    // The services' settings are completed on every run: an installation
    // from before gets the keys it lacks, what the shop set stays.
    QString error;
    if (!net::CompleteServiceSettings(program, QDir(kitFolder).filePath(QStringLiteral("SLSERVICE.INI")), &error))
      return DbResult::Fail(error);
  }
  if (note) *note = why;
  return result;
}
