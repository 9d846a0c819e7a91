// The text-message settings dialog: what it shows on a new PC and that every
// key of SLUSER.INI [SMS] goes round through it.
#include "messaging/TFormSLSmsHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "../library/support/MakeActive.h"
#include "../library/support/TempProgramFolder.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "messaging/TxSMS.h"

namespace {

IniFile User(TempProgramFolder& folder) { return IniFile(folder.file(QStringLiteral("LOG/SLUSER.INI"))); }

// The dialog opens on the service this PC sends through now (a PC that
// never chose sends through Munjane), so that closing it with Esc never
// switches the PC to another service.
TEST(SmsSettings, OpensOnTheCurrentServiceAndEscKeepsIt) {
  struct Case {
    const char* saved;  // "" never saved
    const char* radio;
    const char* code;
  };
  for (const Case& c : {Case{"", "RadioButtonS5", "5"}, Case{"4", "RadioButtonS4", "4"}, Case{"2", "RadioButtonS2", "2"}}) {
    SCOPED_TRACE(c.saved);
    TempProgramFolder folder;
    QDir().mkpath(folder.file(QStringLiteral("LOG")));
    if (*c.saved) ASSERT_TRUE(User(folder).writeString("SMS", "SMS", QString::fromLatin1(c.saved)));
    // An earlier file may hold the "_" of an account never set.
    if (*c.saved == '2') {
      for (const char* key : {"UserSID", "UserSPASS", "User5ID", "User5PASS"}) {
        ASSERT_TRUE(User(folder).writeString("SMS", key, "_"));
      }
    }
    const QString before = TxSMS::ReadProvider();
    EXPECT_EQ(before, c.code);
    TFormSLSmsHelp dialog;
    dialog.show();
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(c.radio)->isChecked());
    // No account of a PC that never stored one looks like a real one.
    const auto accounts = dialog.findChildren<QLineEdit*>(QRegularExpression("^xEditSMS_.(ID|PW)$"));
    EXPECT_EQ(accounts.size(), 10);
    for (QLineEdit* account : accounts) EXPECT_EQ(account->text(), "") << account->objectName().toStdString();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("xEditUserTele")->text(), "0");
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("CheckBoxDupe")->isChecked());
    ASSERT_TRUE(MakeActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(User(folder).readString("SMS", "SMS"), c.code);
    EXPECT_EQ(TxSMS::ReadProvider(), before);
  }
}

// SureM (both accounts) and Namoonet send only through Windows components;
// where those are not installed the list says so.
TEST(SmsSettings, ServicesThatCannotSendHereAreMarked) {
  TempProgramFolder folder;
  TFormSLSmsHelp dialog;
  dialog.show();
  for (const auto& [label, marked] : {std::pair{"LabelCannotSendS1", true}, std::pair{"LabelCannotSendS2", true},
                                      std::pair{"LabelCannotSendS3", true}, std::pair{"LabelCannotSendS4", false},
                                      std::pair{"LabelCannotSendS5", false}}) {
    auto* mark = dialog.findChild<QLabel*>(QLatin1String(label));
    ASSERT_TRUE(mark) << label;
    EXPECT_EQ(mark->isVisible(), marked) << label;
    if (marked) EXPECT_EQ(mark->text(), QStringLiteral("이 PC에서는 보낼 수 없음"));
  }
}

struct RadioCase {
  const char* radio;
  const char* code;
};

class SmsSettingsRadios : public ::testing::TestWithParam<RadioCase> {};

TEST_P(SmsSettingsRadios, EachButtonWritesItsOwnCode) {
  TempProgramFolder folder;
  TFormSLSmsHelp dialog;
  dialog.show();
  dialog.findChild<QRadioButton*>(GetParam().radio)->setChecked(true);
  dialog.findChild<QPushButton*>("BitBtnOk")->click();
  EXPECT_EQ(User(folder).readString("SMS", "SMS"), GetParam().code);
  TFormSLSmsHelp again;
  again.show();
  EXPECT_TRUE(again.findChild<QRadioButton*>(GetParam().radio)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Codes, SmsSettingsRadios,
                         ::testing::Values(RadioCase{"RadioButtonS1", "1"}, RadioCase{"RadioButtonS4", "4"},
                                           RadioCase{"RadioButtonS2", "2"}, RadioCase{"RadioButtonS3", "3"},
                                           RadioCase{"RadioButtonS5", "5"}));

TEST(SmsSettings, EveryKeyGoesRoundUntrimmedAndUserCashFollowsItsRule) {
  TempProgramFolder folder;
  QDir().mkpath(folder.file(QStringLiteral("LOG")));
  IniFile ini = User(folder);
  ASSERT_TRUE(ini.writeString("SMS", "UserCash", "Y"));
  const char* edits[][2] = {{"xEditSMS_SID", "UserSID"}, {"xEditSMS_SPW", "UserSPASS"}, {"xEditSMS_MID", "UserMID"},
                            {"xEditSMS_MPW", "UserMPASS"}, {"xEditSMS_NID", "UserNID"}, {"xEditSMS_NPW", "UserNPASS"},
                            {"xEditSMS_4ID", "User4ID"},   {"xEditSMS_4PW", "User4PASS"}, {"xEditSMS_5ID", "User5ID"},
                            {"xEditSMS_5PW", "User5PASS"}, {"xEditUserTele", "UserTele"}};
  {
    TFormSLSmsHelp dialog;
    dialog.show();
    int n = 0;
    for (const auto& e : edits) dialog.findChild<QLineEdit*>(e[0])->setText(QStringLiteral("v%1 ").arg(n++));
    dialog.findChild<QLineEdit*>("xEditSMS_MID")->setText("");  // a blank ID is written blank
    dialog.findChild<QCheckBox*>("CheckBoxOKTele")->setChecked(true);
    dialog.findChild<QCheckBox*>("CheckBoxAnsw")->setCheckState(Qt::PartiallyChecked);  // grey writes "N"
    dialog.findChild<QCheckBox*>("CheckBoxDupe")->setChecked(false);
    dialog.findChild<QPushButton*>("BitBtnOk")->click();
  }
  const QString file = QString::fromLocal8Bit(folder.read(QStringLiteral("LOG/SLUSER.INI")));
  EXPECT_TRUE(file.contains("UserSID=v0 \r\n")) << file.toStdString();  // not trimmed
  EXPECT_TRUE(file.contains("UserMID=\r\n"));
  EXPECT_EQ(ini.readString("SMS", "UserNID"), "v4");  // the Namoonet ID is typed in lower case
  EXPECT_EQ(ini.readString("SMS", "OKTele"), "Y");
  EXPECT_EQ(ini.readString("SMS", "Answ"), "N");
  EXPECT_EQ(ini.readString("SMS", "Dupe"), "N");
  EXPECT_EQ(ini.readString("SMS", "UserCash"), "Y");
  TFormSLSmsHelp again;
  again.show();
  int n = 0;
  for (const auto& e : edits) {
    const QString expected = QString::fromLatin1(e[0]) == "xEditSMS_MID" ? QString() : QStringLiteral("v%1").arg(n);
    EXPECT_EQ(again.findChild<QLineEdit*>(e[0])->text(), expected) << e[0];
    ++n;
  }
  EXPECT_TRUE(again.findChild<QCheckBox*>("CheckBoxOKTele")->isChecked());
  EXPECT_FALSE(again.findChild<QCheckBox*>("CheckBoxDupe")->isChecked());
  // Any UserCash other than "Y" becomes "N".
  ASSERT_TRUE(ini.writeString("SMS", "UserCash", "X"));
  again.findChild<QPushButton*>("BitBtnOk")->click();
  EXPECT_EQ(ini.readString("SMS", "UserCash"), "N");
}

TEST(SmsSettings, TheCloseBoxWritesNothing) {
  TempProgramFolder folder;
  TFormSLSmsHelp dialog;
  dialog.show();
  dialog.findChild<QRadioButton*>("RadioButtonS3")->setChecked(true);
  dialog.close();
  EXPECT_EQ(User(folder).readString("SMS", "SMS", "none"), "none");
}

TEST(SmsSettings, JoinPagesOpenFromTheServicesAddressOrSayWhereItIsMissing) {
  TempProgramFolder folder;
  folder.write(QStringLiteral("LOG/SLSERVICE.INI"), QStringLiteral("[MSOFT]\nWEBHOST=127.0.0.1\nWEBPORT=8080\n[SUREM]\nWEBHOST=\n"));
  LauncherCapture launcher;
  MessageCapture messages;
  TFormSLSmsHelp dialog;
  dialog.show();
  dialog.findChild<QPushButton*>("SpeedButton4Join")->click();
  ASSERT_EQ(launcher.requests().size(), 1);
  EXPECT_EQ(launcher.requests()[0].url.toString(), "http://127.0.0.1:8080/member/join.asp");
  dialog.findChild<QPushButton*>("SpeedButtonSJoin1")->click();
  EXPECT_EQ(launcher.requests().size(), 1);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts()[0].contains("SUREM")) << messages.texts()[0].toStdString();
  // The second SureM account's button waits for F3.
  auto* join2 = dialog.findChild<QPushButton*>("SpeedButtonSJoin2");
  EXPECT_FALSE(join2->isEnabled());
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &f3);
  EXPECT_TRUE(join2->isEnabled());
}

}  // namespace
