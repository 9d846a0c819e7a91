#include "messaging/sms/SmsProvider.h"

#include <map>

namespace {

std::map<SmsService, SmsProviderMaker>& makers() {
  static std::map<SmsService, SmsProviderMaker> m;
  return m;
}

SmsProviderCapture*& activeCapture() {
  static SmsProviderCapture* capture = nullptr;
  return capture;
}

// The provider a capture hands out: records, then answers as scripted.
class ScriptedSmsProvider : public SmsProvider {
 public:
  ScriptedSmsProvider(SmsProviderCapture& capture, SmsService service) : capture_(capture), service_(service) {}
  SmsService Service() const override { return service_; }
  bool Available() const override { return true; }

  SmsReply Login(const SmsAccount& account, SmsBalance* balance) override {
    SmsProviderCapture::Call c = call(QStringLiteral("Login"));
    c.account = account;
    capture_.Record(std::move(c));
    if (capture_.loginReply.ok && balance) *balance = capture_.balance;
    return capture_.loginReply;
  }
  SmsReply ReadBalance(SmsBalance* balance) override {
    capture_.Record(call(QStringLiteral("ReadBalance")));
    if (capture_.balanceReply.ok && balance) *balance = capture_.balance;
    return capture_.balanceReply;
  }
  SmsReply SendOne(const SmsMessage& message) override {
    SmsProviderCapture::Call c = call(QStringLiteral("SendOne"));
    c.message = message;
    capture_.Record(std::move(c));
    if (capture_.failingRecipients.contains(message.recipient)) return SmsReply{false, 99, QStringLiteral("실패")};
    return capture_.sendReply;
  }
  SmsGroupOutcome SendGroup(const std::vector<SmsMessage>& messages,
                            const std::function<bool(int number)>& step) override {
    SmsProviderCapture::Call c = call(QStringLiteral("SendGroup"));
    SmsGroupOutcome out;
    for (const SmsMessage& m : messages) {
      if (step && !step(out.attempted + 1)) {
        out.cancelled = true;
        break;
      }
      c.group.push_back(m);
      ++out.attempted;
      if (!capture_.sendReply.ok || capture_.failingRecipients.contains(m.recipient)) ++out.failures;
    }
    out.last = capture_.sendReply;
    capture_.Record(std::move(c));
    return out;
  }
  SmsReply OpenPage(SmsPage page, const SmsAccount& account) override {
    SmsProviderCapture::Call c = call(QStringLiteral("OpenPage"));
    c.page = page;
    c.account = account;
    capture_.Record(std::move(c));
    return SmsReply{true, 1, {}};
  }

 private:
  SmsProviderCapture::Call call(const QString& what) const {
    SmsProviderCapture::Call c;
    c.service = service_;
    c.what = what;
    return c;
  }
  SmsProviderCapture& capture_;
  SmsService service_;
};

}  // namespace

QString xSmsServiceName(SmsService service) {
  switch (service) {
    case SmsService::SureM: return QStringLiteral("슈어엠");
    case SmsService::Namoo: return QStringLiteral("나무넷");
    case SmsService::MSoft: return QStringLiteral("엠소프트");
    case SmsService::Munjane: return QStringLiteral("문자네");
  }
  return {};
}

QString xSmsNotAvailableText(SmsService service) {
  return QStringLiteral("%1 문자 전송 기능은 아직 준비되지 않았습니다.\r\r보낸 문자는 없습니다.").arg(xSmsServiceName(service));
}

SmsGroupOutcome SmsProvider::SendGroup(const std::vector<SmsMessage>& messages,
                                       const std::function<bool(int number)>& step) {
  SmsGroupOutcome out;
  for (const SmsMessage& m : messages) {
    if (step && !step(out.attempted + 1)) {
      out.cancelled = true;
      break;
    }
    ++out.attempted;
    out.last = SendOne(m);
    if (out.last.unknown) ++out.unknown;
    else if (!out.last.ok) ++out.failures;
  }
  return out;
}

SmsReply SmsStandInProvider::Refusal() const { return SmsReply{false, 0, xSmsNotAvailableText(service_)}; }
SmsReply SmsStandInProvider::Login(const SmsAccount&, SmsBalance*) { return Refusal(); }
SmsReply SmsStandInProvider::ReadBalance(SmsBalance*) { return Refusal(); }
SmsReply SmsStandInProvider::SendOne(const SmsMessage&) { return Refusal(); }
SmsGroupOutcome SmsStandInProvider::SendGroup(const std::vector<SmsMessage>&, const std::function<bool(int)>&) {
  SmsGroupOutcome out;
  out.last = Refusal();
  return out;
}
SmsReply SmsStandInProvider::OpenPage(SmsPage, const SmsAccount&) { return Refusal(); }

std::unique_ptr<SmsProvider> xNewSmsProvider(SmsService service) {
  if (SmsProviderCapture* capture = activeCapture()) return capture->NewProvider(service);
  const auto found = makers().find(service);
  if (found != makers().end() && found->second) return found->second();
  return std::make_unique<SmsStandInProvider>(service);
}

void xRegisterSmsProvider(SmsService service, SmsProviderMaker maker) { makers()[service] = std::move(maker); }

SmsProviderCapture::SmsProviderCapture() : previous_(activeCapture()) { activeCapture() = this; }
SmsProviderCapture::~SmsProviderCapture() { activeCapture() = previous_; }
SmsProviderCapture* SmsProviderCapture::active() { return activeCapture(); }

std::unique_ptr<SmsProvider> SmsProviderCapture::NewProvider(SmsService service) {
  return std::make_unique<ScriptedSmsProvider>(*this, service);
}

QStringList SmsProviderCapture::whats() const {
  QStringList out;
  for (const Call& c : calls_) out << c.what;
  return out;
}

std::vector<SmsMessage> SmsProviderCapture::sent() const {
  std::vector<SmsMessage> out;
  for (const Call& c : calls_) {
    if (c.what == QStringLiteral("SendOne")) out.push_back(c.message);
    out.insert(out.end(), c.group.begin(), c.group.end());
  }
  return out;
}
