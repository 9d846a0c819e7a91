// The web backup while the backup server takes the archive at a trickle:
// the upload runs off the window's thread under the wait window, which
// counts its seconds while the window still draws itself; "취소" ends the
// upload at once, the backup is recorded as failed, the archive stays here
// and nothing is reported to the web server.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "shell/backup/BackupEngine.h"
#include "shell/backup/BackupHistory.h"
#include "support/BackupTestSupport.h"
#include "tests/support/WaitWindowWatch.h"

using namespace backup;

TEST(BackupWait, AnUploadToATricklingServerRepaintsAndCanBeCancelledRecordingAFailure) {
  if (backup_test::PythonWithFtp().isEmpty()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  QTemporaryDir logDir, root;
  const QString log = logDir.filePath(QStringLiteral("posts.jsonl"));
  auto http = backup_test::StartHttp(log, 200, QStringLiteral("9|정상처리|1"));
  ASSERT_TRUE(http && http->ok());
  box.setWeb(http->port());
  auto ftp = backup_test::StartFtp(root.path(), QStringLiteral("kite8146"), QStringLiteral("trickle"));
  ASSERT_TRUE(ftp && ftp->ok());
  box.setFtp(ftp->port());

  QWidget dialog;
  dialog.resize(300, 200);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  QStringList messages;
  TFormSLBackDone engine;
  engine.WebBackup = true;
  engine.Message = [&](const QString& text) { messages << text; };
  engine.ConnectTimeoutSeconds = 5;
  engine.ResponseTimeoutSeconds = 30;

  WaitWindowWatch watch(&dialog);
  const BackupRunResult r = engine.RunBackup();
  watch.stop();
  EXPECT_EQ(watch.fault(8000), "");
  ASSERT_FALSE(watch.waitedFor().isEmpty());
  EXPECT_TRUE(watch.waitedFor().first().startsWith(QStringLiteral("백업파일을 웹서버로 보내는 중입니다")));

  EXPECT_EQ(r.outcome, BackupOutcome::kFailed);
  EXPECT_TRUE(QFile::exists(r.archivePath)) << "the archive stays in the program's BackUp folder";
  QList<HistoryEntry> history;
  BackupHistory(box.dataFolder()).load(&history);
  ASSERT_EQ(history.size(), 1);
  EXPECT_TRUE(history[0].failed());
  EXPECT_TRUE(backup_test::ReadPosts(log).isEmpty()) << "a failed backup is never reported";
}
