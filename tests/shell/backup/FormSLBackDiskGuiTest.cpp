/*
 * Drives the backup dialog TFormSLBackDisk through its widgets and keys, then checks the grid, the
 * messages, the history and the choices left in the INI files. The fixture puts two history
 * entries into a sandbox data folder before a test builds its dialog, so the tests count from two:
 * three after a backup, still two after a cancelled one. MessageCapture stands in for the user,
 * recording messages and giving the answers queued with answerNext. Stored choices are read back
 * from LOG/SLSTRING.INI, not from the dialog.
 */
#include "shell/backup/FormSLBackDisk.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "shell/backup/BackupHistory.h"
#include "support/BackupTestSupport.h"

using namespace backup;

namespace {

class BackupDiskGui : public ::testing::Test {
 protected:
  // Appends the older entry first, so a grid that shows the newest first must reorder them. The
  // second append reuses the same entry and changes only date and location, which are what the
  // tests tell the rows apart by.
  void SetUp() override {
    ASSERT_TRUE(box_.ok());
    BackupHistory history(box_.dataFolder());
    HistoryEntry e;
    e.computer = QStringLiteral("카운터");
    e.size = QStringLiteral("1.5");
    e.customers = 2048;
    e.date = QStringLiteral("2024.01.02");
    e.time = QStringLiteral("10:00");
    e.location = QStringLiteral("/old.zip");
    ASSERT_TRUE(history.append(e).ok);
    e.date = QStringLiteral("2024.01.04");
    e.location = QStringLiteral("/newer.zip");
    ASSERT_TRUE(history.append(e).ok);
  }

  // Opens the INI file anew on each call, so it sees what the dialog has written by then.
  QString strings(const char* key) const {
    return IniFile(box_.programFolder() + QStringLiteral("LOG/SLSTRING.INI"))
        .readString(QStringLiteral("uBackDiskette"), QLatin1String(key));
  }

  backup_test::Sandbox box_;
  MessageCapture capture_;
};

}  // namespace

TEST_F(BackupDiskGui, ShowsTheHistoryNewestFirstAndTheStoredChoices) {
  // Has to be stored before the dialog is built, as the dialog takes its check boxes from this
  // file.
  IniFile(box_.programFolder() + QStringLiteral("LOG/SLSTRING.INI"))
      .writeString(QStringLiteral("uBackDiskette"), QStringLiteral("SKIP"), QStringLiteral("Y"));
  TFormSLBackDisk dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 자료보관(백업)"));
  auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("GridBackup"));
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("2024.01.04"));
  EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("/newer.zip"));
  // The count 2048 is stored as a number and shown with a thousands separator.
  EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("2,048"));
  EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), QStringLiteral("용량(MB)"));
  EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxSkip"))->isChecked());
  EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxWeb"))->isChecked());
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("LabelStatus"))->text(),
            QStringLiteral("자료를 ZIP 파일로 압축하여 보관합니다. 작업진행을 누르세요."));
  // Means something only after show(): a child of a window not yet shown reports itself invisible
  // anyway.
  EXPECT_FALSE(dialog.findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->isVisible());
}

TEST_F(BackupDiskGui, F12RunsOneBackupAndCloses) {
  TFormSLBackDisk dialog;
  // The backup server cannot be reached here, so this keeps the wait short.
  dialog.ConnectTimeoutSeconds = 1;
  dialog.show();
  // Checked, the backup goes straight into the data folder; this test sets no AskSavePath to
  // answer a save dialog.
  dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxSkip"))->setChecked(true);
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_FALSE(dialog.isVisible());
  // The name is a constant, so the test relies on the backup seeing the fixed time 2024-01-05
  // 09:07.
  EXPECT_TRUE(QFile::exists(box_.dataFolder() + QStringLiteral("/vornik-2024-01-05-0907.zip")));
  QList<HistoryEntry> list;
  ASSERT_TRUE(BackupHistory(box_.dataFolder()).load(&list).ok);
  // The two seeded entries and the one this backup added.
  EXPECT_EQ(list.size(), 3);
  // The report this PC could not send is a note under the backup's own
  // message, never a message of its own.
  ASSERT_EQ(capture_.count(), 1) << capture_.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(capture_.texts()[0].startsWith(QStringLiteral("저장위치 [ "))) << capture_.texts()[0].toStdString();
  EXPECT_TRUE(capture_.texts()[0].contains(QStringLiteral("백업은 정상적으로 끝났습니다")));
  EXPECT_TRUE(capture_.texts()[0].contains(QStringLiteral("백업서버 접속오류 : -21|접속오류|0")));
  EXPECT_EQ(strings("SKIP"), QStringLiteral("Y"));
  EXPECT_EQ(strings("WEB"), QStringLiteral("N"));
}

TEST_F(BackupDiskGui, CancelledSaveDialogClosesWithoutABackup) {
  TFormSLBackDisk dialog;
  int asked = 0;
  QString proposed;
  // Plays a user who cancels: the empty path means no file was chosen, and the proposed folder is
  // kept for the checks below.
  dialog.AskSavePath = [&](const QString& folder, const QString&) {
    ++asked;
    proposed = folder;
    return QString();
  };
  dialog.show();
  dialog.findChild<QPushButton*>(QStringLiteral("ButtonRun"))->click();
  EXPECT_EQ(asked, 1);
  // Proposed outside what the backup saves: the program folder's BackUp.
  EXPECT_EQ(QDir(proposed).canonicalPath(), QDir(box_.programFolder() + QStringLiteral("BackUp")).canonicalPath())
      << proposed.toStdString();
  EXPECT_FALSE(QDir(proposed).canonicalPath().startsWith(QDir(box_.dataFolder()).canonicalPath()));
  // A finished backup gives 1 as well, so it is the unchanged history below that shows nothing was
  // saved.
  EXPECT_EQ(dialog.result(), 1);
  QList<HistoryEntry> list;
  ASSERT_TRUE(BackupHistory(box_.dataFolder()).load(&list).ok);
  EXPECT_EQ(list.size(), 2);
  EXPECT_EQ(capture_.count(), 0);
}

TEST_F(BackupDiskGui, DeletingAHistoryEntryAsksFirst) {
  TFormSLBackDisk dialog;
  dialog.show();
  auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("GridBackup"));
  // Deleting acts on the current row, here the newest entry.
  grid->setCurrentCell(0, 0);
  // Queued beforehand, because the question is asked and answered inside DeleteCurrentEntry.
  capture_.answerNext(false);
  dialog.DeleteCurrentEntry();
  EXPECT_EQ(grid->rowCount(), 2);
  ASSERT_EQ(capture_.count(), 1);
  EXPECT_TRUE(capture_.shown()[0].question);
  EXPECT_EQ(capture_.shown()[0].text, QStringLiteral("확실히 삭제하겠습니까 ?"));

  capture_.answerNext(true);
  dialog.DeleteCurrentEntry();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("/old.zip"));
  // No cell is selected again, so this also needs the grid to keep a current row after a deletion.
  capture_.answerNext(true);
  dialog.DeleteCurrentEntry();
  EXPECT_EQ(grid->rowCount(), 0);

  // Drops the earlier questions so that the count and index 0 below refer to the new message. No
  // answer is queued, since an empty grid brings a notice and not a question.
  capture_.clear();
  dialog.DeleteCurrentEntry();
  ASSERT_EQ(capture_.count(), 1);
  EXPECT_EQ(capture_.texts()[0], QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
}

TEST_F(BackupDiskGui, EscClosesAndRemembersTheChoices) {
  TFormSLBackDisk dialog;
  dialog.show();
  dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxWeb"))->setChecked(true);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  // Leaving with Esc gives 2, where a run or a cancelled save gives 1; the choices are stored all
  // the same.
  EXPECT_EQ(dialog.result(), 2);
  EXPECT_EQ(strings("SKIP"), QStringLiteral("N"));
  EXPECT_EQ(strings("WEB"), QStringLiteral("Y"));
}

TEST_F(BackupDiskGui, TheSavedColumnLayoutDecidesWhereEachFieldShows) {
  IniFile layout(box_.programFolder() + QStringLiteral("LOG/uBackDiskette.INI"));
  layout.writeString(QStringLiteral("VAR"), QStringLiteral("STA"), QStringLiteral("GO"));
  // The position in this array is the column number. SLBACK04 in front moves the location from
  // column 3 to column 0, and SLBACK01 moves the date from column 0 to column 1.
  const char* fields[] = {"SLBACK04", "SLBACK01", "SLBACK02", "SLBACK03", "SLBACK05", "SLBACK11"};
  for (int i = 0; i < 6; ++i) {
    layout.writeString(QStringLiteral("FLD"), QString::number(i), QLatin1String(fields[i]));
    layout.writeString(QStringLiteral("LEN"), QString::number(i), QStringLiteral("90"));
    layout.writeString(QStringLiteral("ALI"), QString::number(i), QStringLiteral("L"));
  }
  {
    // The inner scope destroys the dialog before the position file is read.
    TFormSLBackDisk dialog;
    dialog.show();
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("GridBackup"));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("저장위치"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("/newer.zip"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("2024.01.04"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
  }
  // Closing keeps the position under the dialog's key.
  EXPECT_FALSE(IniFile(box_.programFolder() + QStringLiteral("LOG/SLPOSITION.INI"))
                   .readString(QStringLiteral("uBackDiskette"), QStringLiteral("TOP"))
                   .isEmpty());
}
