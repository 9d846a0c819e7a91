// The settings the 서버지정 window saves (the data folder and the program's
// switches in SLUSER.INI, the colour in SLCOLOR.INI, the shop's name in the
// data folder's shared SLUSER.INI) and the mail window's account (SLUSER.INI
// [Mail]) on a disk that fills up part-way: every file is left with all its
// old entries or all the new ones, never empty, and a save that could not
// write everything says so.
#include <gtest/gtest.h>

#include <functional>

#include "../../library/support/TempProgramFolder.h"
#include "library/settings/IniFile.h"
#include "library/settings/ShopName.h"
#include "messaging/mail/MailAccount.h"
#include "shell/admin/ServerSettings.h"
#include "tests/support/FullDisk.h"

namespace {

struct Key {
  const char* file;  // relative to the program folder
  const char* section;
  const char* key;
  const char* value;  // as the save writes it
};

struct SettingsSave {
  const char* name;
  std::vector<Key> keys;
  std::function<bool(QString* error)> run;
};

std::vector<SettingsSave> Saves(const QString& data) {
  ServerSettings s;
  s.serverName = data;
  s.appName = QStringLiteral("보청기센터");
  s.appMode = true;
  s.autoSaveMode = false;
  s.colorMode = 2;
  s.colorUser = 0xFFEFE3;
  return {
      {"ServerWindow",
       {{"LOG/SLUSER.INI", "SERVER", "AppName", "보청기센터"},
        {"LOG/SLUSER.INI", "SERVER", "AppMode", "1"},
        {"LOG/SLUSER.INI", "SERVER", "AutoSaveMode", "0"},
        {"LOG/SLCOLOR.INI", "COLOR", "ColorMode", "2"},
        {"LOG/SLCOLOR.INI", "COLOR", "ColorUser", "16773091"}},
       [s](QString* error) { return WriteServerSettings(s, error); }},
      {"ShopName",
       {{"DATA/LOG/SLUSER.INI", "SHOP", "ShopName", "새밝은안경"}},
       [](QString* error) { return xWriteShopName(QStringLiteral("새밝은안경"), error); }},
      {"MailAccount",
       {{"LOG/SLUSER.INI", "Mail", "Site", "smtp.new.test"},
        {"LOG/SLUSER.INI", "Mail", "Port", "587"},
        {"LOG/SLUSER.INI", "Mail", "Addr", "shop@new.test"}},
       [](QString* error) {
         return WriteMailAccount({QStringLiteral("smtp.new.test"), QStringLiteral("587"), QStringLiteral("shop"),
                                  QStringLiteral("pw"), QStringLiteral("shop@new.test")},
                                 error);
       }},
  };
}

class SettingsOnAFullDisk : public ::testing::TestWithParam<std::tuple<int, int>> {};

}  // namespace

TEST_P(SettingsOnAFullDisk, EachFileKeepsAllItsOldEntriesOrTakesAllTheNew) {
  TempProgramFolder home;
  const QString data = home.file(QStringLiteral("DATA"));
  // The files as a shop has them: every entry set, the password switch on.
  QString old;
  for (int i = 0; i < 60; ++i) old += QStringLiteral("[FORM%1]\nTOP=100\nLEFT=200\nHEIGHT=300\nWIDTH=400\n").arg(i);
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=" + data +
                                   "\nAppName=안경점관리\nAppMode=0\nAutoSaveMode=1\n[Mail]\nSite=smtp.x.test\n" + old);
  home.write("LOG/SLCOLOR.INI", QStringLiteral("[COLOR]\nColorMode=1\nColorUser=255\n"));
  home.write("DATA/LOG/SLUSER.INI", "[SHOP]\nShopName=밝은안경\n[PASS]\nPASSOK=Y\n" + old);
  const SettingsSave save = Saves(data)[size_t(std::get<0>(GetParam()))];
  QMap<QString, QByteArray> before;
  qint64 size = 0;
  for (const Key& k : save.keys) {
    before[QLatin1String(k.file)] = home.read(QLatin1String(k.file));
    size = std::max<qint64>(size, before[QLatin1String(k.file)].size());
  }
  // No room at all, half a file's room, room for one file and a half.
  const qint64 room[] = {0, size / 2, size + size / 2};
  const qint64 freeBytes = room[std::get<1>(GetParam())];

  QString error;
  bool ok = false;
  {
    const FullDisk full(home.file(QString()), freeBytes);
    ok = save.run(&error);
  }
  bool everythingNew = true;
  for (const QString& file : before.keys()) {
    const QByteArray now = home.read(file);
    bool allNew = true;
    for (const Key& k : save.keys)
      if (file == QLatin1String(k.file))
        allNew = allNew && IniFile(home.file(file)).readString(QLatin1String(k.section), QLatin1String(k.key)) ==
                               QString::fromUtf8(k.value);
    // The other entries are all there too.
    allNew = allNew && now.size() >= before[file].size() - 64;
    EXPECT_TRUE(now == before[file] || allNew) << file.toStdString() << ": " << now.size() << " bytes, neither the old "
                                               << before[file].size() << " nor all the new entries";
    everythingNew = everythingNew && allNew;
  }
  EXPECT_EQ(ok, everythingNew) << error.toStdString();
  if (!ok) {
    EXPECT_TRUE(error.contains(QStringLiteral("디스크 공간이 부족합니다"))) << error.toStdString();
  }
}

std::string SaveAndRoom(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  static const char* const rooms[] = {"NoRoom", "HalfAFile", "AFileAndAHalf"};
  return std::string(Saves(QString())[size_t(std::get<0>(info.param))].name) + rooms[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Saves, SettingsOnAFullDisk, ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, 3)),
                         SaveAndRoom);
