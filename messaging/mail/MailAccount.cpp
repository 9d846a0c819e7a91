#include "messaging/mail/MailAccount.h"

#include <QDir>

#include "library/net/ServiceSettings.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"

namespace {

const QString kSection = QStringLiteral("Mail");

QString UserIni() { return xLocalSettingsFile(QStringLiteral("SLUSER.INI")); }

MailAccount InstallationAccount() {
  const net::Peer smtp = net::ServicePeer(net::Service::Mail, QStringLiteral("SMTP"));
  MailAccount a;
  a.site = smtp.host;
  a.port = QString::number(smtp.port > 0 ? smtp.port : 25);
  a.user = smtp.user;
  a.pass = smtp.password;
  a.addr = net::ServiceValue(net::Service::Mail, QStringLiteral("ADDR"), smtp.user);
  return a;
}

}  // namespace

MailAccount ReadMailAccount(MailDefaults defaults) {
  MailAccount d = InstallationAccount();
  if (defaults == MailDefaults::Dialog) {
    d.site = net::ServiceValue(net::Service::Mail, QStringLiteral("SAMPLEHOST"), d.site);
    d.user = net::ServiceValue(net::Service::Mail, QStringLiteral("SAMPLEUSER"), d.user);
    d.addr = net::ServiceValue(net::Service::Mail, QStringLiteral("SAMPLEADDR"), d.addr);
  }
  const IniFile ini(UserIni());
  MailAccount a;
  a.site = ini.readString(kSection, QStringLiteral("Site"), d.site);
  a.port = ini.readString(kSection, QStringLiteral("Port"), d.port);
  a.user = ini.readString(kSection, QStringLiteral("User"), d.user);
  a.pass = ini.readString(kSection, QStringLiteral("Pass"), d.pass);
  a.addr = ini.readString(kSection, QStringLiteral("Addr"), d.addr);
  return a;
}

bool WriteMailAccount(const MailAccount& account, QString* error) {
  if (!xEnsureLocalSettingsFolder()) {
    if (error) *error = QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(QDir::toNativeSeparators(xLocalSettingsFolder()));
    return false;
  }
  return IniFile(UserIni()).writeEntries({{kSection, QStringLiteral("Site"), account.site},
                                          {kSection, QStringLiteral("Port"), account.port},
                                          {kSection, QStringLiteral("User"), account.user},
                                          {kSection, QStringLiteral("Pass"), account.pass},
                                          {kSection, QStringLiteral("Addr"), account.addr}},
                                         error);
}

net::Peer MailPeer(const MailAccount& account) {
  net::Peer p = net::ServicePeer(net::Service::Mail, QStringLiteral("SMTP"));
  p.host = account.site.trimmed();
  p.port = xToInt(account.port);
  if (p.port <= 0) p.port = 25;
  p.user = account.user.trimmed();
  p.password = account.pass.trimmed();
  p.setting = QStringLiteral("%1 [%2] Site").arg(QDir::toNativeSeparators(UserIni()), kSection);
  return p;
}

QString MailProviderLabel() {
  const QStringList labels = net::ServicePeer(net::Service::Mail, QStringLiteral("SMTP")).host.split(QLatin1Char('.'));
  const QString label = labels.size() >= 2 ? labels[labels.size() - 2] : QString();
  return xIsDigits(label) ? QString() : label;  // an IPv4 address names no provider
}

QString AddressAfterUser(const QString& site, const QString& user, const QString& addr) {
  const QString label = MailProviderLabel();
  if (!addr.isEmpty() || label.isEmpty() || !site.contains(label, Qt::CaseInsensitive)) return addr;
  return user;
}
