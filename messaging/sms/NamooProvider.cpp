/*
 * Sends text messages through an installed component instead of web requests. CheckRegistration
 * has to run first: it looks for the DLL, has the class registered if needed and fills component_.
 * Without that, Login, ReadBalance, SendOne and the top-up and results pages answer with
 * UnavailableText. Login hands the account to the component, and later calls rely on it, as they
 * do not pass the account again. Failures carry the component's own code and text where it gives
 * them.
 */
#include "messaging/sms/NamooProvider.h"

#include <QLocale>

#include "library/files/OutsidePrograms.h"
#include "library/net/ServiceSettings.h"
#include "library/text/Cp949.h"
#include "messaging/sms/SmsPages.h"
#include "messaging/sms/SmsWebForm.h"
#include "messaging/sms/SmsWindowLogic.h"
#include "messaging/sms/SuremProvider.h"
#include "platform/Paths.h"

namespace {

const QString kFile = QStringLiteral("NamooSMSCOM.DLL");
const QString kClass = QStringLiteral("NamooSMSCOM.sms");
// The class counts as registered when its value, trimmed, is exactly this text.
const QString kRegistered = QStringLiteral("sms Class");

QString Thousands(qint64 n) { return QLocale(QLocale::English).toString(n); }

bool Register() { return xRegisterDll(Paths::ProgramFolder() + QStringLiteral("NamooSMSCOM.dll")); }

}  // namespace

QString xNamooReservation(const QString& date, const QString& time) {
  if (date.isEmpty() || date == QStringLiteral("00000000")) return {};
  // The seconds are dropped: a time of "093000" adds "0930".
  return date.left(8) + time.left(4);
}

// 80 bytes hold 40 Hangul syllables, at two bytes each.
QString xNamooMessage(const QString& text) { return Cp949::LeftBytes(text, 80); }

QString NamooProvider::UnavailableText() const {
  return QStringLiteral("프로그램이 설치된 폴더안에 \"NamooSMSCOM.DLL\" 파일이 있어야만 합니다.\r\r"
                        "프로그램이 설치된 경로가 한글로 되어있어도 안됩니다. 영문과 숫자로만 경로를 지정하십시오.");
}

bool NamooProvider::CheckRegistration(const SmsPrompts& prompts) {
  // Let go first, so that a check that fails leaves Available() false and not an old component in
  // use.
  component_.reset();
  if (!Paths::Exists(Paths::ProgramFolder() + kFile)) {
    if (prompts.tell) prompts.tell(UnavailableText());
    return false;
  }
  if (SmsComponentHost::Current()->ClassValue(kClass).trimmed() != kRegistered) {
    if (prompts.notify)
      prompts.notify(xSmsNotRegisteredText(QStringLiteral("NamooSMSCOM.dll")));
    // The result is not looked at: whether the component can be used is decided by what NewNamoo
    // returns.
    Register();
  }
  component_ = SmsComponentHost::Current()->NewNamoo();
  return component_ != nullptr;
}

void NamooProvider::Reregister(const SmsPrompts& prompts) {
  // The question is put only for a class already registered, and without an `ask` callback that
  // class is left alone. An unregistered one is registered without asking.
  if (SmsComponentHost::Current()->ClassValue(kClass).trimmed() == kRegistered &&
      !(prompts.ask &&
        prompts.ask(xSmsReregisterQuestion(QStringLiteral("NamooSMSCOM")))))
    return;
  Register();
}

SmsReply NamooProvider::Login(const SmsAccount& account, SmsBalance* balance) {
  if (!component_) return SmsReply{false, 0, UnavailableText()};
  if (!component_->Login(QString(), QString(), QString::fromLatin1(kNamooCompany), QString::fromLatin1(kNamooPartnerKey),
                         account.id, account.password))
    return SmsReply{false, component_->LastErrorCode(),
                    QStringLiteral("%1:%2\r\r인터넷에 정상적으로 연결되는지 확인하시고\r{ 환경정보-서버지정 }에서 문자서비스(SMS)의 "
                                   "아이디/패스워드를 확인하세요")
                        .arg(component_->LastErrorCode())
                        .arg(component_->LastErrorText())};
  // The login reads the balance at once; its failure is told, the login stands.
  SmsBalance b;
  // ReadBalance writes `b` only on success, so after a failed read the caller gets an empty
  // balance and the reason in the message of a successful reply.
  const SmsReply read = ReadBalance(&b);
  if (balance) *balance = b;
  return SmsReply{true, 1, read.ok ? QString() : read.message};
}

SmsReply NamooProvider::ReadBalance(SmsBalance* balance) {
  if (!component_) return SmsReply{false, 0, UnavailableText()};
  NamooBalance b;
  if (!component_->GetBalance(&b))
    return SmsReply{false, component_->LastErrorCode(),
                    QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오.\r\r") + component_->LastErrorText()};
  const int price = component_->GetPrice();
  const qint64 cash = b.CashAmount;
  const qint64 bonus = b.BonusAmount;
  if (balance) {
    balance->balance = cash + bonus;
    balance->unitPrice = price;
    balance->labelled = true;
    balance->costText = Thousands(cash + bonus);
    // With cash 1000, bonus 20 and price 18 the count is 1000 / 18 = 55 plus 20, so 75, while the
    // balance shown is 1020. The test keeps a price of 0 out of the division.
    balance->countText = Thousands(price > 0 ? cash / price + bonus : bonus);
    balance->priceText = Thousands(price);
  }
  return SmsReply{true, 1, {}};
}

SmsReply NamooProvider::SendOne(const SmsMessage& m) {
  if (!component_) return SmsReply{false, 0, UnavailableText()};
  // The telephones go as their parts joined again: the plain digits.
  const auto to = xSuremSplitPhone(m.recipient);
  const auto from = xSuremSplitPhone(m.sender);
  const QString recipient = to[0] + to[1] + to[2];
  const QString sender = from[0] + from[1] + from[2];
  // A sequence above 0 marks a member of a group, whose text is not cut here.
  const QString text = m.sequence > 0 ? m.text : xNamooMessage(m.text);
  std::optional<NamooSendResult> result;
  const bool accepted =
      component_->SendSms(xNamooReservation(m.date, m.time), recipient, sender, 0, text, 0, &result);
  if (accepted) {
    const QString web = net::ServicePeer(net::Service::Namoo, QStringLiteral("WEB")).host;
    return SmsReply{true, 1,
                    QStringLiteral("문자메시지 전송을 완료하였습니다.\r\r전송내역은 홈페이지(%1)에서 확인이 가능합니다").arg(web)};
  }
  // The component may refuse without giving a result; the reply then has code 0 and no text, so
  // the caller has to cope with an empty message.
  if (!result) return SmsReply{false, 0, {}};
  return SmsReply{false, result->code,
                  QStringLiteral("******** 전송실패: %1-%2 ****************").arg(result->code).arg(result->text)};
}

SmsReply NamooProvider::OpenPage(SmsPage page, const SmsAccount&) {
  switch (page) {
    case SmsPage::TopUp:
    case SmsPage::Results:
      // These two pages belong to the component and need it; the others open without it.
      if (!component_) return SmsReply{false, 0, UnavailableText()};
      if (page == SmsPage::TopUp)
        component_->ShowPayment(QStringLiteral("0000"));
      else
        component_->ShowResults(QStringLiteral("0000"));
      return SmsReply{true, 1, {}};
    case SmsPage::Manage:
    case SmsPage::Join: return xSmsOpenWebPage(SmsService::Namoo, QStringLiteral("/"));
    case SmsPage::Help: xOpenHelp(QStringLiteral("smshelp"), QStringLiteral("u")); return SmsReply{true, 1, {}};
  }
  return SmsReply{true, 1, {}};
}

QString NamooProvider::GroupSummary(const SmsGroupOutcome& outcome, int, bool skipDuplicates, int dupeCount) const {
  QString summary = xSmsGroupSummary(false, outcome.attempted, skipDuplicates, dupeCount, outcome.failures);
  // Swaps the first three characters of the shared sentence for this service's wording, so it
  // depends on how xSmsGroupSummary begins.
  return summary.replace(0, 3, QStringLiteral("문자메시지"));
}

void xRegisterNamooProvider() {
  xRegisterSmsProvider(SmsService::Namoo, [] { return std::make_unique<NamooProvider>(); });
}
