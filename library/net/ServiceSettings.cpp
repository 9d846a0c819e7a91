/*
 * Turns a settings file with one section per service into the Peer a request is made for. A fixed
 * table supplies the name, port and FTP mode that hold where the file is silent, while host and
 * account come from the file alone. Each lookup opens the file again, so an edited value counts
 * from the next call. A separate step merges an installation's values into that file without
 * replacing keys already there.
 */
#include "library/net/ServiceSettings.h"

#include <QDir>

#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace net {

namespace {

// `prefix` starts the endpoint's keys and is empty where they carry none; `port` and `passive` are
// what holds when the file gives no usable value.
struct Endpoint {
  Service service;
  const char* prefix;
  const char16_t* name;
  int port;
  bool passive;
};

// The services' endpoints with their usual ports; no addresses.
constexpr Endpoint kEndpoints[] = {
    {Service::Munjane, "WEB", u"문자네 문자서버", 80, true},
    {Service::Munjane, "GROUP", u"문자네 단체발송 서버", 80, true},
    {Service::MSoft, "WEB", u"엠소프트 문자서버", 80, true},
    {Service::MSoft, "FTP", u"엠소프트 사진 전송 서버", 21, false},
    {Service::SureM, "WEB", u"슈어엠 문자서버", 80, true},
    {Service::Namoo, "WEB", u"나무넷 문자서버", 80, true},
    {Service::Mail, "SMTP", u"메일서버", 25, true},
    {Service::Etax, "SOAP", u"전자세금계산서 서버", 80, true},
    {Service::Etax, "FTP", u"전자세금계산서 첨부파일 서버", 9030, true},
    {Service::KtCash, "", u"KT 현금영수증 승인서버", 5500, true},
    {Service::Backup, "FTP", u"백업서버", 3387, true},
    {Service::Backup, "WEB", u"백업 기록 서버", 80, true},
};

// Null for a pair the table does not list; ServicePeer then makes do with the section's name, port
// 0 and passive mode.
const Endpoint* Find(Service service, const QString& prefix) {
  for (const Endpoint& e : kEndpoints)
    if (e.service == service && prefix.compare(QLatin1String(e.prefix), Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

// Blank text, "abc", "0" and "-5" all give `def`; "8080" gives 8080.
int Positive(const QString& text, int def) {
  bool ok = false;
  const int v = text.toInt(&ok);
  return ok && v > 0 ? v : def;
}

}  // namespace

QString ServiceSection(Service service) {
  switch (service) {
    case Service::Munjane: return QStringLiteral("MUNJANE");
    case Service::MSoft: return QStringLiteral("MSOFT");
    case Service::SureM: return QStringLiteral("SUREM");
    case Service::Namoo: return QStringLiteral("NAMOO");
    case Service::Mail: return QStringLiteral("MAIL");
    case Service::Etax: return QStringLiteral("ETAX");
    case Service::KtCash: return QStringLiteral("KTCASH");
    case Service::Backup: return QStringLiteral("BACKUP");
  }
  return QString();
}

QString ServiceIniPath() { return Paths::Resolve(Paths::ProgramFolder() + QStringLiteral("LOG/SLSERVICE.INI")); }

QString ServiceValue(Service service, const QString& key, const QString& def) {
  const QString v = IniFile(ServiceIniPath()).readString(ServiceSection(service), key).trimmed();
  return v.isEmpty() ? def : v;
}

Peer ServicePeer(Service service, const QString& endpoint) {
  const QString prefix = endpoint.trimmed().toUpper();
  const Endpoint* e = Find(service, prefix);
  const QString section = ServiceSection(service);
  const IniFile ini(ServiceIniPath());
  auto value = [&](const QString& key) { return ini.readString(section, key).trimmed(); };

  Peer p;
  p.name = e ? QString::fromUtf16(e->name) : section + QStringLiteral(" 서버");
  const QString hostKey = prefix + QStringLiteral("HOST");
  p.host = value(hostKey);
  // Lets endpoints on one machine share a single HOST key. With an empty prefix hostKey is already
  // HOST, so a second read would find nothing new.
  if (p.host.isEmpty() && !prefix.isEmpty()) p.host = value(QStringLiteral("HOST"));
  p.port = Positive(value(prefix + QStringLiteral("PORT")), e ? e->port : 0);
  p.user = value(prefix + QStringLiteral("USER"));
  p.password = value(prefix + QStringLiteral("PASS"));
  const QString mode = value(prefix + QStringLiteral("MODE")).toUpper();
  // Any text but ACTIVE means passive, a misspelt one included; the table decides only when the
  // key is blank.
  p.passive = mode.isEmpty() ? (e ? e->passive : true) : mode != QLatin1String("ACTIVE");
  p.connectSeconds = Positive(value(QStringLiteral("CONNECTTIMEOUT")), p.connectSeconds);
  p.readSeconds = Positive(value(QStringLiteral("READTIMEOUT")), p.readSeconds);
  // Names the prefixed key even where HOST was tried as well, e.g. FTPHOST for the endpoint "FTP".
  p.setting = QStringLiteral("%1 [%2] %3").arg(QDir::toNativeSeparators(ServiceIniPath()), section, hostKey);
  return p;
}

bool CompleteServiceSettings(const QString& programFolder, const QString& kitIni, QString* error) {
  const IniFile kit(kitIni);
  const QString log = Paths::Resolve(Paths::Join(programFolder, QStringLiteral("LOG")));
  IniFile target(Paths::Join(log, QStringLiteral("SLSERVICE.INI")));
  const QStringList sections = kit.sections();
  // Nothing to add is a success, and the LOG folder is not created for it.
  if (sections.isEmpty()) return true;
  if (!QDir().mkpath(log)) {
    if (error) *error = QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(QDir::toNativeSeparators(log));
    return false;
  }
  for (const QString& section : sections) {
    const QStringList have = target.keys(section);
    for (const QString& key : kit.keys(section)) {
      // Presence is judged by the key's name in any letter case, not by its value, so running this
      // again adds only what is still absent.
      if (have.contains(key, Qt::CaseInsensitive)) continue;
      if (!target.writeString(section, key, kit.readString(section, key), error)) return false;
    }
  }
  return true;
}

}  // namespace net
