/*
 * Checks how the backup's settings are read, defaulted and written: target folder, proposed
 * folder, server addresses, installation identifier and the dialog's two choices. Each test writes
 * INI values into a fresh sandbox and calls the reading functions, which pick up a changed value
 * on the next call. The settings are spread over several INI files, in the program folder's LOG
 * and in the data folder's LOG, so a test must write to the file the function under test reads.
 */
#include "shell/backup/BackupSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "library/settings/IniFile.h"
#include "support/BackupTestSupport.h"

using namespace backup;

TEST(BackupSettings, LastFolderDefaultsToTheDataFolder) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  // The default DIRECTORY is data folder + "\BackUp", whose folder part is
  // the data folder itself.
  EXPECT_EQ(ArchiveFolder(box.dataFolder()), box.dataFolder());

  // Written without a closing slash, read back with one. ArchiveFolder gives the folder part, so
  // the slash is gone again there.
  ASSERT_TRUE(WriteBackupDirectory(box.programFolder() + QStringLiteral("usb")));
  EXPECT_EQ(ReadBackupDirectory(box.dataFolder()), box.programFolder() + QStringLiteral("usb/"));
  EXPECT_EQ(ArchiveFolder(box.dataFolder()), box.programFolder() + QStringLiteral("usb"));

  // A value written on Windows names a folder of the program folder.
  box.setBackupSetting(QStringLiteral("DIRECTORY"), QStringLiteral("E:\\BACKUP\\"));
  // The drive is dropped and the rest is placed under the program folder: "E:\BACKUP\" becomes the
  // program folder's BACKUP.
  EXPECT_EQ(ArchiveFolder(box.dataFolder()), box.programFolder() + QStringLiteral("BACKUP"));
}

// The save dialog never proposes the data folder or a folder inside it.
TEST(BackupSettings, TheProposedFolderLiesOutsideTheDataFolder) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  const QString backUp = QDir(box.programFolder() + QStringLiteral("BackUp")).absolutePath();
  QDir().mkpath(box.programFolder() + QStringLiteral("usb"));
  // The first three rows, never set, the data folder itself and a folder inside it, must all fall
  // back to BackUp; only a folder outside the data folder is proposed as stored.
  const struct {
    QString directory;  // DIRECTORY as stored; empty: never set
    QString proposed;
  } cases[] = {
      {QString(), backUp},
      {box.dataFolder() + QStringLiteral("/"), backUp},
      {box.dataFolder() + QStringLiteral("/MEMO/"), backUp},
      {box.programFolder() + QStringLiteral("usb/"), box.programFolder() + QStringLiteral("usb")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory.toStdString());
    box.setBackupSetting(QStringLiteral("DIRECTORY"), c.directory);
    // The first row stands for a setting that was never made, so the key itself has to go and not
    // just its value.
    if (c.directory.isEmpty()) IniFile(BackupIniPath()).removeKey(QStringLiteral("BACKUP"), QStringLiteral("DIRECTORY"));
    const QString proposed = ProposedArchiveFolder(box.dataFolder());
    EXPECT_EQ(QDir(proposed).absolutePath(), QDir(c.proposed).absolutePath());
    // The proposed folder must exist by the time the call returns, not only be a well-formed path.
    EXPECT_TRUE(QFileInfo(proposed).isDir());
  }
}

TEST(BackupSettings, ServersComeFromTheSettingsWithPortDefaults) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  // An empty port and one that is not a number are both replaced by the default, 3387 for FTP and
  // 80 for the web.
  box.setBackupSetting(QStringLiteral("FTPPORT"), QString());
  box.setBackupSetting(QStringLiteral("WEBPORT"), QStringLiteral("not a port"));
  box.setBackupSetting(QStringLiteral("FTPHOST"), QStringLiteral("backup.example"));
  const ServerSettings s = ReadServerSettings();
  EXPECT_EQ(s.ftpHost, QStringLiteral("backup.example"));
  EXPECT_EQ(s.ftpPort, 3387);
  EXPECT_EQ(s.webPort, 80);
  box.setFtp(2121);
  EXPECT_EQ(ReadServerSettings().ftpPort, 2121);
}

TEST(BackupSettings, WhatSlbackLeavesOutComesFromTheServicesSettings) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  // These keys are emptied so that the values from SLSERVICE.INI can show through; an empty value
  // counts as left out.
  box.setBackupSetting(QStringLiteral("FTPHOST"), QString());
  box.setBackupSetting(QStringLiteral("FTPPORT"), QString());
  box.setBackupSetting(QStringLiteral("WEBHOST"), QString());
  box.setBackupSetting(QStringLiteral("WEBPORT"), QString());
  IniFile service(box.programFolder() + QStringLiteral("LOG/SLSERVICE.INI"));
  service.writeString(QStringLiteral("BACKUP"), QStringLiteral("FTPHOST"), QStringLiteral("ftp.example.test"));
  service.writeString(QStringLiteral("BACKUP"), QStringLiteral("FTPPORT"), QStringLiteral("2100"));
  service.writeString(QStringLiteral("BACKUP"), QStringLiteral("FTPMODE"), QStringLiteral("ACTIVE"));
  service.writeString(QStringLiteral("BACKUP"), QStringLiteral("WEBHOST"), QStringLiteral("www.example.test"));
  ServerSettings s = ReadServerSettings();
  EXPECT_EQ(s.ftpHost, QStringLiteral("ftp.example.test"));
  EXPECT_EQ(s.ftpPort, 2100);
  EXPECT_EQ(s.ftpUser, QStringLiteral("user"));
  EXPECT_EQ(s.ftpPassword, QStringLiteral("kite8146"));
  // ACTIVE in FTPMODE switches passive mode off.
  EXPECT_FALSE(s.ftpPassive);
  EXPECT_EQ(s.webHost, QStringLiteral("www.example.test"));
  // WEBPORT is empty in one file and not written to the other here, so the default applies.
  EXPECT_EQ(s.webPort, 80);
  // An address an installation keeps in SLBACK.INI still wins.
  box.setBackupSetting(QStringLiteral("FTPHOST"), QStringLiteral("10.0.0.9"));
  EXPECT_EQ(ReadServerSettings().ftpHost, QStringLiteral("10.0.0.9"));
  // Nothing set anywhere: no address, and the upload says where to set it.
  service.removeKey(QStringLiteral("BACKUP"), QStringLiteral("FTPHOST"));
  box.setBackupSetting(QStringLiteral("FTPHOST"), QString());
  s = ReadServerSettings();
  EXPECT_TRUE(s.ftpHost.isEmpty());
}

TEST(BackupSettings, InstallationIdIsMadeOnceAndUsableInFileNames) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  // The first call makes the identifier and the second must return the same one. It becomes part
  // of web archive names, hence the narrow set of characters and the limit of 12.
  const QString id = InstallationId(box.dataFolder());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{1,12}$")).match(id).hasMatch()) << id.toStdString();
  EXPECT_EQ(InstallationId(box.dataFolder()), id);
  // Kept in the data folder's shared settings, so it travels with the data.
  EXPECT_EQ(IniFile(box.dataFolder() + QStringLiteral("/LOG/SLBACK.INI")).readString(QStringLiteral("BACKUP"), QStringLiteral("SERI")), id);

  // Characters outside the allowed set are dropped on reading, not replaced: "AB/12:\x" loses the
  // slash, the colon and the backslash and gives "AB12x".
  IniFile(box.dataFolder() + QStringLiteral("/LOG/SLBACK.INI"))
      .writeString(QStringLiteral("BACKUP"), QStringLiteral("SERI"), QStringLiteral("AB/12:\\x"));
  EXPECT_EQ(InstallationId(box.dataFolder()), QStringLiteral("AB12x"));
}

TEST(BackupSettings, DialogChoicesAreYAndN) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  // Both choices are off until something is stored.
  EXPECT_FALSE(ReadUseLastFolder());
  EXPECT_FALSE(ReadWebBackup());
  WriteUseLastFolder(true);
  WriteWebBackup(false);
  const IniFile strings(box.programFolder() + QStringLiteral("LOG/SLSTRING.INI"));
  EXPECT_EQ(strings.readString(QStringLiteral("uBackDiskette"), QStringLiteral("SKIP")), QStringLiteral("Y"));
  EXPECT_EQ(strings.readString(QStringLiteral("uBackDiskette"), QStringLiteral("WEB")), QStringLiteral("N"));
  EXPECT_TRUE(ReadUseLastFolder());
  // Written in lower case past the Write functions, as a hand-edited file might hold it.
  IniFile(box.programFolder() + QStringLiteral("LOG/SLSTRING.INI"))
      .writeString(QStringLiteral("uBackDiskette"), QStringLiteral("WEB"), QStringLiteral("y"));
  EXPECT_TRUE(ReadWebBackup());  // the string store reads values upper-cased
}
