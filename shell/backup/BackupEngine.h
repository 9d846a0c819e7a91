// One backup of the data folder: the archive to a folder or medium, or to
// the backup server, its entry in the backup history and its report to the
// maker's web server.
//
// TFormSLBackDone is created by the backup dialog, given the dialog's
// choices, its progress bar and status text and the save dialog, run once
// with RunBackup and freed. It never shows a window of its own; it asks the
// user through the callbacks below. UI thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

#include "shell/backup/BackupArchive.h"
#include "shell/backup/BackupWeb.h"

namespace backup {

// The progress bar of the dialog as the backup drives it.
class BackupProgressBar {
 public:
  virtual ~BackupProgressBar() = default;
  // A format as QProgressBar takes it: "%p% Ready", "%p% Compress".
  virtual void setFormat(const QString& format) = 0;
  virtual void setMaximum(int maximum) = 0;
  virtual void setValue(int value) = 0;
  virtual void setVisible(bool visible) = 0;
};

// The status text of the dialog.
class BackupStatusLabel {
 public:
  virtual ~BackupStatusLabel() = default;
  virtual void setText(const QString& text) = 0;
  virtual void setVisible(bool visible) = 0;
};

enum class BackupOutcome {
  kDone,       // archive made (and uploaded); history written
  kCancelled,  // the save dialog was cancelled: nothing written
  kFailed,     // no usable archive; a failed entry is in the history
};

struct BackupRunResult {
  BackupOutcome outcome = BackupOutcome::kCancelled;
  QString status;       // the status text shown at the end
  QString archivePath;  // where the archive was written (or attempted)
  QString reply;        // the web server's reply to the report (after success; empty when none was sent)
  bool reported = false;  // the report was sent and accepted
};

}  // namespace backup

class TFormSLBackDone {
 public:
  TFormSLBackDone();

  // Set by the dialog before the run.
  bool UseLastFolder = false;    // save without asking, into the last folder
  bool WebBackup = false;        // send the archive to the backup server
  bool IncludePictures = true;   // save the IMAGE folder
  backup::BackupProgressBar* ProgressBar = nullptr;
  backup::BackupStatusLabel* StatusLabel = nullptr;

  // The save dialog: (initial folder, proposed file name) -> chosen path, or
  // empty when cancelled. Needed unless UseLastFolder or WebBackup is set.
  std::function<QString(const QString& folder, const QString& fileName)> AskSavePath;
  // Message boxes; by default the program's message box.
  std::function<void(const QString& text)> Message;
  // The wait cursor around long steps.
  std::function<void(bool busy)> WaitCursor;

  // Time-outs of the web requests, in seconds.
  int ConnectTimeoutSeconds = 15;
  int ResponseTimeoutSeconds = 50;

  // Set by the run.
  QString DataFolder;     // native path of the data folder
  QString ProgramFolder;  // native path of the program folder, ending in "/"
  int FileCount = 0;      // files listed for the archive so far

  // One complete backup.
  backup::BackupRunResult RunBackup();

  // Where a folder backup goes: the last folder plus "vornik-<moment>.zip"
  // when `useLastFolder`, else the save dialog's choice (remembered as the
  // new last folder); empty when the dialog was cancelled.
  QString ChooseArchivePath(bool useLastFolder);

  // Lists the files of the data folder and advances the bar.
  void CollectFiles();
  // Writes the listed files into `path`; on failure *reason says why.
  bool ZipFiles(const QString& path, QString* reason);
  // Sends the archive at `localPath` to the backup server as `name`.
  backup::UploadOutcome UploadArchive(const QString& name, const QString& localPath);

 private:
  void Busy(bool on);
  void Say(const QString& text);
  void ShowFinalStatus(const QString& status);

  QDateTime moment_;
  QList<backup::ArchiveSource> files_;
};
