// The office-tool windows this version does not offer yet say so when shown
// and report that nothing was done.
#include <gtest/gtest.h>

#include "../library/support/StandInCases.h"
#include "library/ui/Message.h"
#include "tools/TFormSLModelMain.h"

namespace {

class ToolStandIn : public ::testing::TestWithParam<StandInCase> {};

TEST_P(ToolStandIn, ShowingSaysNotAvailableAndStaysHidden) { ExpectStandIn(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Windows, ToolStandIn,
    ::testing::Values(
        StandInCase{"FormSLModelMain", [] { return new TFormSLModelMain; }, "일련번호 기능은 아직 준비되지 않았습니다."}),
    StandInCaseName);

}  // namespace
