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

QString xSmsNotRegisteredText(const QString& file) {
  return file + QStringLiteral(" 이 레지스터에 등록되어있지 않습니다.\r확인버튼을 누르면 레지스터 등록작업을 수행합니다.");
}

QString xSmsReregisterQuestion(const QString& name) {
  return name + QStringLiteral(" - 레지스터에 이미 등록되어있습니다.\r\r클라스가 등록되어있지 않습니다. 라는 오류가 나타난 경우라면\r"
                               "[ 예/Yes ]를 선택하여 등록작업을 다시 하십시오.\r클라스와 관련된 오류가 아니라면 이 작업을 다시 할 필요가\r"
                               "없으며 고객지원실로 문의바랍니다.\r\r위의 내용을 무시하고 레지스터 등록작업을 다시 하시겠습니까 ?");
}
