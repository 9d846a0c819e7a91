/*
 * Reads and writes the ETAX section of two INI files, a shared one in the data folder and one in
 * the program folder that holds the password. One table ties the shared keys to the fields of
 * Values, and Load, Save and Hint all walk it. Save and SaveOptions write separate sets of keys,
 * so neither puts a stale copy of the other's values back. Load can write too: it moves a password
 * it finds in the shared file.
 */
#include "etax/tax/logic/EtaxMembers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/settings/Hints.h"
#include "library/settings/IniEntries.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace EtaxMembers {

namespace {

const QString kSection = QStringLiteral("ETAX");

// The pointer to member lets one loop fill or read any of the texts. The trimmed flag counts on
// reading only; Save writes the text as typed.
struct Key {
  const char* key;
  const char* def;
  QString Values::*field;
  bool trimmed;
  const char* hint;  // what the empty box shows; never a value
};

const Key kKeys[] = {
    {"MODE", "NO", &Values::mode, false, ""},          {"NO", "", &Values::no, false, "000-00-00000"},
    {"COMP", "", &Values::comp, true, "회사명"},       {"NAME", "", &Values::name, true, "대표자명"},
    {"POST", "", &Values::post, false, "000-000"},     {"ADDR1", "", &Values::addr1, true, "행정주소"},
    {"ADDR2", "", &Values::addr2, true, "상세주소"},   {"UP", "", &Values::up, true, "업태"},
    {"JONG", "", &Values::jong, true, "종목"},         {"CONTACT", "", &Values::contact, true, "담당자명"},
    {"TEL1", "", &Values::tel1, true, "대표전화1"},    {"TEL2", "", &Values::tel2, false, "대표전화2"},
    {"MOBILE", "", &Values::mobile, true, "휴대폰"},   {"EMAIL", "", &Values::email, true, "이메일주소"},
    {"ID", "", &Values::id, true, ""},                 {"FILE", "N", &Values::file, false, ""},
    {"ETC1", "N", &Values::etc1, false, ""},           {"ETC2", "N", &Values::etc2, false, ""},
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
  // Set a second time so that the owner-only mode holds even if the write put a new file in place
  // of the old one.
  OwnerOnly(path);
  return ok;
}

}  // namespace

// A number typed as 123-45-67890 gives 1234567890.
QString Values::corpNum() const { return QString(no).remove(QLatin1Char('-')).remove(QLatin1Char(' ')); }

QString Hint(const QString& key) {
  // JUMIN has no row in the table because it is never stored, so its hint is answered here.
  if (key == QLatin1String("JUMIN")) return QStringLiteral("000000-0000000");
  for (const Key& k : kKeys)
    if (key == QLatin1String(k.key)) return QString::fromUtf8(k.hint);
  return QString();
}

QString SharedFile(const QString& dataFolder) { return Paths::Join(dataFolder, QStringLiteral("LOG/SLETAX.INI")); }

QString SecretFile() { return Paths::Join(Paths::ProgramFolder(), QStringLiteral("LOG/SLETAX.INI")); }

Values Load(const QString& dataFolder) {
  Values v;
  const QString sharedPath = Paths::Resolve(SharedFile(dataFolder));
  IniFile shared(sharedPath);
  for (const Key& k : kKeys) {
    const QString value = xUnlessHint(shared.readString(kSection, QLatin1String(k.key), QString::fromUtf8(k.def)),
                                      QString::fromUtf8(k.hint));
    v.*(k.field) = k.trimmed ? value.trimmed() : value;
  }
  // The password of this PC; an older shared one is moved here once.
  IniFile secret(SecretFile());
  // A control character stands for "no such key". A PW that is present but empty therefore counts
  // as found and does not bring an older shared one back.
  const QString absent = QStringLiteral("\x01");
  QString pw = secret.readString(kSection, QStringLiteral("PW"), absent);
  if (pw == absent) {
    pw = shared.readString(kSection, QStringLiteral("PW"), absent);
    // The shared copy is removed only after the per-PC write succeeded. If that fails, the
    // password is still used this time and the next Load tries the move again.
    if (pw != absent && WritePassword(pw, nullptr)) shared.removeKey(kSection, QStringLiteral("PW"));
  }
  v.pw = pw == absent ? QString() : pw.trimmed();
  return v;
}

bool Save(const QString& dataFolder, const Values& t, bool success, QString* error) {
  const QString path = SharedFile(dataFolder);
  QDir().mkpath(QFileInfo(path).absolutePath());
  IniEntries entries;
  // A refused attempt only leaves MODE out of the entries; it is never written back as NO here.
  if (success) entries.append({QStringLiteral("MODE"), QStringLiteral("OK")});
  for (const Key& k : kKeys) {
    const QString key = QLatin1String(k.key);
    if (key == QLatin1String("MODE") || key == QLatin1String("FILE") || key.startsWith(QLatin1String("ETC"))) continue;
    entries.append({key, t.*(k.field)});
  }
  // A failure here returns before any password is touched, in either file.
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
