/*
 * Drives the report options dialogs as a user would and checks the widgets, the result fields and
 * the INI file. Show queues the test's steps, enters the modal loop and returns the dialog's
 * result. A TempProgramFolder comes first in each test because the dialogs read and write their
 * settings below it. Section picks the INI section and DefaultTitle the title for a section that
 * stores none, so both are set before Show.
 */
#include "customers/reports/TFormANPrtRSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempProgramFolder.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

// Runs the dialog; `act` works on it once it is shown.
int Show(ReportOptionsDialog& dialog, const std::function<void(ReportOptionsDialog&)>& act) {
  // Queued before exec(), which blocks: the zero timer fires once the dialog's own event loop
  // runs. Capturing by reference holds because exec() does not return until the dialog is closed.
  QTimer::singleShot(0, [&] {
    // Function keys reach a window that is active.
    EXPECT_TRUE(MakeActive(&dialog));
    act(dialog);
    // A dialog still open after the test's steps is closed, so a failed step
    // cannot hang the run.
    if (dialog.isVisible()) dialog.done(-1);
  });
  return dialog.exec();
}

}  // namespace

TEST(TFormANPrtRSet, ShowsTheStoredOptionsAndStoresTheChoice) {
  TempProgramFolder home;
  // RFORM and RNOSCOPE are left out on purpose to show their defaults: the form is chosen and the
  // box is not ticked.
  home.write("LOG/ANPrtRSet.INI", U8("[ANGuestRep4]\nRTITLEOK=Y\nRTITLE=우리 고객 대장\nRNOLINE=Y\n"));
  TFormANPrtRSet dialog;
  dialog.Section = "ANGuestRep4";
  dialog.DefaultTitle = U8("고 객 관 리 대 장");
  const int result = Show(dialog, [](ReportOptionsDialog& d) {
    EXPECT_EQ(d.windowTitle(), U8(" 보고서 환경설정"));
    EXPECT_TRUE(d.findChild<QRadioButton*>("RadioButtonForm")->isChecked());
    EXPECT_TRUE(d.findChild<QCheckBox*>("CheckBoxTitle")->isChecked());
    EXPECT_EQ(d.findChild<QLineEdit*>("EditTitle")->text(), U8("우리 고객 대장"));
    EXPECT_FALSE(d.findChild<QCheckBox*>("CheckBoxNoScope")->isChecked());
    EXPECT_TRUE(d.findChild<QCheckBox*>("CheckBoxNoLine")->isChecked());
    // The two boxes are changed in opposite directions, so the file must receive both a new "Y"
    // and an "N" over a stored "Y".
    d.findChild<QCheckBox*>("CheckBoxNoScope")->setChecked(true);
    d.findChild<QCheckBox*>("CheckBoxNoLine")->setChecked(false);
    QTest::keyClick(&d, Qt::Key_F12);
  });
  EXPECT_EQ(result, ModalResult::Ok);
  EXPECT_EQ(dialog.TemplateName, "ANPRT#R0");
  EXPECT_EQ(dialog.TitleOK, "Y");
  EXPECT_EQ(dialog.TitleText, U8("우리 고객 대장"));
  EXPECT_EQ(dialog.NoScope, "Y");
  EXPECT_EQ(dialog.NoLine, "N");
  const IniFile ini(xLocalSettingsFile("ANPrtRSet.INI"));
  EXPECT_EQ(ini.readString("ANGuestRep4", "RFORM"), "0");
  EXPECT_EQ(ini.readString("ANGuestRep4", "RNOSCOPE"), "Y");
  EXPECT_EQ(ini.readString("ANGuestRep4", "RNOLINE"), "N");
}

TEST(TFormANPrtRSet, DefaultsOfAFirstRunAndCancelStoresNothing) {
  TempProgramFolder home;
  // The sibling dialog, with its own form ANPRT#M0 and its own file ANPrtMSet.INI, works through
  // the same ReportOptionsDialog widgets.
  TFormANPrtMSet dialog;
  dialog.Section = "ANMisuX3";
  dialog.DefaultTitle = U8("미 수 고 객 명 단");
  const int result = Show(dialog, [](ReportOptionsDialog& d) {
    EXPECT_TRUE(d.findChild<QRadioButton*>("RadioButtonForm")->text().endsWith("( ANPRT#M0 )"));
    EXPECT_TRUE(d.findChild<QRadioButton*>("RadioButtonForm")->isChecked());
    // The default title is filled in even though the title box is not ticked.
    EXPECT_EQ(d.findChild<QLineEdit*>("EditTitle")->text(), U8("미 수 고 객 명 단"));
    for (const char* box : {"CheckBoxTitle", "CheckBoxNoScope", "CheckBoxNoLine"})
      EXPECT_FALSE(d.findChild<QCheckBox*>(box)->isChecked()) << box;
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(result, ModalResult::Cancel);
  EXPECT_TRUE(IniFile(xLocalSettingsFile("ANPrtMSet.INI")).keys("ANMisuX3").isEmpty());
}

TEST(TFormANPrtRSet, AFormNotChosenIsAskedFor) {
  TempProgramFolder home;
  // RFORM=3 matches no form on offer, so the dialog opens with none chosen.
  home.write("LOG/ANPrtRSet.INI", "[ANGuestRep4]\nRFORM=3\n");
  MessageCapture messages;
  TFormANPrtRSet dialog;
  dialog.Section = "ANGuestRep4";
  const int result = Show(dialog, [&](ReportOptionsDialog& d) {
    auto* form = d.findChild<QRadioButton*>("RadioButtonForm");
    EXPECT_FALSE(form->isChecked());
    d.findChild<QPushButton*>("BitBtnOk")->click();
    // The refused OK must leave the dialog open; the same run then chooses the form and presses OK
    // again, which stores "0" over the 3.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{U8("보고서에 사용할 양식을 선택하십시오.")});
    form->click();
    d.findChild<QPushButton*>("BitBtnOk")->click();
  });
  EXPECT_EQ(result, ModalResult::Ok);
  EXPECT_EQ(dialog.TemplateName, "ANPRT#R0");
  EXPECT_EQ(IniFile(xLocalSettingsFile("ANPrtRSet.INI")).readString("ANGuestRep4", "RFORM"), "0");
}
