// The check every folder runs over the windows it does not offer yet: each
// case names a window's object name, makes the window and gives the notice
// it must show. Showing it, modeless or modal, shows the notice once each
// time, the window stays hidden and the modal show returns 0.
//
// A folder's test declares its own suite over these cases:
//   class ToolStandIn : public ::testing::TestWithParam<StandInCase> {};
//   TEST_P(ToolStandIn, ShowingSaysNotAvailableAndStaysHidden) { ExpectStandIn(GetParam()); }
//   INSTANTIATE_TEST_SUITE_P(Windows, ToolStandIn, ::testing::Values(...), StandInCaseName);
//
// Tests of other folders include it as "../library/support/StandInCases.h".
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "library/ui/Message.h"
#include "library/ui/StandInForm.h"

struct StandInCase {
  const char* name;
  std::function<TStandInForm*()> make;
  const char* notice;
};

inline void PrintTo(const StandInCase& c, std::ostream* os) { *os << c.name; }

inline std::string StandInCaseName(const ::testing::TestParamInfo<StandInCase>& info) { return info.param.name; }

inline void ExpectStandIn(const StandInCase& c) {
  std::unique_ptr<TStandInForm> form(c.make());
  EXPECT_EQ(form->objectName(), c.name);
  MessageCapture capture;
  form->show();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->exec(), 0);
  EXPECT_EQ(capture.texts(), QStringList(2, QString::fromUtf8(c.notice)));
}
