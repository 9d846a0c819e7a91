#include "shell/backup/BackupEngine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "library/data/Dataset.h"
#include "library/files/WholeFiles.h"
#include "library/settings/Folders.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "library/ui/WaitCall.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "shell/backup/BackupFiles.h"
#include "shell/backup/BackupHistory.h"
#include "shell/backup/BackupServices.h"
#include "shell/backup/BackupSettings.h"
#include "shell/backup/BackupStaging.h"
#include "shell/backup/BackupText.h"

using namespace backup;

namespace {

const QString kZipFailed = QStringLiteral("파일압축에 실패하였습니다");
const QString kWebFailed = QStringLiteral("웹서버에 연결이 되지 않습니다. 고객지원실로 문의하세요");
const QString kWebUnknown =
    QStringLiteral("웹서버에 백업파일을 보냈으나 보관되었는지 확인하지 못했습니다(미확인). 고객지원실로 문의하세요");
const QString kServerError = QStringLiteral("백업서버 접속오류 : ");

// The archive as it is on the disk (WriteArchive leaves none of it in the
// memory) holds every copy, under its name and at its size, and each reads
// to its end with its checksum, as a restore reads it.
ArchiveResult CheckArchive(const QString& path, const QList<ArchiveSource>& files) {
  ArchiveReader reader;
  const ArchiveResult opened = reader.open(path, QByteArray(kArchivePassword));
  if (!opened.ok) return opened;
  const QList<ArchiveEntry>& entries = reader.entries();
  bool whole = entries.size() == files.size();
  for (qsizetype i = 0; whole && i < entries.size(); ++i)
    whole = entries[i].name == files[i].entryName && entries[i].size == QFileInfo(files[i].filePath).size();
  if (!whole) return ArchiveResult::Fail(QStringLiteral("압축파일에 보관할 파일이 모두 들어가지 않았습니다."));
  for (const ArchiveEntry& entry : entries) {
    const ArchiveResult read = reader.check(entry);
    if (!read.ok) return ArchiveResult::Fail(QStringLiteral("보관한 압축파일을 다시 읽을 수 없습니다 (%1): %2").arg(entry.name, read.message));
  }
  return ArchiveResult{};
}

}  // namespace

TFormSLBackDone::TFormSLBackDone() {
  Message = [](const QString& text) { xMessage(text); };
}

void TFormSLBackDone::Busy(bool on) {
  if (WaitCursor) WaitCursor(on);
}

void TFormSLBackDone::Say(const QString& text) {
  if (Message) Message(text);
}

void TFormSLBackDone::ShowFinalStatus(const QString& status) {
  if (ProgressBar) ProgressBar->setVisible(false);
  if (StatusLabel) {
    QString shown = status;
    shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
    StatusLabel->setText(shown);
    StatusLabel->setVisible(true);
  }
}

QString TFormSLBackDone::ChooseArchivePath(bool useLastFolder) {
  const QString name = FolderArchiveName(moment_.isValid() ? moment_ : Clock::Now());
  if (useLastFolder) return Paths::Join(ArchiveFolder(DataFolder), name);
  if (!AskSavePath) return QString();
  const QString chosen = AskSavePath(ProposedArchiveFolder(DataFolder), name).trimmed();
  if (chosen.isEmpty()) return QString();
  WriteBackupDirectory(QFileInfo(chosen).absolutePath() + QLatin1Char('/'));
  return chosen;
}

void TFormSLBackDone::CollectFiles() {
  Busy(true);
  int listed = 0;
  const QList<ArchiveSource> candidates = CollectBackupFiles(DataFolder, IncludePictures, &listed);
  if (ProgressBar) {
    ProgressBar->setMaximum(std::max(listed, 1));
    ProgressBar->setValue(0);
  }
  files_.clear();
  FileCount = 0;
  for (const ArchiveSource& file : candidates) {
    if (QFileInfo(file.filePath).isFile()) {
      files_.append(file);
      ++FileCount;
    }
    if (ProgressBar) ProgressBar->setValue(FileCount);
  }
  if (ProgressBar) ProgressBar->setValue(std::max(listed, 1));
  Busy(false);
}

bool TFormSLBackDone::ZipFiles(const QString& path, QString* reason) {
  Busy(true);
  if (ProgressBar) {
    ProgressBar->setFormat(QStringLiteral("%p% Compress"));
    ProgressBar->setMaximum(100);
    ProgressBar->setValue(0);
  }
  const QString backUp = Paths::Resolve(ProgramFolder + QStringLiteral("BackUp"));
  QDir().mkpath(backUp);
  const QString oldArchive = Paths::Resolve(backUp + QStringLiteral("/VORNIK.ZIP"));
  if (QFileInfo(oldArchive).isFile()) QFile::remove(oldArchive);

  // The archive is made from copies that nobody else writes: each table is
  // copied with its memo under the table's lock while other PCs may work.
  // The archive replaces an earlier file of the same name only once it is
  // complete.
  QTemporaryDir staging(QDir::tempPath() + QStringLiteral("/orvane-backup-XXXXXX"));
  QList<ArchiveSource> copies;
  ArchiveResult r = staging.isValid()
                        ? StageBackupFiles(files_, staging.path(), Dataset::Environment().lockTimeout, &copies)
                        : ArchiveResult::Fail(QStringLiteral("백업할 파일을 복사할 임시 폴더를 만들 수 없습니다."));
  if (r.ok) {
    r = WriteArchive(path, copies, QByteArray(kArchivePassword), [this](int percent) {
      if (ProgressBar) ProgressBar->setValue(percent);
    });
  }
  if (r.ok) {
    r = CheckArchive(path, copies);
    if (!r.ok) xRemoveFileSynced(path);
  }
  Busy(false);
  if (!r.ok && reason) *reason = r.message;
  return r.ok;
}

UploadOutcome TFormSLBackDone::UploadArchive(const QString& name, const QString& localPath) {
  if (ProgressBar) ProgressBar->setVisible(false);
  if (StatusLabel) {
    StatusLabel->setText(QStringLiteral("전송작업"));
    StatusLabel->setVisible(true);
  }
  WebBackupClient client(ReadServerSettings());
  client.setTimeouts(ConnectTimeoutSeconds, ResponseTimeoutSeconds);
  // Off the window's thread, under a wait window that can stop it: a
  // stopped upload is a failed one (the archive stays here).
  UploadOutcome out;
  xWaitCall(QApplication::activeWindow(), QStringLiteral("백업파일을 웹서버로 보내는 중입니다 (%1).").arg(name),
            [&](WaitProgress&) { out = client.upload(localPath, name, moment_); });
  return out;
}

BackupRunResult TFormSLBackDone::RunBackup() {
  BackupRunResult result;
  DataFolder = xDataPath();
  ProgramFolder = Paths::ProgramFolder();

  if (StatusLabel) StatusLabel->setVisible(false);
  if (ProgressBar) {
    ProgressBar->setFormat(QStringLiteral("%p% Ready"));
    ProgressBar->setValue(0);
    ProgressBar->setVisible(true);
  }

  const qint64 customers = services::CountCustomers(DataFolder);
  moment_ = Clock::Now();
  // The installation identifier is made (when missing) before the files are
  // listed, so that it travels with the shared settings in this archive too;
  // a cancelled run writes nothing.
  QString installationId;

  QString name;
  QString path;
  if (WebBackup) {
    installationId = InstallationId(DataFolder);
    name = WebArchiveName(installationId, moment_, customers);
    path = Paths::Resolve(ProgramFolder + QStringLiteral("BackUp/")) + QLatin1Char('/') + name;
    path = Paths::Native(path);
  } else {
    path = ChooseArchivePath(UseLastFolder).trimmed();
    name = QFileInfo(path).fileName();
  }
  result.archivePath = path;
  if (path.isEmpty()) {
    // The save dialog was cancelled: nothing is written.
    if (ProgressBar) ProgressBar->setVisible(false);
    if (StatusLabel) StatusLabel->setVisible(true);
    result.outcome = BackupOutcome::kCancelled;
    return result;
  }
  if (installationId.isEmpty()) installationId = InstallationId(DataFolder);

  CollectFiles();
  const QString computer = Cp949::LeftBytes(services::ComputerName(), 30);
  HistoryEntry entry;
  entry.computer = computer;
  entry.customers = customers;
  entry.date = moment_.toString(QStringLiteral("yyyy.MM.dd"));
  entry.time = moment_.toString(QStringLiteral("HH:mm"));
  BackupHistory history(DataFolder);

  QString reason;
  if (files_.isEmpty()) reason = QStringLiteral("자료폴더에 보관할 파일이 없습니다.");
  if (!reason.isEmpty() || !ZipFiles(path, &reason)) {
    entry.location = FailedHistoryLocation(path);
    entry.size = QStringLiteral("0");
    history.append(entry);
    result.outcome = BackupOutcome::kFailed;
    result.status = kZipFailed;
    ShowFinalStatus(result.status);
    Say(kZipFailed + QStringLiteral(".\r") + reason);
    return result;
  }

  entry.size = SizeText(QFileInfo(path).size());
  QString location;
  QString status;
  if (WebBackup) {
    location = QStringLiteral("웹") + name;
    const UploadOutcome upload = UploadArchive(name, path);
    if (!upload.ok) {
      // The server may hold it whole all the same: then it is unknown, not failed.
      entry.location = upload.unknown ? UnknownHistoryLocation(location) : FailedHistoryLocation(location);
      history.append(entry);
      result.outcome = BackupOutcome::kFailed;
      result.status = upload.unknown ? kWebUnknown : kWebFailed;
      ShowFinalStatus(result.status);
      Say(kServerError + upload.reason + QStringLiteral("\r") + result.status + QStringLiteral("\r\r압축파일은 [ ") +
          path + QStringLiteral(" ] 에 남아 있습니다."));
      return result;
    }
    entry.date = upload.result.mid(2, 10);
    entry.time = upload.result.mid(13, 5);
    QFile::remove(path);
    if (!upload.name.isEmpty()) name = upload.name;  // the name of its own the server gave room to
    location = QStringLiteral("웹") + name;
    status = QStringLiteral("웹서버에 [") + name + QStringLiteral("] 보관하였습니다.") + QLatin1Char('\r');
  } else {
    location = path;
    status = QStringLiteral("저장위치 [ ") + path + QStringLiteral(" ] 파일을 보관하였습니다.") + QLatin1Char('\r');
  }

  entry.location = HistoryLocation(location);
  const HistoryResult written = history.append(entry);
  result.outcome = BackupOutcome::kDone;
  result.status = status;

  BackupReport report;
  report.installationId = installationId;
  report.date = entry.date;
  report.time = entry.time;
  report.computer = computer;
  report.location = entry.location;
  report.size = entry.size;
  report.customers = customers;
  // The report goes only where the installation names a server. One that
  // cannot be sent changes nothing of the backup, and is told as a note
  // under the backup's own message, never as a failure.
  const ServerSettings servers = ReadServerSettings();
  QString note;
  if (!servers.webHost.trimmed().isEmpty()) {
    WebBackupClient client(servers);
    client.setTimeouts(ConnectTimeoutSeconds, ResponseTimeoutSeconds);
    xWaitCall(QApplication::activeWindow(), QStringLiteral("백업 내역을 웹서버에 알리는 중입니다."),
              [&](WaitProgress&) { result.reply = client.postReport(report); });
    result.reported = ReplyCode(result.reply) == kReplyAccepted;
    if (!result.reported)
      note = QStringLiteral("\r\r(백업은 정상적으로 끝났습니다. 다만 백업 내역을 백업서버에 알리지 못했습니다 - ") +
             kServerError + result.reply + QLatin1Char(')');
  }

  if (!written.ok)
    Say(QStringLiteral("백업은 완료되었으나 백업이력을 기록하지 못했습니다.\r") + written.message);
  ShowFinalStatus(status);
  Say(QString(status).remove(QLatin1Char('\r')) + note);
  return result;
}
