// Settings of the backup and the restore.
//
// Per PC, SLBACK.INI in the program folder's LOG folder, section BACKUP:
//   DIRECTORY  the folder of the last archive chosen in the save dialog,
//              with a trailing separator; default data folder + "\BackUp",
//              whose folder part is the data folder itself.
//   FTPHOST, FTPPORT  the backup server, WEBHOST, WEBPORT the web server
//              the backups are reported to: kept for installations that set
//              them here; a missing or empty value comes from the services'
//              settings (LOG\SLSERVICE.INI, section BACKUP, which also holds
//              the FTP account FTPUSER, FTPPASS), then port 3387 and 80.
// Per PC, SLSTRING.INI section "uBackDiskette": SKIP and WEB, "Y" or "N".
// Shared, SLBACK.INI in the data folder's LOG folder, section BACKUP, key
// SERI: the identifier of this installation at the maker's server, made on
// first use; it travels with the data folder (and its backups).
//
// Every call reads or writes the files afresh. UI thread only.
#pragma once

#include <QString>

namespace backup {

struct ServerSettings {
  QString ftpHost;
  int ftpPort = 3387;
  QString ftpUser;
  QString ftpPassword;
  bool ftpPassive = true;
  QString webHost;
  int webPort = 80;
};

// The per-PC settings file (native path, found whatever its case).
QString BackupIniPath();

// DIRECTORY as stored (default `dataFolder` + "\BackUp").
QString ReadBackupDirectory(const QString& dataFolder);
// The folder archives go to: the folder part of DIRECTORY, as a native path.
QString ArchiveFolder(const QString& dataFolder);
// Where the save dialog starts: ArchiveFolder, unless that is the data
// folder or a folder inside it (the default names the data folder itself);
// then the program folder's BackUp folder, made when missing, so that the
// archive is proposed outside what it saves.
QString ProposedArchiveFolder(const QString& dataFolder);
// Remembers the folder of a chosen archive (stored with a trailing "/").
bool WriteBackupDirectory(const QString& folder, QString* error = nullptr);

ServerSettings ReadServerSettings();

// The installation identifier (letters, digits, "-" and "_", at most 12),
// made and stored when missing or unusable in a file name.
QString InstallationId(const QString& dataFolder);

// The two check boxes of the backup dialog.
bool ReadUseLastFolder();
bool ReadWebBackup();
void WriteUseLastFolder(bool on);
void WriteWebBackup(bool on);

}  // namespace backup
