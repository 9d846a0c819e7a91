#include "messaging/sms/SmsWebForm.h"

#include <QUrl>

#include "library/files/OutsidePrograms.h"
#include "library/net/Answer.h"
#include "messaging/sms/SmsPages.h"

namespace {
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";
}  // namespace

net::HttpClient xSmsWebClient(net::Service service, const QString& endpoint) {
  // The services answer a code or a short line: a page-sized answer is none.
  return net::HttpClient(net::ServicePeer(service, endpoint), {net::HttpVersion::Http10, kUserAgent, {}, net::kLineAnswer});
}

net::FormBody xSmsForm() { return std::move(net::FormBody().skipEmpty()); }

QString xSmsPost(net::Service service, const QString& endpoint, const QString& path, const net::FormBody& form,
                 const QString& failed, bool* unknown, QString* error) {
  const net::HttpReply reply = xSmsWebClient(service, endpoint).postForm(path, form);
  if (unknown) *unknown = !reply.ok && reply.unknown;
  if (error) *error = reply.message;
  return reply.ok ? reply.text() : failed;
}

QString xSmsUnknownWhy(bool noAnswer, const QString& error, const QString& answer) {
  if (!noAnswer) return QStringLiteral("응답: ") + net::AnswerLine(answer);
  QString why = error.trimmed();
  if (why.endsWith(QLatin1Char('.'))) why.chop(1);
  return why;
}

QString xSmsUnknownText(const QString& why) {
  return QStringLiteral("******** 전송결과 미확인: 응답을 받지 못하여 전송되었는지 알 수 없습니다 (%1)\r"
                        "다시 보내기 전에 [전송결과조회]에서 전송되었는지 확인하세요 ********")
      .arg(why);
}

SmsReply xSmsOpenWebPage(SmsService service, const QString& path) {
  QString error;
  const QString address = xSmsPageAddress(service, path, &error);
  if (address.isEmpty()) return SmsReply{false, 0, error};
  xLauncher()->openUrl(QUrl(address, QUrl::StrictMode));
  return SmsReply{true, 1, {}};
}

SmsKind xSmsKindOf(const SmsMessage& m) {
  if (!m.mms) return SmsKind::Sms;
  return m.picture.isEmpty() ? SmsKind::Lms : SmsKind::Mms;
}

QString xSmsKindName(SmsKind kind) {
  return xSmsPriceOf(kind, QStringLiteral("SMS"), QStringLiteral("LMS"), QStringLiteral("MMS"));
}

QString xSmsGroupShortText(int wanted, SmsKind kind, const QString& possible) {
  const QString line = xSmsPriceOf(kind, QStringLiteral("SMS 가능건수 : "), QStringLiteral("LSM 가능건수 : "),
                                   QStringLiteral("MMS 가능건수 : "));
  return QStringLiteral("단체발송 %1건을 보내기에 잔액이 부족합니다\r\r%2%3\r\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다")
      .arg(wanted)
      .arg(line, possible);
}

QString xSmsGroupPictureFailedText() {
  return QStringLiteral("첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요");
}

bool xSmsGroupMayStart(SmsKind kind, int wanted, double possible, const QString& possibleText, int pictureFailedCode,
                       const std::function<QString()>& upload, QString* file, SmsGroupOutcome* out) {
  if (possible < wanted) {
    out->last = SmsReply{false, -3, xSmsGroupShortText(wanted, kind, possibleText)};
    return false;
  }
  if (kind != SmsKind::Mms) return true;
  *file = upload();
  if (!file->isEmpty()) return true;
  out->last = SmsReply{false, pictureFailedCode, xSmsGroupPictureFailedText()};
  return false;
}
