/*
 * Drives the server settings window and reads back what it saves in LOG/SLUSER.INI and
 * LOG/SLCOLOR.INI under a temporary program folder. The file and colour dialogs are reached
 * through the callbacks AskServerFile and AskColor, which the tests replace to choose the answer.
 * ButtonSave or F12 stores the controls and ends with result 1; Escape ends with 2 and stores
 * nothing. The last test covers the separate colour table window, which needs none of this setup.
 */
#include "shell/admin/TFormSLServer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempProgramFolder.h"
#include "AdminGuiSupport.h"
#include "library/settings/IniFile.h"
#include "library/settings/ShopName.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

using admin_test::Click;
using admin_test::Find;

class TFormSLServerGui : public ::testing::Test {
 protected:
  void SetUp() override {
    // Becomes the default of xEditAppName, so it must be set before a test shows the form.
    QCoreApplication::setApplicationName(QStringLiteral("안경점관리"));
    form.AskServerFile = [](const QString&) { return QString(); };
    form.AskColor = [](int) { return -1; };
  }
  QString read(const char* file, const char* section, const char* key) {
    // The fallback text tells a key that was not written from one stored empty. The file is opened
    // anew on each call, so the result reflects the disk at that moment.
    return IniFile(home.file(QStringLiteral("LOG/") + QLatin1String(file)))
        .readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<missing>"));
  }
  // QAbstractButton is the common base of check boxes and radio buttons, so one helper serves
  // both.
  bool checked(const char* name) { return Find<QAbstractButton>(&form, QLatin1String(name))->isChecked(); }
  TxEdit* edit(const char* name) { return Find<TxEdit>(&form, QLatin1String(name)); }

  // The order of these members matters: the folder and the message capture exist before the form
  // is constructed and outlive it. All three are built before SetUp() runs, so the form cannot
  // count on its constructor to see the application name set there.
  TempProgramFolder home;
  MessageCapture messages;
  TFormSLServer form;
};

TEST_F(TFormSLServerGui, FirstStartShowsTheDefaultsAndSavesEveryKey) {
  form.show();
  admin_test::Screenshot(&form, QStringLiteral("server"));
  EXPECT_EQ(form.windowTitle(), " 서버지정");
  // Tabs count from 0, so this is the second tab.
  EXPECT_EQ(Find<QTabWidget>(&form, "PageControl1")->currentIndex(), 1) << "the server path tab first";
  EXPECT_EQ(edit("xEditServerName")->text(), home.path());
  EXPECT_EQ(edit("xEditAppName")->text(), "안경점관리");
  EXPECT_FALSE(checked("CheckBoxHomePageMode"));
  // The box is disabled, yet its key is still written, as 0, by the save below.
  EXPECT_FALSE(Find<QCheckBox>(&form, "CheckBoxHomePageMode")->isEnabled());
  EXPECT_TRUE(checked("CheckBoxAutoSaveMode"));
  EXPECT_TRUE(checked("CheckBoxDispFullMode"));
  EXPECT_FALSE(checked("CheckBoxAppMode"));
  EXPECT_TRUE(checked("CheckBoxDateShowMode"));
  EXPECT_TRUE(checked("CheckBoxAutoBackMode"));
  EXPECT_TRUE(checked("RadioButtonColor1"));
  EXPECT_EQ(form.SampleColor(), 0xEBEBEB);

  Click(&form, "ButtonSave");
  EXPECT_EQ(form.result(), 1);
  EXPECT_FALSE(form.isVisible());
  const std::pair<const char*, QString> keys[] = {
      {"ServerName", home.path()}, {"AppName", "안경점관리"}, {"AppMode", "0"},     {"HomePageMode", "0"},
      {"AutoSaveMode", "1"},       {"DispFullMode", "1"},      {"DateShowMode", "1"}, {"AutoBackMode", "1"},
  };
  for (const auto& [key, value] : keys) EXPECT_EQ(read("SLUSER.INI", "SERVER", key), value) << key;
  EXPECT_EQ(read("SLCOLOR.INI", "COLOR", "ColorMode"), "1");
  // The colour is stored as a decimal number: 0xEBEBEB is 235 * 65536 + 235 * 256 + 235 =
  // 15461355.
  EXPECT_EQ(read("SLCOLOR.INI", "COLOR", "ColorUser"), "15461355");
  EXPECT_EQ(messages.count(), 0);
}

TEST_F(TFormSLServerGui, EditedControlsAreWhatIsSaved) {
  // A value of blanks must count as unset, just like a missing key.
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=   \n");
  form.show();
  EXPECT_EQ(edit("xEditServerName")->text(), home.path()) << "blanks show the program folder";
  edit("xEditServerName")->setText(QStringLiteral("//SERVER/DATA/"));
  Find<QCheckBox>(&form, "CheckBoxAppMode")->setChecked(true);
  edit("xEditAppName")->setText(QStringLiteral("우리보청기"));
  Find<QCheckBox>(&form, "CheckBoxAutoSaveMode")->setChecked(false);
  Find<QCheckBox>(&form, "CheckBoxAutoBackMode")->setChecked(false);
  // The number in the radio button's name is the value stored as ColorMode, here 2.
  Find<QRadioButton>(&form, "RadioButtonColor2")->setChecked(true);
  ASSERT_TRUE(MakeActive(&form));
  QTest::keyClick(&form, Qt::Key_F12);
  EXPECT_EQ(form.result(), 1);
  // The folder is stored as typed, with its trailing slash.
  EXPECT_EQ(read("SLUSER.INI", "SERVER", "ServerName"), "//SERVER/DATA/");
  EXPECT_EQ(read("SLUSER.INI", "SERVER", "AppMode"), "1");
  EXPECT_EQ(read("SLUSER.INI", "SERVER", "AppName"), "우리보청기");
  EXPECT_EQ(read("SLUSER.INI", "SERVER", "AutoSaveMode"), "0");
  EXPECT_EQ(read("SLUSER.INI", "SERVER", "AutoBackMode"), "0");
  EXPECT_EQ(read("SLCOLOR.INI", "COLOR", "ColorMode"), "2");
}

TEST_F(TFormSLServerGui, TheShopNameIsWrittenForEveryPcOfTheDataFolder) {
  form.show();
  EXPECT_EQ(edit("xEditShopName")->text(), "") << "an unset shop name shows empty, not \"_\"";
  edit("xEditShopName")->setText(QStringLiteral("밝은눈 안경원"));
  ASSERT_TRUE(MakeActive(&form));
  QTest::keyClick(&form, Qt::Key_F12);
  ASSERT_EQ(form.result(), 1) << messages.texts().join("|").toStdString();
  EXPECT_EQ(xShopName(), QStringLiteral("밝은눈 안경원"));
  // A new form has no typed text to fall back on, so the name it shows must come from storage.
  TFormSLServer again;
  again.show();
  EXPECT_EQ(Find<TxEdit>(&again, "xEditShopName")->text(), QStringLiteral("밝은눈 안경원"));
  again.close();
}

TEST_F(TFormSLServerGui, ASwatchChangesTheColourButNotTheChoice) {
  form.show();
  // The swatch replaces the user colour while RadioButtonColor1 stays chosen. ColorMode is
  // therefore saved as 1 and ColorUser as 0xFFEEEE, which is 16772846 in decimal.
  form.PickSwatch(2);
  EXPECT_TRUE(checked("RadioButtonColor1"));
  Click(&form, "ButtonSave");
  EXPECT_EQ(read("SLCOLOR.INI", "COLOR", "ColorMode"), "1");
  EXPECT_EQ(read("SLCOLOR.INI", "COLOR", "ColorUser"), QString::number(0xFFEEEE));
}

TEST_F(TFormSLServerGui, TheColourDialogSelectsTheUserColour) {
  // The dialog is offered the current sample colour as its starting point.
  form.AskColor = [](int current) {
    EXPECT_EQ(current, 0xEBEBEB);
    return 0x123456;
  };
  form.show();
  Click(&form, "ButtonColorChange");
  // Unlike a swatch, a colour accepted in the dialog also moves the choice to the user colour.
  EXPECT_TRUE(checked("RadioButtonColor3"));
  EXPECT_EQ(form.SampleColor(), 0x123456);
  form.AskColor = [](int) { return -1; };
  Click(&form, "ButtonColorChange");
  EXPECT_EQ(form.SampleColor(), 0x123456) << "a cancelled dialog changes nothing";
}

TEST_F(TFormSLServerGui, FolderButtons) {
  QString asked;
  form.AskServerFile = [&](const QString& folder) {
    asked = folder;
    return QStringLiteral("/mnt/shop/data/SERVER.INI");
  };
  form.show();
  edit("xEditServerName")->setText(QStringLiteral("/mnt/shop/"));
  // The folder in the edit is handed to the dialog, and the file that comes back is cut to its
  // folder: /mnt/shop/data/SERVER.INI becomes /mnt/shop/data/ with the slash kept.
  Click(&form, "ButtonNetworkSearch");
  EXPECT_EQ(asked, "/mnt/shop/");
  EXPECT_EQ(edit("xEditServerName")->text(), "/mnt/shop/data/");
  Click(&form, "ButtonCurrentFolder");
  EXPECT_EQ(edit("xEditServerName")->text(), home.path());
}

TEST_F(TFormSLServerGui, CancelSavesNothing) {
  form.show();
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.result(), 2);
  // The file must not exist at all, so showing the window may not write defaults either.
  EXPECT_FALSE(home.exists("LOG/SLUSER.INI"));
}

TEST_F(TFormSLServerGui, EveryTabForAPicture) {
  form.show();
  auto* tabs = Find<QTabWidget>(&form, "PageControl1");
  // One picture name per tab, in tab order. The loop runs to the tab count, so a tab added to the
  // window needs a name here too.
  const char* names[] = {"server-basic", "server-path", "server-colour", "server-webbackup"};
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    admin_test::Screenshot(&form, QLatin1String(names[i]));
  }
  // The blanks around the captions are part of the text compared.
  EXPECT_EQ(tabs->tabText(0), " 1.기본설정   ");
  EXPECT_EQ(tabs->tabText(3), " 4.웹서버백업 ");
}

TEST(TFormColorTableGui, TwelveRotationColoursCaptionedInHex) {
  TFormColorTable table;
  table.show();
  admin_test::Screenshot(&table, QStringLiteral("colortable"));
  // Captions have eight hex digits, the colour's six preceded by 00.
  const char* captions[] = {"00B8EBCA", "00B7D0D7", "00D1E2EF", "009BE8E0", "00BBCDEA", "009CE2F1",
                            "0082DFCC", "00F0DFC4", "00F4DBE9", "00B7DBCB", "00DED1C5", "00CFD3BE"};
  // ColorCaption counts from 1 and the array from 0, so i = 0 compares ColorCaption(1) with
  // 00B8EBCA and i = 11 compares ColorCaption(12) with 00CFD3BE.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(TFormColorTable::ColorCaption(i + 1), QLatin1String(captions[i]));
  QTest::keyClick(&table, Qt::Key_Escape);
  // Escape ends this window with 1, not with the 2 that the settings window gives.
  EXPECT_EQ(table.result(), 1);
}

}  // namespace
