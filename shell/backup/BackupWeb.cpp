#include "shell/backup/BackupWeb.h"

#include <QFileInfo>
#include <QRandomGenerator>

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

namespace {

// Eight letters and digits of chance: no two uploads share a temporary name.
QString Token() {
  static const char kChars[] = "abcdefghijkmnpqrstuvwxyz23456789";
  QString t;
  for (int i = 0; i < 8; ++i) t += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))]);
  return t;
}

UploadOutcome Unknown(const QString& reason) {
  UploadOutcome out;
  out.unknown = true;
  out.reason = reason;
  return out;
}

UploadOutcome Failed(const QString& reason) {
  UploadOutcome out;
  out.reason = reason;
  return out;
}

}  // namespace

UploadOutcome WebBackupClient::upload(const QString& localPath, const QString& name, const QDateTime& moment) {
  const QString folder = QStringLiteral("/WEB-BACK/") + moment.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('/');
  const QString temporary = folder + name.trimmed() + QLatin1Char('.') + Token() + QStringLiteral(".part");
  const qint64 localSize = QFileInfo(localPath).size();
  net::FtpClient ftp(ftpPeer());
  const QString server = ftpPeer().name;
  // Whole on the server at `path`? False when it could not be asked.
  const auto whole = [&](const QString& path, bool* held, QString* why) {
    qint64 size = -1;
    const net::Result r = ftp.size(path, &size);
    if (!r) *why = r.message;
    *held = r.ok && size == localSize;
    return r.ok;
  };

  // Not under its name: the archive is at most whole under the temporary one.
  const auto notStored = [&](const QString& why) {
    return Failed(why + QStringLiteral(" 백업파일은 %1에 임시 이름(%2)으로만 남았을 수 있으며 백업 이름으로는 보관되지 않았습니다.")
                            .arg(server, temporary));
  };

  const net::Result sent = ftp.upload(localPath, temporary, true);
  if (!sent) {
    if (!sent.unknown) return Failed(sent.message);
    // Every byte went, the answer did not come: ask on a new connection.
    bool held = false;
    QString why;
    if (!whole(temporary, &held, &why) || !held) return notStored(sent.message);
  }
  // The first name nobody stored yet.
  QString stored;
  for (int n = 1; n <= 9 && stored.isEmpty(); ++n) {
    qint64 size = -1;
    const QString candidate = WebArchiveNameAt(name.trimmed(), n);
    const net::Result r = ftp.size(folder + candidate, &size);
    if (!r) return notStored(r.message);
    if (size < 0) stored = candidate;
  }
  if (stored.isEmpty()) return notStored(QStringLiteral("같은 이름의 백업파일이 이미 여럿 있습니다."));
  // Whatever the answer to the rename, what the server holds under the name
  // tells.
  const net::Result renamed = ftp.rename(temporary, folder + stored);
  bool held = false;
  QString why;
  const bool asked = whole(folder + stored, &held, &why);
  if (!held) {
    if (asked && !renamed && !renamed.unknown) return notStored(renamed.message);
    if (why.isEmpty()) why = renamed.message;
    return Unknown(why + QStringLiteral(" 백업파일을 %1에 모두 보냈으나 이름(%2)으로 보관되었는지 확인하지 못했습니다.")
                             .arg(server, stored));
  }
  UploadOutcome out;
  out.ok = true;
  out.name = stored;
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
