// The backup under the crash-state test: runs, under the file-call
// recorder, one backup of the program folder's data folder into the last
// folder chosen (a USB stick's folder), as the backup window does with
// "마지막 저장위치에 백업을 합니다" ticked, and marks in the recorder's log
// the moment it tells the user the archive is kept. Exits 0 when the backup
// was done; otherwise prints what went wrong and exits with 1.
//
//   backup_crash_driver PROGRAMFOLDER
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "platform/Paths.h"
#include "shell/backup/BackupEngine.h"
#include "tests/support/FileCallMark.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: backup_crash_driver PROGRAMFOLDER\n");
    return 100;
  }
  Paths::SetProgramFolderForTesting(QFile::decodeName(argv[1]));
  TFormSLBackDone engine;
  engine.UseLastFolder = true;
  QString said;
  engine.Message = [&said](const QString& text) {
    if (text.contains(QStringLiteral("보관하였습니다"))) crashstates::Mark("reported");
    said += text + QLatin1Char('\n');
  };
  const backup::BackupRunResult r = engine.RunBackup();
  if (r.outcome != backup::BackupOutcome::kDone) {
    std::fprintf(stderr, "%s\n", said.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
