/*
 * Tests the restore dialog TFormSLBackHard on an archive made by a real backup of the sandbox data
 * folder. F5 asks for an archive and lists its files, and F12 or the restore button then puts them
 * back. The dialog's result tells the caller what happened: 1 when files were replaced, 2 when the
 * restore was refused.
 */
#include "shell/backup/FormSLBackHard.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "../../library/support/TestLogin.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "shell/backup/BackupEngine.h"
#include "support/BackupTestSupport.h"

using namespace backup;

namespace {

class RestoreGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(box_.ok());
    TFormSLBackDone engine;
    // Saves into the data folder without asking for a path, which is where archive_ points below.
    engine.UseLastFolder = true;
    // Discards the engine's own messages; the tests expect capture_ to hold only what the dialog
    // says.
    engine.Message = [](const QString&) {};
    engine.ConnectTimeoutSeconds = 1;
    ASSERT_EQ(engine.RunBackup().outcome, BackupOutcome::kDone);
    archive_ = box_.dataFolder() + QStringLiteral("/vornik-2024-01-05-0907.zip");
  }

  // The handler must be set before F5, which calls it. It reads archive_ at that moment, so a test
  // can point archive_ at another file before calling Open.
  void Open(TFormSLBackHard& dialog) {
    dialog.AskOpenPath = [this](const QString& folder) {
      startFolder_ = folder;
      return archive_;
    };
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F5);
  }

  backup_test::Sandbox box_;
  MessageCapture capture_;
  QString archive_;
  QString startFolder_;
};

}  // namespace

TEST_F(RestoreGui, F5ListsTheArchiveAndF12RestoresIt) {
  TFormSLBackHard dialog;
  auto* restore = dialog.findChild<QPushButton*>(QStringLiteral("ButtonRestore"));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 자료복구"));
  EXPECT_FALSE(restore->isEnabled());
  Open(dialog);
  EXPECT_EQ(startFolder_, box_.dataFolder());
  auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ListBoxFiles"));
  ASSERT_GT(list->count(), 10);
  EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("ANM.DBF           ")));
  // The rows do not touch each other.
  EXPECT_GE(list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top(),
            QFontMetrics(list->font()).height() + 2);
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("LabelStatus"))->text(), archive_);
  EXPECT_TRUE(restore->isEnabled());

  // Overwrites a table that the archive holds, so only a real restore can bring other content
  // back.
  QFile anm(box_.dataFolder() + QStringLiteral("/ANM.DBF"));
  ASSERT_TRUE(anm.open(QIODevice::WriteOnly));
  anm.write("changed");
  anm.close();
  // Taken before F12, because the message must report as many restored files as the list showed.
  const int entries = list->count();
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.result(), 1);  // files were replaced: the caller rebuilds the indexes
  ASSERT_EQ(capture_.count(), 1);
  EXPECT_EQ(capture_.texts()[0], archive_ + QStringLiteral("으로부터 \r") + QString::number(entries) +
                                     QStringLiteral("개의 파일을 복구하였습니다."));
  ASSERT_TRUE(anm.open(QIODevice::ReadOnly));
  EXPECT_NE(anm.readAll(), QByteArray("changed"));
}

TEST_F(RestoreGui, OnlyAdministratorsMayRestore) {
  IniFile(box_.dataFolder() + QStringLiteral("/LOG/SLUSER.INI")).writeString(QStringLiteral("PASS"), QStringLiteral("PassNoUse"), QStringLiteral("N"));
  // Starts from the administrator's keys and drops only the admin flag. The login is made before
  // the dialog and lasts until the test ends.
  LoginKeys keys = AdminKeys();
  keys.admin = false;
  TestLogin login(keys);
  TFormSLBackHard dialog;
  Open(dialog);
  // Listing the archive is still allowed; only the restore button stays disabled.
  EXPECT_GT(dialog.findChild<QListWidget*>(QStringLiteral("ListBoxFiles"))->count(), 0);
  EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("ButtonRestore"))->isEnabled());
}

TEST_F(RestoreGui, ARefusedRestoreDoesNotAskForAnIndexRebuild) {
  TFormSLBackHard dialog;
  Open(dialog);
  // This PC is now a client of a network installation.
  IniFile(box_.programFolder() + QStringLiteral("LOG/SLUSER.INI"))
      .writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), QStringLiteral("\\\\PC1\\DATA"));
  // The setting changed after Open, so the refusal has to come from a check made at the click.
  dialog.findChild<QPushButton*>(QStringLiteral("ButtonRestore"))->click();
  // Not 1, so the caller does not rebuild indexes for files that were never replaced.
  EXPECT_EQ(dialog.result(), 2);
  ASSERT_EQ(capture_.count(), 1);
  EXPECT_TRUE(capture_.texts()[0].startsWith(QStringLiteral("이 작업은 서버(Server)에서만 가능합니다.")));
}

TEST_F(RestoreGui, AnUnreadableFileIsReported) {
  // A file that exists and can be read but is a table, not a ZIP archive.
  archive_ = box_.dataFolder() + QStringLiteral("/ANM.DBF");
  TFormSLBackHard dialog;
  Open(dialog);
  EXPECT_EQ(dialog.findChild<QListWidget*>(QStringLiteral("ListBoxFiles"))->count(), 0);
  EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("ButtonRestore"))->isEnabled());
  ASSERT_EQ(capture_.count(), 1);
  EXPECT_TRUE(capture_.texts()[0].contains(QStringLiteral("ZIP 압축파일이 아닙니다")));
}
