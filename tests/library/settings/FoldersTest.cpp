/*
 * Checks where the program looks for its data and settings, and how single entries are read and
 * written. Each test writes INI files into the LOG folder of a temporary program folder and calls
 * the functions under test. The ServerName entry in SLUSER.INI chooses the data folder, from which
 * the shared settings folder follows, while the local settings folder stays beside the program.
 * Entries are read again at each call, so a file rewritten in the middle of a test takes effect at
 * once.
 */
#include "library/settings/Folders.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "support/TempProgramFolder.h"
#include "../../support/Utf8.h"

TEST(DataPath, BlankOrMissingServerNameGivesTheProgramFolder) {
  struct Case { const char* name; const char* ini; };
  const Case cases[] = {
      {"no LOG folder", nullptr},
      {"no key", "[SERVER]\nAppMode=1\n"},
      {"empty", "[SERVER]\nServerName=\n"},
      {"blanks", "[SERVER]\nServerName=   \n"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the INI file of the case before from answering for this
    // one.
    TempProgramFolder home;
    if (c.ini) home.write("LOG/SLUSER.INI", u(c.ini));
    EXPECT_EQ(xDataPath(), home.path()) << c.name;
    EXPECT_TRUE(xDataPath().endsWith('/')) << c.name;
  }
}

TEST(DataPath, StoredFolderIsUpperCasedAndFoundOnDisk) {
  TempProgramFolder home;
  QDir().mkpath(home.file("Shop Data/한글"));
  // The text as typed on the PC; upper-casing leaves the Korean part alone
  // and the folder on disk is still found.
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=" + home.file("shop data/한글"));
  // The whole stored path is upper-cased, including the temporary folder's own part, so the lookup
  // has to recover the real spelling of each folder on the way.
  EXPECT_EQ(xDataPath(), home.file("Shop Data/한글"));
  // Appending with a leading separator names the same file.
  EXPECT_EQ(Paths::Join(xDataPath(), "\\LOG"), home.file("Shop Data/한글/LOG"));
}

TEST(DataPath, WindowsAndNetworkPaths) {
  TempProgramFolder home;
  struct Case { const char* stored; QString expected; };
  // None of these folders exists yet, so the upper-cased text itself comes back. A drive letter is
  // replaced by the program folder, a network path keeps its double slash, and a trailing
  // separator stays only if it was stored.
  const Case cases[] = {
      {"\\\\server\\data", "//SERVER/DATA"},
      {"d:\\vornik\\data\\", home.path() + "VORNIK/DATA/"},
      {"d:\\vornik\\data", home.path() + "VORNIK/DATA"},
  };
  for (const Case& c : cases) {
    home.write("LOG/SLUSER.INI", QString("[SERVER]\nServerName=") + c.stored);
    EXPECT_EQ(xDataPath(), c.expected) << c.stored;
  }
  // An existing folder of the drive is found whatever its case.
  QDir().mkpath(home.file("Vornik/Data"));
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=D:\\VORNIK\\DATA");
  EXPECT_EQ(xDataPath(), home.file("Vornik/Data"));
}

TEST(DataPath, SettingsFolderFoundWhateverItsCase) {
  TempProgramFolder home;
  QDir().mkpath(home.file("Data"));
  home.write("log/sluser.ini", "[server]\nservername=" + home.file("data"));
  EXPECT_EQ(xDataPath(), home.file("Data"));
}

TEST(AutoSave, OnlyTheExactTextZeroSwitchesItOff) {
  struct Case { const char* ini; bool expected; };
  // The entry is compared as text, not as a number: "00" leaves saving on, as do an empty and a
  // missing entry.
  const Case cases[] = {
      {nullptr, true},
      {"[SERVER]\nAutoSaveMode=0\n", false},
      {"[SERVER]\nAutoSaveMode=1\n", true},
      {"[SERVER]\nAutoSaveMode=00\n", true},
      {"[SERVER]\nAutoSaveMode=N\n", true},
      {"[SERVER]\nAutoSaveMode=\n", true},
  };
  for (const Case& c : cases) {
    TempProgramFolder home;
    if (c.ini) home.write("LOG/SLUSER.INI", c.ini);
    EXPECT_EQ(xAutoSave(), c.expected) << (c.ini ? c.ini : "none");
  }
}

TEST(DataPathAndAutoSave, DoNotCreateTheSettingsFolder) {
  TempProgramFolder home;
  xDataPath();
  xAutoSave();
  EXPECT_FALSE(home.exists("LOG"));
}

TEST(ReadString, DefaultsUpperCasingAndSort) {
  TempProgramFolder home;
  home.write("LOG/SLSTRING.INI", u("[ANGuestRep4]\nSORT=0\nsort=0\nCity=Seoul 서울\nBlankValue=\n"
                                   "[Other]\nSORT=3\n"));
  struct Case { const char* section; const char* key; const char* def; const char* expected; };
  // The default is used only when the key is missing: BlankValue is stored empty and comes back
  // empty, not as "X". A default made up of blanks and dots turns into "_", and others are
  // upper-cased like stored text.
  const Case cases[] = {
      {"ANGuestRep4", "Missing", "", "_"},
      {"ANGuestRep4", "Missing", "   ", "_"},
      {"ANGuestRep4", "Missing", "    .  .  ", "_"},
      {"ANGuestRep4", "Missing", "abc", "ABC"},
      {"ANGuestRep4", "City", "", "SEOUL 서울"},
      {"ANGuestRep4", "SORT", "1", "1"},   // stored 0 never reaches a window
      {"ANGuestRep4", "sort", "1", "0"},   // only the key written SORT
      {"anguestrep4", "SORT", "1", "1"},   // section found without case
      {"Other", "SORT", "1", "3"},
      {"ANGuestRep4", "BlankValue", "x", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xReadString(c.section, c.key, u(c.def)), u(c.expected)) << c.section << "/" << c.key << "/" << c.def;
}

TEST(ReadString, CreatesTheSettingsFolder) {
  TempProgramFolder home;
  // Reading is enough to create the LOG folder here, unlike xDataPath and xAutoSave, which leave
  // the disk alone.
  EXPECT_EQ(xReadString("X", "Y", "z"), "Z");
  EXPECT_TRUE(QFileInfo(home.file("LOG")).isDir());
}

TEST(WriteString, StoresUnchangedAndReadsBackUpperCased) {
  TempProgramFolder home;
  ASSERT_TRUE(xWriteString("SLFrontx2", "Who", u("kim 김")));
  // The raw bytes show CP949 text, CR LF line ends and the case as given; upper-casing happens
  // only on reading.
  EXPECT_EQ(home.read("LOG/SLSTRING.INI"), QByteArray("[SLFrontx2]\r\nWho=kim ") + Cp949::Encode(u("김")) + "\r\n");
  EXPECT_EQ(xReadString("SLFrontx2", "Who", ""), u("KIM 김"));
}

TEST(WriteString, RefusesTextTheFileCannotHold) {
  TempProgramFolder home;
  QString error;
  // The emoji has no CP949 code, so the write fails with an error text and stores nothing; the
  // read below then gets its default.
  EXPECT_FALSE(xWriteString("S", "K", u("smile \xF0\x9F\x98\x80"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(xReadString("S", "K", "old"), "OLD");
}

TEST(Found, IntegersOfSectionSet) {
  TempProgramFolder home;
  home.write("LOG/SLFOUND.INI", "[SET]\nGood= 42 \nNeg=-7\nText=abc\nMixed=12abc\nHuge=99999999999\n[OTHER]\nxChangeNo=5\n");
  struct Case { const char* key; int expected; };
  // The whole text must be an integer, apart from blanks around it: "12abc" gives 0, not 12, and
  // 99999999999 does not fit an int. xChangeNo is 0 because it stands in another section.
  const Case cases[] = {{"Good", 42}, {"Neg", -7}, {"Text", 0}, {"Mixed", 0}, {"Huge", 0}, {"Missing", 0}, {"xChangeNo", 0}};
  for (const Case& c : cases) EXPECT_EQ(xReadFound(c.key), c.expected) << c.key;
  ASSERT_TRUE(xWriteFound("xChangeNo", 3));
  EXPECT_EQ(xReadFound("XCHANGENO"), 3);
}

TEST(SettingsFolders, LocalAndShared) {
  TempProgramFolder home;
  EXPECT_EQ(xLocalSettingsFolder(), home.file("LOG"));
  // Asking for the folder's name does not create it; only the ensure call below does.
  EXPECT_FALSE(home.exists("LOG"));
  EXPECT_TRUE(xEnsureLocalSettingsFolder());
  EXPECT_TRUE(home.exists("LOG"));
  EXPECT_EQ(xLocalSettingsFile("SLUSER.INI"), home.file("LOG/SLUSER.INI"));
  EXPECT_EQ(xSharedSettingsFolder(), home.file("LOG"));  // data folder = program folder
  QDir().mkpath(home.file("DATA/Log"));
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=" + home.file("data"));
  EXPECT_EQ(xSharedSettingsFolder(), home.file("DATA/Log"));
  // The folder takes its spelling from the disk, while a file that does not exist there keeps the
  // name as asked for.
  EXPECT_EQ(xSharedSettingsFile("sluser.ini"), home.file("DATA/Log/sluser.ini"));
}
