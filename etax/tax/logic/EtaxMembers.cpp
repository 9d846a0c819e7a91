#include "etax/tax/logic/EtaxMembers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/settings/IniEntries.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace EtaxMembers {

namespace {

const QString kSection = QStringLiteral("ETAX");

struct Key {
  const char* key;
  const char* def;
  QString Values::*field;
  bool trimmed;
};

const Key kKeys[] = {
    {"MODE", "NO", &Values::mode, false},        {"NO", "000-00-00000", &Values::no, false},
    {"COMP", "회사명", &Values::comp, true},     {"NAME", "대표자명", &Values::name, true},
    {"POST", "000-000", &Values::post, false},   {"ADDR1", "행정주소", &Values::addr1, true},
    {"ADDR2", "상세주소", &Values::addr2, true}, {"UP", "업태", &Values::up, true},
    {"JONG", "종목", &Values::jong, true},       {"CONTACT", "담당자명", &Values::contact, true},
    {"TEL1", "대표전화1", &Values::tel1, true},  {"TEL2", "대표전화2", &Values::tel2, false},
    {"MOBILE", "휴대폰", &Values::mobile, true}, {"EMAIL", "이메일주소", &Values::email, true},
    {"ID", "", &Values::id, true},               {"FILE", "N", &Values::file, false},
    {"ETC1", "N", &Values::etc1, false},         {"ETC2", "N", &Values::etc2, false},
};

void OwnerOnly(const QString& path) { QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }

bool WritePassword(const QString& pw, QString* error) {
  const QString path = SecretFile();
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Created empty and closed to its owner before the password is written.
  if (!QFileInfo::exists(path)) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.close();
  }
  OwnerOnly(path);
  const bool ok = IniFile(path).writeString(kSection, QStringLiteral("PW"), pw, error);
  OwnerOnly(path);
  return ok;
}

}  // namespace

QString Values::corpNum() const { return QString(no).remove(QLatin1Char('-')).remove(QLatin1Char(' ')); }

QString SharedFile(const QString& dataFolder) { return Paths::Join(dataFolder, QStringLiteral("LOG/SLETAX.INI")); }

QString SecretFile() { return Paths::Join(Paths::ProgramFolder(), QStringLiteral("LOG/SLETAX.INI")); }

Values Load(const QString& dataFolder) {
  Values v;
  const QString sharedPath = Paths::Resolve(SharedFile(dataFolder));
  IniFile shared(sharedPath);
  for (const Key& k : kKeys) {
    const QString value = shared.readString(kSection, QLatin1String(k.key), QString::fromUtf8(k.def));
    v.*(k.field) = k.trimmed ? value.trimmed() : value;
  }
  // The password of this PC; an older shared one is moved here once.
  IniFile secret(SecretFile());
  const QString absent = QStringLiteral("\x01");
  QString pw = secret.readString(kSection, QStringLiteral("PW"), absent);
  if (pw == absent) {
    pw = shared.readString(kSection, QStringLiteral("PW"), absent);
    if (pw != absent && WritePassword(pw, nullptr)) shared.removeKey(kSection, QStringLiteral("PW"));
  }
  v.pw = pw == absent ? QString() : pw.trimmed();
  return v;
}

bool Save(const QString& dataFolder, const Values& t, bool success, QString* error) {
  const QString path = SharedFile(dataFolder);
  QDir().mkpath(QFileInfo(path).absolutePath());
  IniEntries entries;
  if (success) entries.append({QStringLiteral("MODE"), QStringLiteral("OK")});
  for (const Key& k : kKeys) {
    const QString key = QLatin1String(k.key);
    if (key == QLatin1String("MODE") || key == QLatin1String("FILE") || key.startsWith(QLatin1String("ETC"))) continue;
    entries.append({key, t.*(k.field)});
  }
  if (!xWriteIniEntries(Paths::Resolve(path), kSection, entries, error)) return false;
  IniFile shared(Paths::Resolve(path));
  shared.removeKey(kSection, QStringLiteral("PW"));
  shared.removeKey(kSection, QStringLiteral("JUMIN"));
  return WritePassword(t.pw, error);
}

bool SaveOptions(const QString& dataFolder, const Values& o, QString* error) {
  const QString path = SharedFile(dataFolder);
  QDir().mkpath(QFileInfo(path).absolutePath());
  return xWriteIniEntries(Paths::Resolve(path), kSection,
                          {{QStringLiteral("FILE"), o.file}, {QStringLiteral("ETC1"), o.etc1}, {QStringLiteral("ETC2"), o.etc2}},
                          error);
}

}  // namespace EtaxMembers
