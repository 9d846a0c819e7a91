// What a program gets from InstallShellServices(): the calendar behind
// xPickDate, the shell's progress window behind the spreadsheet loops and
// the spreadsheet export window after a report printed to a spreadsheet.
#include "shell/ShellServices.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "../library/support/TempProgramFolder.h"
#include "library/dates/Dates.h"
#include "library/report/ReportRun.h"
#include "library/sheet/SheetProgress.h"
#include "library/ui/Message.h"

namespace {

// Runs `step` on the modal window that the next call opens; a window left
// open is closed after a while so that a failing test cannot hang.
void WhenModal(std::function<void(QDialog*)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QPointer<QDialog> guard(dialog);
    QTimer::singleShot(5000, [guard] {
      if (guard && guard->isVisible()) {
        ADD_FAILURE() << "the window stayed open";
        guard->reject();
      }
    });
    step(dialog);
  });
}

class ShellServices : public ::testing::Test {
 protected:
  void SetUp() override { InstallShellServices(); }
  void TearDown() override {
    xSetDatePicker({});
    SetSheetProgressFactory({});
    ReportViewers::SetSpreadsheetExport({});
  }
  TempProgramFolder home;
  MessageCapture messages;
};

}  // namespace

TEST_F(ShellServices, PickDateShowsTheCalendar) {
  QString shown;
  WhenModal([&shown](QDialog* d) {
    shown = d->objectName();
    d->reject();
  });
  QString date;
  EXPECT_FALSE(xPickDate(date));
  EXPECT_EQ(shown, "FormSLCalendar");
  EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ShellServices, SpreadsheetLoopsShowTheShellProgressWindow) {
  std::unique_ptr<SheetProgress> progress = CreateSheetProgress(true);
  bool shown = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    shown = shown || (w->objectName() == "FormProgressTerm" && w->isVisible());
  EXPECT_TRUE(shown);
}

TEST_F(ShellServices, ReportToASpreadsheetOpensTheExportWindow) {
  QString shown;
  WhenModal([&shown](QDialog* d) {
    shown = d->objectName();
    d->reject();
  });
  ReportViewers::ShowSpreadsheetExport(QStringLiteral("고객관리대장"), home.file("DOC/VORNIK.TXT"));
  EXPECT_EQ(shown, "FormDBF2Excel");
  for (const QString& m : messages.texts()) EXPECT_FALSE(m.contains(QStringLiteral("사용할 수 없"))) << m.toStdString();
}
