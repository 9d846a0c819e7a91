// The company windows this version does not offer yet say so when shown or
// asked to position, and report that nothing was done.
#include <gtest/gtest.h>

#include "../library/support/StandInCases.h"
#include "companies/TFormCorpRep.h"

namespace {

class CompanyStandIn : public ::testing::TestWithParam<StandInCase> {};

TEST_P(CompanyStandIn, ShowingSaysNotAvailableAndStaysHidden) { ExpectStandIn(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Windows, CompanyStandIn,
    ::testing::Values(
        StandInCase{"FormCorpRep", [] { return new TFormCorpRep; }, "업체자료 관리대장 기능은 아직 준비되지 않았습니다."}),
    StandInCaseName);

}  // namespace
