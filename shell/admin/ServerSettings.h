// The start-up settings of this PC, as the settings dialog TFormSLServer
// reads and writes them, and the test whether this PC is the server of a
// network installation.
//
// Per-PC SLUSER.INI (program folder's LOG), section SERVER:
//   ServerName    the data folder as typed (default: the program folder)
//   AppName       the program name (default: the application's title)
//   AppMode       "1": AppName is the program name        (default "0")
//   HomePageMode  stored only                              (default "0")
//   AutoSaveMode  "0": tables open with normal commit      (default "1")
//   DispFullMode  "1": the main window starts maximised    (default "1")
//   DateShowMode  "1": the caption begins with the date    (default "1")
//   AutoBackMode  the web-backup switch, stored only       (default "1")
// Per-PC SLCOLOR.INI, section COLOR:
//   ColorMode     "1" no colours, "2" rotation, "3" user colour (default "1")
//   ColorUser     colour integer $00BBGGRR               (default $00EBEBEB)
// The defaults are those the dialog shows; the readers of the rest of the
// system (xDataPath, xAutoSave, xReadColor, the main window) keep their own.
//
// Every call reads or writes the files afresh. User-interface thread only.
#pragma once

#include <QString>

struct ServerSettings {
  QString serverName;
  QString appName;
  bool appMode = false;
  bool homePageMode = false;
  bool autoSaveMode = true;
  bool dispFullMode = true;
  bool dateShowMode = true;
  bool autoBackMode = true;
  int colorMode = 1;            // 1, 2 or 3
  int colorUser = 15461355;     // $00EBEBEB
};

// Reads the settings with the dialog's defaults, creating the per-PC
// settings folder when missing. A ServerName that is blank after trimming
// gives the program folder; `appTitle` is AppName's default. A ColorMode
// other than "1" and "2" reads as 3.
ServerSettings ReadServerSettings(const QString& appTitle);

// Writes the eight SERVER keys ("1"/"0" for the switches, the two texts as
// typed) and then the two COLOR keys. Texts the files' code page cannot
// hold are refused before anything is written. False, with *error set to
// one Korean sentence, when something could not be stored.
bool WriteServerSettings(const ServerSettings& settings, QString* error = nullptr);

// What GetServerInformation tells, in this order.
struct TServerInformation {
  QString ServerName;          // the stored ServerName (default: the program folder)
  bool IsServer = false;       // this PC holds the data folder itself
  QString AutoBackMode;        // the stored AutoBackMode (default "0" here)
};

// Reads this PC's SLUSER.INI (creating the per-PC settings folder when
// missing). A server name beginning with two slashes or two backslashes is
// a network share: not the server. Otherwise this PC is the server when the
// server name, made a local path (Paths::Native) and compared without
// regard to case, is the program folder with its trailing "/" (the same
// path without it is not) or a folder inside the program folder (where the
// first start lays out the data folder, <program folder>/DATA). A blank
// server name stands for the program folder, as it does for xDataPath.
void GetServerInformation(TServerInformation& info);

// True for a folder text beginning with "//" or "\\" (a network share).
bool xIsNetworkFolder(const QString& folder);
