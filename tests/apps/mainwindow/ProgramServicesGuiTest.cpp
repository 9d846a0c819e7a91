// What Orvane installs at start: the main window paints its menu and tool
// bar in this PC's screen colour, and the shell's services are in place.
#include "apps/orvane/mainwindow/ProgramServices.h"

#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "apps/orvane/mainwindow/FormMainAN.h"
#include "library/dates/Dates.h"
#include "library/report/ReportRun.h"
#include "library/sheet/SheetProgress.h"
#include "library/ui/Message.h"
#include "library/ui/WindowState.h"

namespace {

class ProgramServices : public ::testing::Test {
 protected:
  void TearDown() override {
    TFormMainAN::SetColorReader({});
    xSetDatePicker({});
    SetSheetProgressFactory({});
    ReportViewers::SetSpreadsheetExport({});
  }
  TempProgramFolder home;
  MessageCapture messages;
};

}  // namespace

TEST_F(ProgramServices, MainWindowTakesTheScreenColourOfThisPc) {
  const QColor user(0x20, 0x80, 0xC0);
  home.write("LOG/SLCOLOR.INI", QStringLiteral("[COLOR]\nColorMode=3\nColorUser=%1\n").arg(xColorToInt(user)));
  InstallOrvaneServices();
  TFormMainAN window;
  window.show();
  EXPECT_EQ(window.menuBar()->palette().color(QPalette::Window), user);
  EXPECT_EQ(window.findChild<QToolBar*>("ToolBarMain")->palette().color(QPalette::Window), user);

  home.write("LOG/SLCOLOR.INI", QStringLiteral("[COLOR]\nColorMode=1\n"));
  window.ApplySettings();
  EXPECT_EQ(window.menuBar()->palette().color(QPalette::Window), xColorFromInt(kFixedGreyColor));
}
