#include "shell/backup/BackupWeb.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>

#include <mutex>

#include "library/text/Cp949.h"

namespace backup {

namespace {

constexpr char kFtpUser[] = "user";
constexpr char kFtpPassword[] = "kite8146";
constexpr char kReportPath[] = "/call/dureridiz/csBak.asp";
constexpr char kUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Easy {
  CURL* h = curl_easy_init();
  ~Easy() {
    if (h) curl_easy_cleanup(h);
  }
};

struct Headers {
  curl_slist* list = nullptr;
  ~Headers() { curl_slist_free_all(list); }
  void add(const char* h) { list = curl_slist_append(list, h); }
};

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* userdata) {
  auto* file = static_cast<QFile*>(userdata);
  const qint64 got = file->read(buffer, static_cast<qint64>(size * count));
  if (got < 0) return CURL_READFUNC_ABORT;
  return static_cast<size_t>(got);
}

size_t AppendToBytes(char* data, size_t size, size_t count, void* userdata) {
  static_cast<QByteArray*>(userdata)->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

QString UploadFailure(CURLcode code, long ftpReply) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("백업서버의 주소를 찾을 수 없습니다. 인터넷 연결을 확인하십시오.");
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("백업서버에 연결할 수 없습니다. 서버가 응답하지 않거나 인터넷 연결이 끊겼습니다.");
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("백업서버가 로그인을 거부하였습니다.");
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("백업서버의 응답이 없어 전송 시간이 초과되었습니다.");
    case CURLE_REMOTE_DISK_FULL:
      return QStringLiteral("백업서버의 저장공간이 부족합니다.");
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
      return QStringLiteral("보낼 압축파일을 읽을 수 없습니다.");
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
      if (ftpReply == 452 || ftpReply == 552) return QStringLiteral("백업서버의 저장공간이 부족합니다.");
      return QStringLiteral("백업서버가 파일 저장을 거부하였습니다.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
      return QStringLiteral("백업서버와의 연결이 도중에 끊어졌습니다.");
    default:
      return QStringLiteral("백업서버로 전송하는 중 오류가 발생하였습니다 (") +
             QString::fromUtf8(curl_easy_strerror(code)) + QLatin1Char(')');
  }
}

}  // namespace

WebBackupClient::WebBackupClient(ServerSettings servers) : servers_(std::move(servers)) { GlobalInit(); }

void WebBackupClient::setTimeouts(int connectSeconds, int responseSeconds) {
  connectSeconds_ = connectSeconds;
  responseSeconds_ = responseSeconds;
}

UploadOutcome WebBackupClient::upload(const QString& localPath, const QString& name, const QDateTime& moment) {
  UploadOutcome out;
  QFile file(localPath);
  if (!file.open(QIODevice::ReadOnly)) {
    out.reason = QStringLiteral("보낼 압축파일을 읽을 수 없습니다.");
    return out;
  }
  const qint64 localSize = file.size();

  Easy easy;
  if (!easy.h) {
    out.reason = QStringLiteral("전송을 준비할 수 없습니다.");
    return out;
  }
  char* escaped = curl_easy_escape(easy.h, name.trimmed().toUtf8().constData(), 0);
  const QByteArray url = "ftp://" + servers_.ftpHost.toUtf8() + ':' + QByteArray::number(servers_.ftpPort) +
                         "/WEB-BACK/" + moment.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '/' +
                         QByteArray(escaped ? escaped : "");
  curl_free(escaped);

  CURL* h = easy.h;
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_USERNAME, kFtpUser);
  curl_easy_setopt(h, CURLOPT_PASSWORD, kFtpPassword);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectSeconds_));
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(responseSeconds_));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(responseSeconds_));
  curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
  curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);  // binary
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadFromFile);
  curl_easy_setopt(h, CURLOPT_READDATA, &file);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(localSize));

  CURLcode rc = curl_easy_perform(h);
  long reply = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
  if (rc != CURLE_OK) {
    out.reason = UploadFailure(rc, reply);
    return out;
  }

  // Ask the server what it stored, on the same connection.
  curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard);
  rc = curl_easy_perform(h);
  curl_off_t remoteSize = -1;
  curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remoteSize);
  if (rc != CURLE_OK) {
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
    out.reason = UploadFailure(rc, reply);
    return out;
  }
  if (remoteSize <= 0 || remoteSize != localSize) {
    out.reason = QStringLiteral("백업서버에 저장된 파일의 크기가 보낸 파일과 다릅니다.");
    return out;
  }
  out.ok = true;
  out.result = QStringLiteral("1|") + moment.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
  return out;
}

QString WebBackupClient::reportUrl() const {
  return QStringLiteral("http://%1:%2%3").arg(servers_.webHost).arg(servers_.webPort).arg(QLatin1String(kReportPath));
}

QString WebBackupClient::postReport(const BackupReport& report) {
  Easy easy;
  if (!easy.h) return QString::fromUtf8(kUnreachableReply);
  const QByteArray url = reportUrl().toUtf8();
  const QByteArray body = ReportBody(report);
  QByteArray reply;
  Headers headers;
  headers.add("Content-Type: application/x-www-form-urlencoded");
  headers.add("Expect:");

  CURL* h = easy.h;
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectSeconds_));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(responseSeconds_));
  curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendToBytes);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);

  const CURLcode rc = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (rc != CURLE_OK || status >= 400) return QString::fromUtf8(kUnreachableReply);
  return Cp949::Decode(reply).trimmed();
}

}  // namespace backup
