// The company windows this version does not offer yet say so when shown or
// asked to position, and report that nothing was done.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "companies/TFormCorpMain.h"
#include "companies/TFormCorpRep.h"
#include "companies/TFormSGMain.h"
#include "library/ui/Message.h"

namespace {

struct Case {
  const char* name;
  std::function<TStandInForm*()> make;
  const char* notice;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CompanyStandIn : public ::testing::TestWithParam<Case> {};

TEST_P(CompanyStandIn, ShowingSaysNotAvailableAndStaysHidden) {
  std::unique_ptr<TStandInForm> form(GetParam().make());
  EXPECT_EQ(form->objectName(), GetParam().name);
  MessageCapture capture;
  form->show();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->exec(), 0);
  EXPECT_EQ(capture.texts(), QStringList(2, QString::fromUtf8(GetParam().notice)));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CompanyStandIn,
    ::testing::Values(
        Case{"FormCorpMain", [] { return new TFormCorpMain; }, "업체관리 기능은 아직 준비되지 않았습니다."},
        Case{"FormCorpRep", [] { return new TFormCorpRep; }, "업체자료 관리대장 기능은 아직 준비되지 않았습니다."},
        Case{"FormSGMain", [] { return new TFormSGMain; },
             "구버전 세금계산서/거래명세서 기능은 아직 준비되지 않았습니다."}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CorpMainStandIn, EntryPointsSayNotAvailable) {
  TFormCorpMain corp;
  MessageCapture capture;
  EXPECT_FALSE(corp.GoToCompany(nullptr, QStringLiteral("0212345678"), QStringLiteral("         7"), QString()));
  EXPECT_FALSE(corp.NewCompanyFromCall(QStringLiteral("0212345678"), QStringLiteral("S1")));
  EXPECT_EQ(capture.texts(), QStringList(2, QString::fromUtf8("업체관리 기능은 아직 준비되지 않았습니다.")));
}

}  // namespace
