#include "messaging/sms/SmsComponents.h"

namespace {

class UnreachableSuremSms : public SuremSmsComponent {
 public:
  int Login(const QString&, const QString&, QStringList*, int*, int*) override { return kSuremUnreachable; }
  int GetBalance(const QString&, const QString&, const QString&, const QString&, int*, int*, QString*, int*,
                 int*) override {
    return kSuremUnreachable;
  }
  int SendSms(int, const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
              const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
              const QString&, const QString&, int*, int*) override {
    return kSuremUnreachable;
  }
};

class UnreachableSuremMms : public SuremMmsComponent {
 public:
  int SendMms(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
              const QString&, const QString&, const QString&, const QString&, int, int) override {
    return kSuremUnreachable;
  }
};

class UnreachableNamoo : public NamooComponent {
 public:
  bool Login(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&) override {
    return false;
  }
  bool SendSms(const QString&, const QString&, const QString&, int, const QString&, int,
               std::optional<NamooSendResult>* result) override {
    if (result) *result = NamooSendResult{kNamooUnreachable, LastErrorText()};
    return false;
  }
  bool GetBalance(NamooBalance*) override { return false; }
  int LastErrorCode() override { return kNamooUnreachable; }
  QString LastErrorText() override { return xSmsComponentUnreachableText(QStringLiteral("NamooSMSCOM.DLL")); }
  int GetPrice() override { return 0; }
  void ShowResults(const QString&) override {}
  void ShowPayment(const QString&) override {}
};

class ShippedHost : public SmsComponentHost {
 public:
  QString ClassValue(const QString&) override { return {}; }
  std::unique_ptr<SuremSmsComponent> NewSuremSms() override { return std::make_unique<UnreachableSuremSms>(); }
  std::unique_ptr<SuremMmsComponent> NewSuremMms() override { return std::make_unique<UnreachableSuremMms>(); }
  std::unique_ptr<NamooComponent> NewNamoo() override { return std::make_unique<UnreachableNamoo>(); }
};

SmsComponentHost*& testHost() {
  static SmsComponentHost* host = nullptr;
  return host;
}

}  // namespace

SmsComponentHost* SmsComponentHost::Current() {
  static ShippedHost shipped;
  return testHost() ? testHost() : &shipped;
}

void SmsComponentHost::SetCurrentForTesting(SmsComponentHost* host) { testHost() = host; }

QString xSmsComponentUnreachableText(const QString& fileName) {
  return QStringLiteral("%1 구성요소에 연결할 수 없습니다 (Windows 전용 구성요소라서 이 컴퓨터에서는 동작하지 않습니다)").arg(fileName);
}
