#include "messaging/sms/SuremProvider.h"

#include <QCoreApplication>
#include <QThread>

#include <map>

#include "library/dates/Dates.h"
#include "library/files/OutsidePrograms.h"
#include "library/net/FormBody.h"
#include "library/text/NumberPicture.h"
#include "library/text/TextWrap.h"
#include "messaging/sms/SmsWebForm.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace {

const QString kHint = QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요");

struct Component {
  const char* classKey;
  const char* file;
};
constexpr Component kComponents[] = {{"SMSCALL.SMSCALLMSG", "SMSCall.DLL"}, {"MMSCALL.MMSCALLMSG", "MMSCall.DLL"}};

QString Failed(const QString& reason) {
  return QStringLiteral("******** 전송실패: %1 ****************").arg(reason);
}

std::function<void()>& PauseHook() {
  static std::function<void()> p;
  return p;
}

void Pause() {
  if (PauseHook()) {
    PauseHook()();
    return;
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QThread::msleep(20);
}

QString ClockText() { return Clock::Now().toString(QStringLiteral("HH:mm:ss")); }

bool Register(const char* file) {
  return xRegisterDll(Paths::ProgramFolder() + QString::fromLatin1(file));
}

}  // namespace

std::array<QString, 3> xSuremSplitPhone(const QString& d) {
  if (d.startsWith(QStringLiteral("013"))) return {d.left(4), d.mid(4, 3), d.mid(7)};
  switch (d.size()) {
    case 11: return {d.left(3), d.mid(3, 4), d.mid(7, 4)};
    case 10: return {d.left(3), d.mid(3, 3), d.mid(6, 4)};
    case 9: return {d.left(2), d.mid(2, 3), d.mid(5, 4)};
    default: return {d.left(3), d.mid(3, 3), d.mid(6)};
  }
}

QStringList xSuremPieces(const QString& text) {
  QStringList pieces;
  QString rest = text;
  while (!rest.isEmpty()) {
    const SplitText cut = xSplitAtWidth(rest, 1, 88);
    if (cut.head.isEmpty() && cut.rest.size() >= rest.size()) {  // nothing fits: never loop
      pieces << rest;
      break;
    }
    if (!cut.head.isEmpty()) pieces << cut.head;
    rest = cut.rest;
  }
  return pieces;
}

QString xSuremLoginText(int status) {
  static const std::map<int, QString> lines = {
      {21, QStringLiteral("***** 로그인: Connent 실패 ***********")},
      {22, QStringLiteral("***** 로그인: 데이터 Send 실패 **********")},
      {23, QStringLiteral("***** 로그인: Ack Receive 실패 **********")},
      {40, QStringLiteral("***** 로그인: SMS 서버 이상 **********")},
      {41, QStringLiteral("***** 로그인: 아이디 미등록 사용자 **********")},
      {99, QStringLiteral("***** 로그인: 패스워드가 틀립니다 **********")},
  };
  const auto found = lines.find(status);
  return (found != lines.end() ? found->second : QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********")) + kHint;
}

QString xSuremSmsText(int status) {
  static const std::map<int, QString> reasons = {
      {11, QStringLiteral("전화번호이상")},        {21, QStringLiteral("Connect 실패")},
      {23, QStringLiteral("데이터 Send 실패")},    {40, QStringLiteral("Ack Receive 실패")},
      {67, QStringLiteral("잔액부족")},            {68, QStringLiteral("고객사 코드 이상")},
      {73, QStringLiteral("미등록회원")},          {77, QStringLiteral("메시지의 내용이 없음")},
      {78, QStringLiteral("전화번호에 문제가 있음")}, {80, QStringLiteral("이동통신사번호이상")},
      {82, QStringLiteral("700, 800 금지업체")},   {84, QStringLiteral("예약일자이상")},
      {85, QStringLiteral("호출 URL 이상")},       {99, QStringLiteral("데이타포맷오류")},
  };
  if (status == 1) return QStringLiteral("SMS 전송을 완료하였습니다.");
  const auto found = reasons.find(status);
  return found != reasons.end() ? Failed(found->second) : QStringLiteral("SMS 전송이 실패하였습니다.");
}

QString xSuremMmsText(int status) {
  static const std::map<int, QString> reasons = {
      {67, QStringLiteral("잔액에러")},      {69, QStringLiteral("알수없는 시스템에러")},
      {70, QStringLiteral("건수제한")},      {73, QStringLiteral("미등록 ID")},
      {78, QStringLiteral("파일경로오류")},  {79, QStringLiteral("파일열기오류")},
      {80, QStringLiteral("전화번호 이상")}, {84, QStringLiteral("미등록 컨텐츠 TYPE")},
      {85, QStringLiteral("미지원 파일존재")},
  };
  if (status == 1) return QStringLiteral("MMS 전송을 완료하였습니다.");
  const auto found = reasons.find(status);
  return found != reasons.end() ? Failed(found->second) : QStringLiteral("MMS 전송이 실패하였습니다 (%1)").arg(status);
}

void SuremProvider::SetPauseForTesting(std::function<void()> p) { PauseHook() = std::move(p); }

SuremSmsComponent& SuremProvider::Sms() {
  if (!sms_) sms_ = SmsComponentHost::Current()->NewSuremSms();
  return *sms_;
}

SuremMmsComponent& SuremProvider::Mms() {
  if (!mms_) mms_ = SmsComponentHost::Current()->NewSuremMms();
  return *mms_;
}

bool SuremProvider::CheckRegistration(const SmsPrompts& prompts) {
  for (const Component& c : kComponents) {
    if (SmsComponentHost::Current()->ClassValue(QString::fromLatin1(c.classKey)).trimmed().size() >= 10) continue;
    if (prompts.notify)
      prompts.notify(xSmsNotRegisteredText(QString::fromLatin1(c.file)));
    Register(c.file);
  }
  return true;
}

void SuremProvider::Reregister(const SmsPrompts& prompts) {
  for (const Component& c : kComponents) {
    const QString file = QString::fromLatin1(c.file);
    if (SmsComponentHost::Current()->ClassValue(QString::fromLatin1(c.classKey)).trimmed().size() > 10 &&
        !(prompts.ask &&
          prompts.ask(xSmsReregisterQuestion(file))))
      continue;
    Register(c.file);
  }
}

// The balance with its labels as SureM's window words them: the amount,
// the messages it pays and the price, each with the picture "###,###",
// which shows nothing for zero.
SmsBalance SuremProvider::LabelledBalance(qint64 cash, qint64 price) {
  SmsBalance b{cash, price};
  const QString picture = QStringLiteral("###,###");
  b.labelled = true;
  b.costText = xNumberPicture(static_cast<double>(cash), picture).trimmed();
  b.countText = xNumberPicture(price > 0 ? static_cast<double>(cash / price) : 0.0, picture).trimmed();
  b.priceText = xNumberPicture(static_cast<double>(price), picture).trimmed();
  return b;
}

SmsReply SuremProvider::Login(const SmsAccount& account, SmsBalance* balance) {
  account_ = account;
  QStringList texts;
  int cash = 0;
  int price = 0;
  const int status = Sms().Login(account.id, account.password, &texts, &cash, &price);
  if (status != 1) return SmsReply{false, status, xSuremLoginText(status)};
  loginCode_ = texts.value(0);
  balance_ = cash;
  unitPrice_ = price;
  if (balance) *balance = LabelledBalance(balance_, unitPrice_);
  return SmsReply{true, status, {}};
}

SmsReply SuremProvider::ReadBalance(SmsBalance* balance) {
  int cash = balance_;
  int price = unitPrice_;
  QString text;
  int n1 = 0;
  int n2 = 0;
  const int status = Sms().GetBalance(account_.id, account_.password, loginCode_, QStringLiteral("s"), &cash, &price,
                                      &text, &n1, &n2);
  if (status != 1) return SmsReply{false, status, QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오")};
  balance_ = cash;
  unitPrice_ = price;
  if (balance) *balance = LabelledBalance(balance_, unitPrice_);
  return SmsReply{true, status, {}};
}

int SuremProvider::SendSmsPieces(const SmsMessage& m) {
  const auto to = xSuremSplitPhone(m.recipient);
  const auto from = xSuremSplitPhone(m.sender);
  const QStringList pieces = xSuremPieces(m.text);
  if (pieces.isEmpty()) return 77;  // nothing to send is the service's "no content"
  int status = 0;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      const QString turn = ClockText();
      while (xTimeSpan(turn, ClockText()) <= QStringLiteral("00:00:01")) Pause();
    }
    status = Sms().SendSms(0, account_.id, account_.password, loginCode_, m.sender, to[0], to[1], to[2], m.name,
                           from[0], from[1], from[2], pieces[i], m.date, m.time, &balance_, &unitPrice_);
    // A refused piece ends the message: the rest would arrive without its
    // beginning, and the message is not sent.
    if (status != 1) break;
  }
  return status;
}

SmsReply SuremProvider::SendOne(const SmsMessage& m) {
  if (!m.mms) {
    const int status = SendSmsPieces(m);
    return SmsReply{status == 1, status, xSuremSmsText(status)};
  }
  const QString sequence = m.sequence > 0 ? QString::number(m.sequence).rightJustified(5, QLatin1Char(' '))
                                          : QStringLiteral("0");
  const int status = Mms().SendMms(sequence, QStringLiteral("D"), account_.id, loginCode_, m.recipient, m.sender,
                                   m.title, m.text, m.date + m.time, m.picture, 0, 0);
  return SmsReply{status == 1, status, xSuremMmsText(status)};
}

SmsReply SuremProvider::OpenPage(SmsPage page, const SmsAccount& account) {
  const QString folder = account.account == QStringLiteral("2") ? QStringLiteral("kestrova1") : QStringLiteral("kestrova");
  const QString user = QString::fromLatin1(net::PercentEncode(account.id));
  switch (page) {
    case SmsPage::TopUp:
      return xSmsOpenWebPage(SmsService::SureM, QStringLiteral("/client/%1/cash.asp?usercode=%2").arg(folder, user));
    case SmsPage::Results:
      return xSmsOpenWebPage(SmsService::SureM, QStringLiteral("/client/%1/result.asp?usercode=%2").arg(folder, user));
    case SmsPage::Manage:
    case SmsPage::Join: return xSmsOpenWebPage(SmsService::SureM, QStringLiteral("/main.asp"));
    case SmsPage::Help: xOpenHelp(QStringLiteral("smshelp"), QStringLiteral("u")); return SmsReply{true, 1, {}};
  }
  return SmsReply{true, 1, {}};
}

void xRegisterSuremProvider() {
  xRegisterSmsProvider(SmsService::SureM, [] { return std::make_unique<SuremProvider>(); });
}
