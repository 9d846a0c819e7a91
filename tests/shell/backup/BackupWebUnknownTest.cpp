// A web backup whose archive the server may hold whole under its name
// although that was never confirmed (the answer to the rename lost, the
// server gone): the history says so ("[미확인]"), not "[실패]", and the
// message tells the user; a plain refusal stays "[실패]".
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/backup/BackupEngine.h"
#include "shell/backup/BackupHistory.h"
#include "shell/backup/BackupText.h"
#include "support/BackupTestSupport.h"

using namespace backup;

namespace {

TEST(BackupWebUnknown, AnArchiveTheServerMayHoldIsRecordedUnknownNotFailed) {
  if (backup_test::PythonWithFtp().isEmpty()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  for (const bool gone : {true, false}) {
    SCOPED_TRACE(gone ? "answer lost, server gone" : "upload refused");
    backup_test::Sandbox box;
    ASSERT_TRUE(box.ok());
    QTemporaryDir root;
    test_peers::FtpPeer ftp(root.path(), QStringLiteral("user"), QStringLiteral("kite8146"),
                            gone ? QString() : QStringLiteral("readonly"));
    ASSERT_TRUE(ftp.ok());
    if (gone) ftp.misbehaveAndGo("RNTO");
    box.setFtp(ftp.port());
    QStringList messages;
    TFormSLBackDone engine;
    engine.Message = [&messages](const QString& text) { messages << text; };
    engine.WebBackup = true;
    engine.ConnectTimeoutSeconds = 5;
    engine.ResponseTimeoutSeconds = 1;
    const BackupRunResult r = engine.RunBackup();
    EXPECT_EQ(r.outcome, BackupOutcome::kFailed);
    EXPECT_TRUE(QFile::exists(r.archivePath)) << "the archive stays here";
    QList<HistoryEntry> history;
    ASSERT_TRUE(BackupHistory(box.dataFolder()).load(&history).ok);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(IsUnknownLocation(history[0].location), gone) << history[0].location.toStdString();
    EXPECT_EQ(history[0].failed(), !gone) << history[0].location.toStdString();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().contains(QStringLiteral("확인하지 못했습니다(미확인)")), gone) << messages.last().toStdString();
  }
}

}  // namespace
