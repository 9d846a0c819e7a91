#include "shell/admin/ServerSettings.h"

#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "library/settings/IniFile.h"

namespace {

class ServerSettingsTest : public ::testing::Test {
 protected:
  QString read(const char* file, const char* section, const char* key) {
    return IniFile(home.file(QStringLiteral("LOG/") + QLatin1String(file)))
        .readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<missing>"));
  }
  void setServer(const QString& value) { home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=" + value + "\n"); }

  TempProgramFolder home;
};

TEST_F(ServerSettingsTest, FirstStartShowsTheDialogDefaultsAndMakesTheSettingsFolder) {
  const ServerSettings s = ReadServerSettings(QStringLiteral("안경점관리"));
  EXPECT_TRUE(home.exists("LOG"));
  EXPECT_EQ(s.serverName, home.path());
  EXPECT_EQ(s.appName, "안경점관리");
  EXPECT_FALSE(s.appMode);
  EXPECT_FALSE(s.homePageMode);
  EXPECT_TRUE(s.autoSaveMode);
  EXPECT_TRUE(s.dispFullMode);
  EXPECT_TRUE(s.dateShowMode);
  EXPECT_TRUE(s.autoBackMode);
  EXPECT_EQ(s.colorMode, 1);
  EXPECT_EQ(s.colorUser, 0xEBEBEB);
}

TEST_F(ServerSettingsTest, StoredValuesAreRead) {
  home.write("LOG/SLUSER.INI",
             "[SERVER]\nServerName=   \nAppName=우리안경\nAppMode=1\nHomePageMode=1\nAutoSaveMode=0\n"
             "DispFullMode=0\nDateShowMode=yes\nAutoBackMode=0\n");
  home.write("LOG/SLCOLOR.INI", "[COLOR]\nColorMode=7\nColorUser=255\n");
  const ServerSettings s = ReadServerSettings(QStringLiteral("x"));
  EXPECT_EQ(s.serverName, home.path()) << "blanks stand for the program folder";
  EXPECT_EQ(s.appName, "우리안경");
  EXPECT_TRUE(s.appMode);
  EXPECT_TRUE(s.homePageMode);
  EXPECT_FALSE(s.autoSaveMode);
  EXPECT_FALSE(s.dispFullMode);
  EXPECT_FALSE(s.dateShowMode) << "only \"1\" ticks a box";
  EXPECT_FALSE(s.autoBackMode);
  EXPECT_EQ(s.colorMode, 3) << "any other mode selects the user colour";
  EXPECT_EQ(s.colorUser, 255);
}

TEST_F(ServerSettingsTest, WritesEveryKeyAsTyped) {
  ServerSettings s;
  s.serverName = QStringLiteral("/srv/data ");
  s.appName = QStringLiteral("보청기센터");
  s.appMode = true;
  s.autoSaveMode = false;
  s.dateShowMode = false;
  s.colorMode = 2;
  s.colorUser = 0xFFEFE3;
  QString error;
  ASSERT_TRUE(WriteServerSettings(s, &error)) << error.toStdString();
  const std::pair<const char*, const char*> server[] = {
      {"AppName", "보청기센터"}, {"AppMode", "1"},      {"HomePageMode", "0"}, {"AutoSaveMode", "0"},
      {"DispFullMode", "1"},    {"DateShowMode", "0"}, {"AutoBackMode", "1"},
  };
  for (const auto& [key, value] : server) EXPECT_EQ(read("SLUSER.INI", "SERVER", key), QString::fromUtf8(value)) << key;
  // The INI reader trims; the file holds the text as typed.
  EXPECT_TRUE(home.read("LOG/SLUSER.INI").contains("ServerName=/srv/data \r\n"));
  EXPECT_EQ(read("SLCOLOR.INI", "COLOR", "ColorMode"), "2");
  EXPECT_EQ(read("SLCOLOR.INI", "COLOR", "ColorUser"), QString::number(0xFFEFE3));
}

TEST_F(ServerSettingsTest, TextTheFilesCannotHoldIsRefusedBeforeAnythingIsWritten) {
  ServerSettings s;
  s.serverName = QStringLiteral("/srv/data");
  s.appName = QStringLiteral("안경 😀");
  QString error;
  EXPECT_FALSE(WriteServerSettings(s, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("😀")));
  EXPECT_FALSE(home.exists("LOG/SLUSER.INI"));
  EXPECT_FALSE(home.exists("LOG/SLCOLOR.INI"));
}

TEST_F(ServerSettingsTest, ServerRecognition) {
  const QString program = home.path();  // ends with "/"
  QString lowered = program;
  lowered.replace(QStringLiteral("/tmp/"), QStringLiteral("/TMP/"));
  const struct {
    QString stored;
    bool isServer;
  } cases[] = {
      {program, true},
      {program.toUpper(), true},
      {lowered, true},
      {program.left(program.size() - 1), false},  // without its trailing separator
      {program + QStringLiteral("DATA/"), true},  // the data folder the first start makes
      {program + QStringLiteral("data"), true},
      {QStringLiteral("/srv/orvane/"), false},
      {QStringLiteral("\\\\SERVER\\DATA\\"), false},
      {QStringLiteral("//server/data/"), false},
      {QStringLiteral("   "), true},  // blank: the program folder, as xDataPath reads it
  };
  for (const auto& c : cases) {
    setServer(c.stored);
    TServerInformation info;
    GetServerInformation(info);
    EXPECT_EQ(info.IsServer, c.isServer) << c.stored.toStdString();
  }
}

TEST_F(ServerSettingsTest, ServerInformationWithoutSettings) {
  TServerInformation info;
  GetServerInformation(info);
  EXPECT_TRUE(home.exists("LOG"));
  EXPECT_EQ(info.ServerName, home.path());
  EXPECT_TRUE(info.IsServer);
  EXPECT_EQ(info.AutoBackMode, "0");
}

}  // namespace
