// The folders every window finds its files in, and the small settings stores
// the library keeps for all windows.
//
//   program folder           Paths::ProgramFolder(), ends with "/"
//   per-PC settings folder   <program folder>/LOG: every per-PC INI file
//   data folder              xDataPath(): the tables and COIN, TIME, MEMO,
//                            IMAGE, sys and the shared LOG folder
//   shared settings folder   <data folder>/LOG: INI files of all PCs
//
// Nothing is cached: every call opens its INI file, handles one entry and
// closes it, so a value written by one window is seen by the next read.
// Folder and file names are found whatever their letter case on disk.
//
// Callers append names to a folder with Paths::Join (a leading "\" or "/"
// on the name, or a folder that already ends with one, is harmless:
// Paths::Join(xDataPath(), "\\SLEVENT.NSX")).
//
// All functions run on the user-interface thread.
#pragma once

#include <QString>

// The per-PC settings folder: <program folder>/LOG (as found on disk, without
// a trailing "/"). Not created here.
QString xLocalSettingsFolder();

// Creates the per-PC settings folder when it is missing; false when it cannot
// be created (callers that only read may go on: the defaults apply).
bool xEnsureLocalSettingsFolder();

// The path of a per-PC INI file (or any file) in the per-PC settings folder,
// e.g. xLocalSettingsFile("SLUSER.INI").
QString xLocalSettingsFile(const QString& name);

// The shared settings folder of the current data folder: xDataPath() + "/LOG".
// Never created here.
QString xSharedSettingsFolder();
QString xSharedSettingsFile(const QString& name);

// The data folder.
//
// The value is `ServerName` of section SERVER of the per-PC SLUSER.INI, read
// only when the per-PC settings folder exists. When it is missing or blank,
// the result is the program folder itself (with its trailing "/").
// Otherwise the stored text is
//   1. upper-cased (ASCII letters only; Korean text is unchanged),
//   2. made a Linux path by Paths::Native: "\" becomes "/", a drive letter
//      "D:\VORNIK\DATA" becomes <program folder>/VORNIK/DATA, a network
//      path "\\server\data" stays "//SERVER/DATA" (no separator added),
//   3. matched against the disk without regard to case (Paths::Resolve), so
//      the upper-cased text names the folder that really exists.
// A trailing separator is kept only when the stored text had one.
QString xDataPath();

// The commit switch read by the table openers: false only when `AutoSaveMode`
// of section SERVER of the per-PC SLUSER.INI is exactly "0" (a missing
// settings folder, file or key gives true).
bool xAutoSave();

// A value of the string store SLSTRING.INI (per-PC), upper-cased (ASCII
// letters only). A blank default, or the empty date text "    .  .  ",
// becomes "_". A stored "0" under the key written exactly "SORT" reads as
// "1". Creates the per-PC settings folder when missing.
QString xReadString(const QString& section, const QString& key, const QString& def);

// A text of the string store as shown or used: the "_" that stands for a
// text never set (xReadString's blank default) gives an empty text; any
// other text comes back unchanged.
QString xUnsetAsBlank(const QString& value);

// Writes a value of SLSTRING.INI unchanged (not upper-cased), creating the
// per-PC settings folder when missing. False, with *error set to one Korean
// sentence, when the file cannot be written or the text holds a character
// the file's code page cannot store.
bool xWriteString(const QString& section, const QString& key, const QString& value, QString* error = nullptr);

// An integer of the store SLFOUND.INI, section SET (per-PC); 0 when the key is
// missing or its value is not a whole number. Creates the folder when missing.
int xReadFound(const QString& key);

// Writes an integer of SLFOUND.INI, section SET. False, with *error set, when
// the file cannot be written.
bool xWriteFound(const QString& key, int value, QString* error = nullptr);
