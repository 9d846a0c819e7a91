// The cash-receipt windows this version does not offer yet say so
// when shown and report that nothing was done.
#include <gtest/gtest.h>

#include "../library/support/StandInCases.h"
#include "etax/TFormSLECashPrint.h"
#include "etax/TFormSLECashSet.h"
#include "etax/TFormSLECashKT.h"
#include "library/ui/Message.h"

namespace {

class EtaxStandIn : public ::testing::TestWithParam<StandInCase> {};

TEST_P(EtaxStandIn, ShowingSaysNotAvailableAndStaysHidden) { ExpectStandIn(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Windows, EtaxStandIn,
    ::testing::Values(
        StandInCase{"FormSLECashKT", [] { return new TFormSLECashKT; },
                    "현금영수증 가맹점등록 및 승인 기능은 아직 준비되지 않았습니다."},
        StandInCase{"FormSLECashPrint", [] { return new TFormSLECashPrint; },
                    "현금영수증 인쇄 기능은 아직 준비되지 않았습니다."},
        StandInCase{"FormSLECashSet", [] { return new TFormSLECashSet; },
                    "현금영수증 인쇄 설정 기능은 아직 준비되지 않았습니다."}),
    StandInCaseName);

}  // namespace
