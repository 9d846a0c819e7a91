/*
 * Reads and writes the backup's settings, which live in two INI files of the same name, one under
 * the program folder and one under the data folder, and in the program's string settings for the
 * dialog's check boxes. The archive folder passes through three steps: the stored text, its folder
 * part, and a check that keeps the proposal outside the data folder. Server values fall back in
 * stages from the INI file to the service settings and then to fixed ports.
 */
#include "shell/backup/BackupSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "library/net/ServiceSettings.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"
#include "shell/backup/BackupText.h"

namespace backup {

namespace {

const QString kSection = QStringLiteral("BACKUP");
const QString kDialogSection = QStringLiteral("uBackDiskette");

QString SharedIniPath(const QString& dataFolder) {
  return Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("LOG/SLBACK.INI")));
}

// The ASCII test is needed because isLetterOrNumber also accepts Hangul and other scripts.
// "ab/가c-1" becomes "abc-1"; a value with no usable character becomes empty, which makes
// InstallationId create a new one.
QString Sanitized(const QString& id) {
  QString out;
  for (QChar c : id)
    if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))) out += c;
  return out.left(12);
}

// "VK" plus ten characters gives exactly the 12 that Sanitized keeps, so a stored identifier reads
// back unchanged. The array size includes the closing NUL, hence the minus 1; bounded excludes its
// upper limit.
QString NewId() {
  static const char kChars[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  QString id = QStringLiteral("VK");
  for (int i = 0; i < 10; ++i)
    id += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))]);
  return id;
}

int PortOrDefault(int port, int def) { return port > 0 && port < 65536 ? port : def; }

}  // namespace

QString BackupIniPath() { return Paths::Resolve(Paths::ProgramFolder() + QStringLiteral("LOG/SLBACK.INI")); }

QString ReadBackupDirectory(const QString& dataFolder) {
  return IniFile(BackupIniPath()).readString(kSection, QStringLiteral("DIRECTORY"), dataFolder + QStringLiteral("\\BackUp"));
}

QString ArchiveFolder(const QString& dataFolder) {
  return Paths::Native(FolderPart(Paths::Native(ReadBackupDirectory(dataFolder))));
}

QString ProposedArchiveFolder(const QString& dataFolder) {
  const QString folder = ArchiveFolder(dataFolder);
  // canonicalFilePath resolves links but returns an empty string for a path that does not exist,
  // so such a path is compared in its cleaned absolute form.
  const auto canonical = [](const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
  };
  const QString data = canonical(Paths::Native(dataFolder));
  const QString chosen = canonical(folder);
  // The added slash keeps a sibling apart: "/d/data2" starts with "/d/data" but is not inside it.
  if (chosen != data && !chosen.startsWith(data + QLatin1Char('/'))) return folder;
  const QString backUp = Paths::Resolve(Paths::ProgramFolder() + QStringLiteral("BackUp"));
  QDir().mkpath(backUp);
  return backUp;
}

bool WriteBackupDirectory(const QString& folder, QString* error) {
  QDir().mkpath(Paths::Resolve(Paths::ProgramFolder() + QStringLiteral("LOG")));
  QString value = folder;
  // Without the closing separator, ArchiveFolder would take the last folder for a file name and
  // return its parent.
  if (!value.endsWith(QLatin1Char('/')) && !value.endsWith(QLatin1Char('\\'))) value += QLatin1Char('/');
  return IniFile(BackupIniPath()).writeString(kSection, QStringLiteral("DIRECTORY"), value, error);
}

ServerSettings ReadServerSettings() {
  const IniFile ini(BackupIniPath());
  const net::Peer ftp = net::ServicePeer(net::Service::Backup, QStringLiteral("FTP"));
  const net::Peer web = net::ServicePeer(net::Service::Backup, QStringLiteral("WEB"));
  // A value of blanks only counts as missing.
  auto host = [&](const QString& key, const QString& def) {
    const QString v = ini.readString(kSection, key).trimmed();
    return v.isEmpty() ? def : v;
  };
  ServerSettings s;
  s.ftpHost = host(QStringLiteral("FTPHOST"), ftp.host);
  // An INI port of 70000 is out of range, so the service's port is used, and 3387 if that one is
  // not within 1 to 65535 either.
  s.ftpPort = PortOrDefault(ini.readInt(kSection, QStringLiteral("FTPPORT"), ftp.port), PortOrDefault(ftp.port, 3387));
  s.ftpUser = ftp.user;
  s.ftpPassword = ftp.password;
  s.ftpPassive = ftp.passive;
  s.webHost = host(QStringLiteral("WEBHOST"), web.host);
  s.webPort = PortOrDefault(ini.readInt(kSection, QStringLiteral("WEBPORT"), web.port), PortOrDefault(web.port, 80));
  return s;
}

QString InstallationId(const QString& dataFolder) {
  IniFile ini(SharedIniPath(dataFolder));
  const QString stored = Sanitized(ini.readString(kSection, QStringLiteral("SERI")));
  if (!stored.isEmpty()) return stored;
  const QString id = NewId();
  // The LOG folder may not exist yet in this data folder, so it is made before the write.
  QDir().mkpath(Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("LOG"))));
  ini.writeString(kSection, QStringLiteral("SERI"), id);
  return id;
}

bool ReadUseLastFolder() {
  // Only a capital "Y" switches the option on; a missing key or any other text means off.
  return xReadString(kDialogSection, QStringLiteral("SKIP"), QStringLiteral("N")) == QLatin1String("Y");
}

bool ReadWebBackup() {
  return xReadString(kDialogSection, QStringLiteral("WEB"), QStringLiteral("N")) == QLatin1String("Y");
}

void WriteUseLastFolder(bool on) {
  xWriteString(kDialogSection, QStringLiteral("SKIP"), on ? QStringLiteral("Y") : QStringLiteral("N"));
}

void WriteWebBackup(bool on) {
  xWriteString(kDialogSection, QStringLiteral("WEB"), on ? QStringLiteral("Y") : QStringLiteral("N"));
}

}  // namespace backup
