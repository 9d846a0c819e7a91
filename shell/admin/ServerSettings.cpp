/*
 * Loads and stores the settings of two INI files, one for the server and display switches and one
 * for the colours. Reading fills every field, with a default where a key is missing. Writing
 * checks the texts first and then rewrites the user file before the colour file.
 * GetServerInformation() reads the user file on its own and decides from the stored folder whether
 * this machine is the server.
 */
#include "shell/admin/ServerSettings.h"

#include <QLatin1String>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Ascii.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace {

const QString kServer = QStringLiteral("SERVER");
const QString kColor = QStringLiteral("COLOR");

IniFile UserIni() { return IniFile(xLocalSettingsFile(QStringLiteral("SLUSER.INI"))); }
IniFile ColorIni() { return IniFile(xLocalSettingsFile(QStringLiteral("SLCOLOR.INI"))); }

// Only the exact text "1" means on; any other stored text is off, whatever the default.
bool ReadSwitch(const IniFile& ini, const char* key, bool def) {
  return ini.readString(kServer, QLatin1String(key), def ? QStringLiteral("1") : QStringLiteral("0")) ==
         QLatin1String("1");
}

QString SwitchText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The first character of `text` the settings files cannot store, or "".
QString Unstorable(const QString& text) {
  const qsizetype at = Cp949::Unmappable(text);
  // Characters beyond the basic plane, such as emoji, take two UTF-16 units; both are taken so
  // that the message shows the whole character.
  return at < 0 ? QString() : text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1);
}

}  // namespace

bool xIsNetworkFolder(const QString& folder) {
  // Both slash styles count. A network drive mapped to a letter does not match and is treated as a
  // local folder.
  return folder.startsWith(QLatin1String("//")) || folder.startsWith(QLatin1String("\\\\"));
}

ServerSettings ReadServerSettings(const QString& appTitle) {
  xEnsureLocalSettingsFolder();
  const IniFile ini = UserIni();
  ServerSettings s;
  s.serverName = Ascii::Trim(ini.readString(kServer, QStringLiteral("ServerName"), Paths::ProgramFolder()));
  // The default above covers a missing key; this covers one that is present but blank.
  if (s.serverName.isEmpty()) s.serverName = Paths::ProgramFolder();
  s.appName = ini.readString(kServer, QStringLiteral("AppName"), appTitle);
  s.appMode = ReadSwitch(ini, "AppMode", false);
  s.homePageMode = ReadSwitch(ini, "HomePageMode", false);
  s.autoSaveMode = ReadSwitch(ini, "AutoSaveMode", true);
  s.dispFullMode = ReadSwitch(ini, "DispFullMode", true);
  s.dateShowMode = ReadSwitch(ini, "DateShowMode", true);
  s.autoBackMode = ReadSwitch(ini, "AutoBackMode", true);

  const IniFile colors = ColorIni();
  const QString mode = colors.readString(kColor, QStringLiteral("ColorMode"), QStringLiteral("1"));
  // A missing key gives 1 through the default, while a stored text other than "1" or "2" gives 3.
  s.colorMode = mode == QLatin1String("1") ? 1 : mode == QLatin1String("2") ? 2 : 3;
  s.colorUser = colors.readInt(kColor, QStringLiteral("ColorUser"), 15461355);
  return s;
}

bool WriteServerSettings(const ServerSettings& s, QString* error) {
  // Checked before anything is written, so a refused character leaves both files as they were.
  // Only these two values are free text.
  for (const QString& text : {s.serverName, s.appName}) {
    const QString bad = Unstorable(text);
    if (!bad.isEmpty()) {
      if (error)
        *error = QStringLiteral("'%1' 글자는 설정파일에 저장할 수 없습니다. 이 글자를 빼고 다시 입력하십시오.").arg(bad);
      return false;
    }
  }
  if (!xEnsureLocalSettingsFolder()) {
    if (error)
      *error = QStringLiteral("설정 폴더 %1을(를) 만들 수 없어 설정을 저장하지 못했습니다.").arg(xLocalSettingsFolder());
    return false;
  }
  // Each file's keys in one rewrite: a full disk leaves all of them old or
  // all new.
  const std::pair<const char*, QString> entries[] = {
      {"ServerName", s.serverName},
      {"AppName", s.appName},
      {"AppMode", SwitchText(s.appMode)},
      {"HomePageMode", SwitchText(s.homePageMode)},
      {"AutoSaveMode", SwitchText(s.autoSaveMode)},
      {"DispFullMode", SwitchText(s.dispFullMode)},
      {"DateShowMode", SwitchText(s.dateShowMode)},
      {"AutoBackMode", SwitchText(s.autoBackMode)},
  };
  QList<IniFile::Entry> server;
  for (const auto& [key, value] : entries) server.append({kServer, QLatin1String(key), value});
  if (!UserIni().writeEntries(server, error)) return false;
  // Matches the reading side, where unknown modes become 3: 2 stays 2, while 0 and 7 are stored as
  // 3.
  const int mode = s.colorMode >= 1 && s.colorMode <= 3 ? s.colorMode : 3;
  // Reached only after the user file was written, so a failure here returns false with the server
  // settings already stored.
  return ColorIni().writeEntries({{kColor, QStringLiteral("ColorMode"), QString::number(mode)},
                                  {kColor, QStringLiteral("ColorUser"), QString::number(s.colorUser)}},
                                 error);
}

void GetServerInformation(TServerInformation& info) {
  xEnsureLocalSettingsFolder();
  const IniFile ini = UserIni();
  const QString programFolder = Paths::ProgramFolder();
  info.ServerName = ini.readString(kServer, QStringLiteral("ServerName"), programFolder);
  info.AutoBackMode = ini.readString(kServer, QStringLiteral("AutoBackMode"), QStringLiteral("0"));
  // Decided by the prefix alone, without comparing folders: a data folder on the network means
  // another machine is the server.
  if (xIsNetworkFolder(info.ServerName)) {
    info.IsServer = false;
    return;
  }
  // A blank name stands for the program folder, as in ReadServerSettings(). Upper-casing both
  // sides makes "c:\app" and "C:\App" compare equal.
  const QString server =
      Ascii::Upper(Ascii::Trim(info.ServerName).isEmpty() ? programFolder : Paths::Native(info.ServerName));
  const QString program = Ascii::Upper(programFolder);
  // The program folder itself, or a folder inside it (the first start lays
  // the data folder out as <program folder>/DATA).
  info.IsServer = server == program || (server.startsWith(program) && server.size() > program.size());
}
