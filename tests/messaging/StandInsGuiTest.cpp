// The messaging windows this version does not offer yet say so when shown
// and report that nothing was done.
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "library/ui/Message.h"
#include "messaging/TFormDMMake.h"
#include "messaging/TFormSLDM.h"
#include "messaging/TFormSLMailSend.h"
#include "messaging/TFormSLSmsHelp.h"
#include "messaging/TxSMS.h"

namespace {

struct Case {
  const char* name;
  std::function<TStandInForm*()> make;
  const char* notice;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MessagingStandIn : public ::testing::TestWithParam<Case> {};

TEST_P(MessagingStandIn, ShowingSaysNotAvailableAndStaysHidden) {
  std::unique_ptr<TStandInForm> form(GetParam().make());
  EXPECT_EQ(form->objectName(), GetParam().name);
  MessageCapture capture;
  form->show();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->exec(), 0);
  EXPECT_EQ(capture.texts(), QStringList(2, QString::fromUtf8(GetParam().notice)));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MessagingStandIn,
    ::testing::Values(
        Case{"FormSLMailSend", [] { return new TFormSLMailSend; }, "이메일 보내기 기능은 아직 준비되지 않았습니다."},
        Case{"FormSLDM", [] { return new TFormSLDM; }, "우편라벨(D.M) 인쇄 기능은 아직 준비되지 않았습니다."},
        Case{"FormDMMake", [] { return new TFormDMMake; }, "기념일현황 기능은 아직 준비되지 않았습니다."},
        Case{"FormSLSmsHelp", [] { return new TFormSLSmsHelp; },
             "문자메시지 회원가입 및 이용안내 기능은 아직 준비되지 않았습니다."}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TxSMSStandIn, SendAndProviderFormSayNotAvailable) {
  MessageCapture capture;
  TxSMS sms;
  sms.Mode = QStringLiteral("P");
  sms.Name = QStringLiteral("홍길동");
  sms.Phone = QStringLiteral("010-1234-5678");
  EXPECT_FALSE(sms.Send());
  sms.ShowProviderForm();
  EXPECT_EQ(capture.texts(), QStringList(2, QString::fromUtf8("문자 전송 기능이 아직 준비되지 않았습니다.")));
}

}  // namespace
