// The e-tax and cash-receipt windows this version does not offer yet say so
// when shown and report that nothing was done.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "etax/TFormSLECash.h"
#include "etax/TFormSLECashKT.h"
#include "etax/TFormSLTaxBaro.h"
#include "etax/TFormSLTaxMain.h"
#include "library/ui/Message.h"

namespace {

struct Case {
  const char* name;
  std::function<TStandInForm*()> make;
  const char* notice;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EtaxStandIn : public ::testing::TestWithParam<Case> {};

TEST_P(EtaxStandIn, ShowingSaysNotAvailableAndStaysHidden) {
  std::unique_ptr<TStandInForm> form(GetParam().make());
  EXPECT_EQ(form->objectName(), GetParam().name);
  MessageCapture capture;
  form->show();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->exec(), 0);
  EXPECT_EQ(capture.texts(), QStringList(2, QString::fromUtf8(GetParam().notice)));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EtaxStandIn,
    ::testing::Values(
        Case{"FormSLTaxMain", [] { return new TFormSLTaxMain; }, "전자세금계산서 기능은 아직 준비되지 않았습니다."},
        Case{"FormSLECash", [] { return new TFormSLECash; }, "현금영수증 기능은 아직 준비되지 않았습니다."},
        Case{"FormSLTaxBaro", [] { return new TFormSLTaxBaro; },
             "전자세금계산서 회원가입 및 전송 기능은 아직 준비되지 않았습니다."},
        Case{"FormSLECashKT", [] { return new TFormSLECashKT; },
             "현금영수증 가맹점등록 및 승인 기능은 아직 준비되지 않았습니다."}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
