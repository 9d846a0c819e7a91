// The company windows this version does not offer yet say so when shown or
// asked to position, and report that nothing was done.
#include <gtest/gtest.h>

#include "../library/support/StandInCases.h"
#include "companies/TFormCorpMain.h"
#include "companies/TFormCorpRep.h"
#include "companies/TFormSGMain.h"
#include "library/ui/Message.h"

namespace {

class CompanyStandIn : public ::testing::TestWithParam<StandInCase> {};

TEST_P(CompanyStandIn, ShowingSaysNotAvailableAndStaysHidden) { ExpectStandIn(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Windows, CompanyStandIn,
    ::testing::Values(
        StandInCase{"FormCorpMain", [] { return new TFormCorpMain; }, "업체관리 기능은 아직 준비되지 않았습니다."},
        StandInCase{"FormCorpRep", [] { return new TFormCorpRep; }, "업체자료 관리대장 기능은 아직 준비되지 않았습니다."},
        StandInCase{"FormSGMain", [] { return new TFormSGMain; },
                    "구버전 세금계산서/거래명세서 기능은 아직 준비되지 않았습니다."}),
    StandInCaseName);

TEST(CorpMainStandIn, EntryPointsSayNotAvailable) {
  TFormCorpMain corp;
  MessageCapture capture;
  EXPECT_FALSE(corp.GoToCompany(nullptr, QStringLiteral("0212345678"), QStringLiteral("         7"), QString()));
  EXPECT_FALSE(corp.NewCompanyFromCall(QStringLiteral("0212345678"), QStringLiteral("S1")));
  EXPECT_EQ(capture.texts(), QStringList(2, QString::fromUtf8("업체관리 기능은 아직 준비되지 않았습니다.")));
}

}  // namespace
