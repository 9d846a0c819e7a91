/*
 * Checks how the settings files of the program folder and the data folder become a
 * StartupSettings, and how that turns into the main window's caption. Each case writes its INI
 * files into a temporary program folder, calls ReadStartupSettings and compares the fields. The
 * caption is tested once from settings filled by hand and once from files with the clock fixed.
 * The captions built around the company word are compared as whole strings.
 */
#include "apps/orvane/mainwindow/StartupSettings.h"

#include <QDir>

#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "platform/Clock.h"
#include "../../support/Utf8.h"

TEST(StartupSettings, DefaultsWithoutAnySettingsFile) {
  TempProgramFolder home;
  const StartupSettings s = ReadStartupSettings();
  EXPECT_TRUE(home.exists("LOG"));  // created by the set-up
  EXPECT_TRUE(s.maximised);
  EXPECT_TRUE(s.showDate);
  EXPECT_EQ(s.programName, u("안경점"));
  EXPECT_EQ(s.dataFolder, home.path());
  EXPECT_EQ(s.shopName, "_");
  EXPECT_EQ(s.userName, u("사용자"));
  EXPECT_FALSE(s.renameCompany);
}

// Missing keys and odd values differ: without DateShowMode the date is shown, but "Y" hides it.
// DispFullMode 0 and 2 both turn maximising off. AppName counts with AppMode=1 and a name given;
// the third case has the mode without a name and keeps the default.
TEST(StartupSettings, KeysOfThisPc) {
  struct Case {
    const char* server;
    bool maximised;
    const char* programName;
    bool showDate;
  };
  const Case cases[] = {
      {"DispFullMode=0\nAppMode=1\nAppName=밝은눈\nDateShowMode=0\n", false, "밝은눈", false},
      {"DispFullMode=2\nAppMode=0\nAppName=밝은눈\nDateShowMode=1\n", false, "안경점", true},
      {"AppMode=1\n", true, "안경점", true},
      {"DispFullMode=1\nAppMode=Y\nAppName=x\nDateShowMode=Y\n", true, "안경점", false},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so no file of the case before is read.
    TempProgramFolder home;
    home.write("LOG/SLUSER.INI", "[SERVER]\n" + u(c.server));
    const StartupSettings s = ReadStartupSettings();
    EXPECT_EQ(s.maximised, c.maximised) << c.server;
    EXPECT_EQ(s.programName, u(c.programName)) << c.server;
    EXPECT_EQ(s.showDate, c.showDate) << c.server;
  }
}

TEST(StartupSettings, DataFolderKeepsItsCaseAndBlankMeansTheProgramFolder) {
  TempProgramFolder home;
  QDir().mkpath(home.file("Shop/Data"));
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=" + home.file("Shop/Data"));
  EXPECT_EQ(ReadStartupSettings().dataFolder, home.file("Shop/Data"));
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=   \n");
  EXPECT_EQ(ReadStartupSettings().dataFolder, home.path());
  // After C++ escaping the file holds \\server\data; the backslashes come back as forward slashes.
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=\\\\server\\data\n");
  EXPECT_EQ(ReadStartupSettings().dataFolder, "//server/data");
}

// The switch is a capital Y; "y" leaves the word empty even though one is given. Blanks are
// trimmed outside and inside quotes, and with the switch on but no word, the default 병원 is used.
TEST(StartupSettings, CompanyWordFromCorpMain) {
  struct Case { const char* ini; bool rename; const char* word; };
  const Case cases[] = {
      {nullptr, false, ""},
      {"[SET]\nCCorpMode=N\nFCorpMode=거래처\n", false, ""},
      {"[SET]\nCCorpMode=y\nFCorpMode=거래처\n", false, ""},
      {"[SET]\nCCorpMode=Y\nFCorpMode=  거래처  \n", true, "거래처"},
      {"[SET]\nCCorpMode=Y\nFCorpMode=\" 거래처 \"\n", true, "거래처"},
      {"[SET]\nCCorpMode=Y\n", true, "병원"},
  };
  for (const Case& c : cases) {
    TempProgramFolder home;
    // A null ini means that the file is not written at all, which differs from a file without the
    // keys.
    if (c.ini) home.write("LOG/corpmain.ini", u(c.ini));
    const StartupSettings s = ReadStartupSettings();
    EXPECT_EQ(s.renameCompany, c.rename) << (c.ini ? c.ini : "none");
    EXPECT_EQ(s.companyWord, u(c.word)) << (c.ini ? c.ini : "none");
  }
}

// A shop name never set ("_", or blanks around it) is left out of the
// caption with its " / ", never shown as if it were a name.
TEST(MainCaption, DateWeekdayProgramShopAndUser) {
  StartupSettings s;
  s.programName = u("안경점");
  s.userName = u("사용자");
  struct Case { QDate date; bool showDate; const char* shop; const char* expected; };
  const Case cases[] = {
      {QDate(2024, 3, 17), true, "_", "【 2024.03.17/일 】 안경점   사용자명: 사용자"},   // Sunday
      {QDate(2024, 3, 18), true, " _ ", "【 2024.03.18/월 】 안경점   사용자명: 사용자"},
      {QDate(2024, 3, 23), true, "밝은눈", "【 2024.03.23/토 】 안경점   사용자명: 밝은눈 / 사용자"},   // Saturday
      {QDate(2024, 3, 17), false, "_", "안경점   사용자명: 사용자"},
  };
  for (const Case& c : cases) {
    s.showDate = c.showDate;
    s.shopName = u(c.shop);
    EXPECT_EQ(BuildMainCaption(s, c.date), u(c.expected)) << c.date.toString().toStdString() << " " << c.shop;
  }
}

// The shop name is read from the LOG folder below ServerName, not from the program folder, so the
// data folder has to be known first. The user name "kim" appears in capitals.
TEST(MainCaption, FromSettingsOnAFixedClock) {
  TempProgramFolder home;
  Clock::SetFixedForTesting(QDateTime(QDate(2025, 1, 5), QTime(9, 30)));  // a Sunday
  home.write("LOG/SLUSER.INI", "[SERVER]\nAppMode=1\nAppName=보청기센터\nServerName=" + home.file("DATA"));
  home.write("LOG/SLSTRING.INI", u("[PASS]\nNAME=kim\n"));
  home.write("DATA/LOG/SLUSER.INI", u("[SHOP]\nShopName=밝은눈 안경원\n"));
  EXPECT_EQ(BuildMainCaption(ReadStartupSettings(), Clock::Today()),
            u("【 2025.01.05/일 】 보청기센터   사용자명: 밝은눈 안경원 / KIM"));
  Clock::SetFixedForTesting(QDateTime());
}

TEST(CompanyCaptions, WordInEveryCaption) {
  const CompanyCaptions c = CompanyCaptionsFor(u("거래처"));
  EXPECT_EQ(c.speedButtonCorp, u("거래처자료"));
  EXPECT_EQ(c.topCorp, u("거래처관리(&W)   "));
  EXPECT_EQ(c.menuCorpMain, u("&1. 거래처자료  고 객 관 리"));
  EXPECT_EQ(c.menuCorpRep, u("&2. 거래처자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"));
  EXPECT_EQ(c.formCorpMain, u(" 거래처 자료관리"));
  EXPECT_EQ(c.formCorpRep, u(" 거래처자료 관리대장"));
}
