// The statement's range dialog (all dates, a content from the pick list,
// the blank that selects every content, a remark) and its settings dialog
// (the template opened for editing, the settings written on "저장[F12]").
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "companies/ledger/TFormSLLstSet.h"
#include "companies/ledger/TFormSLScope01.h"
#include "companies/ledger/logic/LedgerPrint.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/IniFile.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"

namespace {

TEST(TFormSLScope01, AllDatesWithAContentFromTheListAndARemark) {
  TempDataFolder folder;
  PickListCapture picks;
  picks.answerNext(true, QStringLiteral("안경테 수리"));
  TFormSLScope01 scope;
  scope.show();
  EXPECT_EQ(scope.windowTitle(), " 범위설정");
  scope.findChild<QRadioButton*>("RadioButton4")->click();
  scope.findChild<QPushButton*>("BitBtnTable")->click();
  EXPECT_EQ(picks.codes(), QStringList{"SLLST03"});
  scope.findChild<TxEdit*>("xEditLst09")->setText("A4");
  scope.findChild<QPushButton*>("BitBtnOK")->click();
  EXPECT_EQ(scope.ScopeKind, 4);
  EXPECT_EQ(scope.Content, QStringLiteral("안경테 수리"));
  EXPECT_EQ(scope.Remark, "A4");

  // Shown again: everything starts afresh; "공 백" selects every content.
  scope.show();
  EXPECT_EQ(scope.ScopeKind, 0);
  scope.findChild<QPushButton*>("BitBtnSpace")->click();
  scope.findChild<QRadioButton*>("RadioButton3")->click();
  scope.findChild<QPushButton*>("BitBtnOK")->click();
  EXPECT_EQ(scope.ScopeKind, 3);
  EXPECT_EQ(scope.Content, " ");
  EXPECT_FALSE(LedgerPrint::Filter("         1C", {3, scope.FromDate, scope.ToDate, scope.Content, scope.Remark})
                   .contains("SLLST03"));
}

TEST(TFormSLScope01, TheContentTakesTenTypedBytesAndAPickedContentWhole) {
  TempDataFolder folder;
  PickListCapture picks;
  TFormSLScope01 scope;
  scope.show();
  ASSERT_TRUE(MakeActive(&scope));
  auto* content = scope.findChild<TxEdit*>("xEditLst03");
  content->setFocus();
  QTest::keyClicks(content, "ABCDEFGHIJKL");
  EXPECT_EQ(content->text(), "ABCDEFGHIJ");
  // A content of the list longer than what may be typed is kept whole, so
  // that the print, which compares the whole content, still finds it.
  const QString picked = QStringLiteral("정기 점검 및 부품 교체 수리");
  content->clear();
  picks.answerNext(true, picked);
  scope.findChild<QPushButton*>("BitBtnTable")->click();
  scope.findChild<QRadioButton*>("RadioButton4")->click();
  scope.findChild<QPushButton*>("BitBtnOK")->click();
  EXPECT_EQ(scope.Content, picked);
  EXPECT_TRUE(LedgerPrint::Filter("         1C", {4, scope.FromDate, scope.ToDate, scope.Content, scope.Remark})
                  .contains(picked));
}

TEST(TFormSLLstSet, ShowsTheSettingsOpensTheTemplateAndSavesOnF12) {
  TempDataFolder folder;
  LauncherCapture launcher;
  TFormSLLstSet set;
  set.show();
  ASSERT_TRUE(MakeActive(&set));
  auto* forms = set.findChild<QListWidget*>("ListBoxForm");
  ASSERT_EQ(forms->count(), 5);
  EXPECT_EQ(forms->currentRow(), 0);
  EXPECT_EQ(set.findChild<TxEdit*>("xEditGLINE")->text(), "_");
  EXPECT_FALSE(set.findChild<QCheckBox*>("CheckBoxGLINE")->isChecked());

  forms->setCurrentRow(2);
  set.findChild<QPushButton*>("SpeedButtonChangeG")->click();
  ASSERT_EQ(launcher.requests().size(), 1);
  const QString opened = launcher.requests()[0].url.isLocalFile() ? launcher.requests()[0].url.toLocalFile()
                                                                  : launcher.requests()[0].args.value(0);
  EXPECT_TRUE(opened.endsWith("SLPRT#R2.txt", Qt::CaseInsensitive)) << opened.toStdString();

  set.findChild<TxEdit*>("xEditGLINE")->setText(QStringLiteral("이상과 같이 거래하였습니다."));
  set.findChild<QCheckBox*>("CheckBoxGLINE")->setChecked(true);
  QTest::keyClick(&set, Qt::Key_F12);
  EXPECT_EQ(set.result(), 1);
  const LedgerPrint::Settings s = LedgerPrint::ReadSettings();
  EXPECT_EQ(s.form, 2);
  EXPECT_TRUE(s.closingLineOn);
  EXPECT_EQ(s.closingLine, QStringLiteral("이상과 같이 거래하였습니다."));
}

}  // namespace
