#include "shell/backup/BackupWeb.h"

#include "library/net/FtpClient.h"
#include "library/net/HttpClient.h"
#include "library/net/ServiceSettings.h"

namespace backup {

namespace {

constexpr char kReportPath[] = "/call/dureridiz/csBak.asp";
constexpr char kUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

}  // namespace

WebBackupClient::WebBackupClient(ServerSettings servers) : servers_(std::move(servers)) {}

void WebBackupClient::setTimeouts(int connectSeconds, int responseSeconds) {
  connectSeconds_ = connectSeconds;
  responseSeconds_ = responseSeconds;
}

net::Peer WebBackupClient::ftpPeer() const {
  net::Peer p = net::ServicePeer(net::Service::Backup, QStringLiteral("FTP"));
  p.host = servers_.ftpHost;
  p.port = servers_.ftpPort;
  p.user = servers_.ftpUser;
  p.password = servers_.ftpPassword;
  p.passive = servers_.ftpPassive;
  p.connectSeconds = connectSeconds_;
  p.readSeconds = responseSeconds_;
  return p;
}

net::Peer WebBackupClient::webPeer() const {
  net::Peer p = net::ServicePeer(net::Service::Backup, QStringLiteral("WEB"));
  p.host = servers_.webHost;
  p.port = servers_.webPort;
  p.connectSeconds = connectSeconds_;
  p.readSeconds = responseSeconds_;
  return p;
}

UploadOutcome WebBackupClient::upload(const QString& localPath, const QString& name, const QDateTime& moment) {
  UploadOutcome out;
  const QString remote = QStringLiteral("/WEB-BACK/") + moment.toString(QStringLiteral("yyyy-MM-dd")) +
                         QLatin1Char('/') + name.trimmed();
  const net::Result r = net::FtpClient(ftpPeer()).upload(localPath, remote, true);
  if (!r) {
    out.reason = r.message;
    return out;
  }
  out.ok = true;
  out.result = QStringLiteral("1|") + moment.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
  return out;
}

QString WebBackupClient::reportUrl() const {
  return QString::fromUtf8(net::HttpClient(webPeer()).url(QString::fromLatin1(kReportPath)));
}

QString WebBackupClient::postReport(const BackupReport& report) {
  // The report is answered with a code line; a page-sized answer is none.
  net::HttpClient web(webPeer(), {net::HttpVersion::Http11, kUserAgent, {}, net::kLineAnswer});
  const net::HttpReply r = web.postForm(QString::fromLatin1(kReportPath), ReportForm(report));
  if (!r) return QString::fromUtf8(kUnreachableReply);
  return r.text().trimmed();
}

}  // namespace backup
