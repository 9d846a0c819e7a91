// The settings window: nine tabs filled from the files, the switches that
// exclude each other, save writes everything, cancel writes nothing at
// all, the password keys and the line-name dialog.
#include "callerid/TFormSLCallerSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../library/support/TempProgramFolder.h"
#include "library/settings/IniFile.h"

namespace {

// Returns the whole content, or "(none)" if the file cannot be opened, so that a missing file and
// an empty one compare as different.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

TEST(TFormSLCallerSet, NineTabsFilledWithTheDefaults) {
  // The folder has to stand before the form, which fills itself from the files while it is built.
  // There are none here, so the values below are the defaults.
  TempProgramFolder program;
  TFormSLCallerSet form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral(" 환경설정"));
  ASSERT_EQ(form.Tabs()->count(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(form.Tabs()->tabText(i), TFormSLCallerSet::TabCaptions()[i]);
  EXPECT_EQ(form.Tabs()->currentIndex(), 0);
  EXPECT_TRUE(form.findChild<QRadioButton*>("RadioButtonCIDIS7")->isChecked());
  EXPECT_TRUE(form.findChild<QCheckBox*>("CheckBoxSPMON")->isChecked());
  EXPECT_FALSE(form.findChild<QCheckBox*>("CheckBoxCIDP1")->isChecked());
  EXPECT_EQ(form.findChild<QLineEdit*>("EditCIDN23")->text(), QStringLiteral("회선2x3"));
  EXPECT_EQ(form.findChild<QLineEdit*>("EditMYCALL")->text(), "010-");
  EXPECT_TRUE(form.findChild<QRadioButton*>("RadioButtonSCRIS1")->isChecked());
  EXPECT_TRUE(form.findChild<QRadioButton*>("RadioButtonLINIS11")->isChecked());
  EXPECT_EQ(form.findChild<QLineEdit*>("EditFLDNA")->maxLength(), 8);
  EXPECT_EQ(form.findChild<QComboBox*>("ComboBoxLGCenLine")->count(), 9);
  EXPECT_NE(form.findChild<QCheckBox*>("CheckBoxLGCenU09"), nullptr);
  EXPECT_EQ(form.findChild<QLineEdit*>("EditKTUserID")->text(), "_");
  EXPECT_FALSE(QFileInfo::exists(program.file("LOG/SLCALLER.INI")));  // showing writes nothing
}

TEST(TFormSLCallerSet, SwitchesThatExcludeEachOther) {
  TempProgramFolder program;
  TFormSLCallerSet form;
  auto* top = form.findChild<QCheckBox*>("CheckBoxTOPON");
  auto* scr = form.findChild<QCheckBox*>("CheckBoxSCRON");
  auto* big = form.findChild<QCheckBox*>("CheckBoxBIGON");
  auto* out = form.findChild<QCheckBox*>("CheckBoxOKCALL");
  // On from the start, so the first tick of TOPON has something to switch off.
  ASSERT_TRUE(scr->isChecked());
  top->setChecked(true);
  EXPECT_FALSE(scr->isChecked());
  scr->setChecked(true);
  EXPECT_FALSE(top->isChecked());
  big->setChecked(true);
  out->setChecked(true);
  EXPECT_FALSE(big->isChecked());
  big->setChecked(true);  // the other way round is allowed
  EXPECT_TRUE(out->isChecked());
}

TEST(TFormSLCallerSet, SaveWritesSettingsAndAccounts) {
  TempProgramFolder program;
  program.write("LOG/SLCALLER.INI", "[SET]\nCIDIS=4\nSCRIS=2\nLINIS=06\n");
  program.write("LOG/SLUSER.INI", "[SERVER]\nServerName=D:\\DATA\n");
  TFormSLCallerSet form;
  EXPECT_TRUE(form.findChild<QRadioButton*>("RadioButtonCIDIS4")->isChecked());
  EXPECT_TRUE(form.findChild<QRadioButton*>("RadioButtonSCRIS2")->isChecked());
  EXPECT_TRUE(form.findChild<QRadioButton*>("RadioButtonLINIS06")->isChecked());
  // Radio buttons of one group exclude each other, so picking 9 also clears the 4 read from the
  // file.
  form.findChild<QRadioButton*>("RadioButtonCIDIS9")->setChecked(true);
  form.findChild<QCheckBox*>("CheckBoxCIDP3")->setChecked(true);
  form.findChild<QLineEdit*>("EditCIDN31")->setText(QStringLiteral("계산대"));
  form.findChild<QCheckBox*>("CheckBoxNOBAL")->setChecked(true);
  form.findChild<QLineEdit*>("EditKTUserID")->setText("shop01");
  form.findChild<QLineEdit*>("EditLGCenPW02")->setText("pw2");
  form.findChild<QComboBox*>("ComboBoxLGCenFW02")->setCurrentIndex(2);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // F12 saves and closes with result 1. The key is sent only once the window is exposed.
  QTest::keyClick(&form, Qt::Key_F12);
  EXPECT_EQ(form.result(), 1);

  const CallerSet set = CallerSet::Read();
  EXPECT_EQ(set.text("CIDIS"), "9");
  EXPECT_TRUE(set.on("CIDP3"));
  EXPECT_EQ(set.portLineName(3, 1), QStringLiteral("계산대"));
  EXPECT_TRUE(set.on("NOBAL"));
  // SCRIS and LINIS were read from the file and not touched, and they have to come back unchanged,
  // because the save writes every setting and not just the edited ones.
  EXPECT_EQ(set.text("SCRIS"), "2");
  EXPECT_EQ(set.text("LINIS"), "06");
  IniFile ini(program.file("LOG/SLCALLER.INI"));
  EXPECT_TRUE(ini.keys("SET").contains("DDDNo"));  // the window's own spelling
  const CallerAccounts a = CallerAccounts::Read();
  EXPECT_EQ(a.kt.id, "shop01");
  // The fields count from 01 and the array from 0, so "EditLGCenPW02" ends up in lines[1]. The
  // forwarding mode is the index of the chosen entry.
  EXPECT_EQ(a.lg.lines[1].password, "pw2");
  EXPECT_EQ(a.lg.lines[1].forwardMode, 2);
  // The accounts share SLUSER.INI with other sections, which the save has to leave as they are.
  EXPECT_EQ(IniFile(program.file("LOG/SLUSER.INI")).readString("SERVER", "ServerName"), "D:\\DATA");
}

TEST(TFormSLCallerSet, CancelWritesNothingAccountsIncluded) {
  TempProgramFolder program;
  program.write("LOG/SLCALLER.INI", "[SET]\nNOBAL=N\n");
  program.write("LOG/SLUSER.INI", "[SERVER]\nServerName=D:\\DATA\n[KT]\nUserOK=N\n");
  // Both files are read before the form exists, so a write while it is built would show up as well
  // as one on closing.
  const QByteArray set = Bytes(program.file("LOG/SLCALLER.INI"));
  const QByteArray user = Bytes(program.file("LOG/SLUSER.INI"));
  TFormSLCallerSet form;
  form.findChild<QCheckBox*>("CheckBoxNOBAL")->setChecked(true);
  form.findChild<QLineEdit*>("EditKTUserID")->setText("changed");
  form.findChild<QCheckBox*>("CheckBoxLGCenU01")->setChecked(true);
  form.show();
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.result(), 2);
  // Whole files are compared, not single values, so even the same settings written back in another
  // order or spelling would fail.
  EXPECT_EQ(Bytes(program.file("LOG/SLCALLER.INI")), set);
  EXPECT_EQ(Bytes(program.file("LOG/SLUSER.INI")), user);
}

TEST(TFormSLCallerSet, F3ShowsAndF4MasksThePasswords) {
  TempProgramFolder program;
  TFormSLCallerSet form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* kt = form.findChild<QLineEdit*>("EditKTUserPW");
  auto* lg3 = form.findChild<QLineEdit*>("EditLGCenPW03");
  auto* lg4 = form.findChild<QLineEdit*>("EditLGCenPW04");
  EXPECT_EQ(kt->echoMode(), QLineEdit::Password);
  QTest::keyClick(&form, Qt::Key_F3);
  EXPECT_EQ(kt->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(lg3->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(lg4->echoMode(), QLineEdit::Password);
  QTest::keyClick(&form, Qt::Key_F4);
  EXPECT_EQ(kt->echoMode(), QLineEdit::Password);
  EXPECT_EQ(lg3->echoMode(), QLineEdit::Password);
}

TEST(TFormSLCallerSet, LineNamesSixToTwentyKeptWhenTheWindowSaves) {
  TempProgramFolder program;
  TFormSLCallerSet form;
  // PortSetClick opens a modal dialog and returns only when it is closed. The timer is therefore
  // set beforehand and fires inside the dialog's own event loop, where the dialog is the active
  // modal widget.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TFormSLCallerPortSet*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 환경설정"));
    EXPECT_EQ(dialog->LineEdit(6)->text(), QStringLiteral("회선06"));
    dialog->LineEdit(12)->setText(QStringLiteral("배달"));
    dialog->SaveClick();
  });
  form.PortSetClick();
  // The dialog writes the name itself, before the settings window is saved.
  EXPECT_EQ(CallerSet::Read().extraLineName(12), QStringLiteral("배달"));
  form.SaveClick();
  EXPECT_EQ(CallerSet::Read().extraLineName(12), QStringLiteral("배달"));
}

}  // namespace
