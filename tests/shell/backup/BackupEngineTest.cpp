/*
 * Runs whole backups through TFormSLBackDone in a sandboxed installation and checks what each run
 * leaves behind: the archive, the history table, the posted report, the messages and the progress
 * widgets. The fixture connects the engine to recorders in SetUp; a test then picks the route
 * (last folder, asked path or web upload) by setting engine fields, calls RunBackup and reads the
 * results back from disk and from the post log. Tests that expect a report call AcceptReports
 * first, which starts a web server and points the settings at it. Expected names and texts are
 * fixed to 2024-01-05 09:07 and three customers, so they hold only while the sandbox supplies
 * those.
 */
#include "shell/backup/BackupEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "shell/backup/BackupFiles.h"
#include "shell/backup/BackupHistory.h"
#include "shell/backup/BackupServices.h"
#include "shell/backup/BackupSettings.h"
#include "shell/backup/BackupText.h"
#include "support/BackupTestSupport.h"
#include "tests/support/FullDisk.h"

using namespace backup;

namespace {

// Keeps the formats as a list, since their order shows the stages a run went through; of the other
// properties only the last value set remains.
class RecordingBar : public BackupProgressBar {
 public:
  void setFormat(const QString& f) override { formats << f; }
  void setMaximum(int m) override { maximum = m; }
  void setValue(int v) override { value = v; }
  void setVisible(bool v) override { visible = v; }
  QStringList formats;
  int maximum = 0;
  int value = 0;
  bool visible = false;
};

// Starts visible, so a test that finds it visible after a run knows the engine did not leave it
// hidden.
class RecordingLabel : public BackupStatusLabel {
 public:
  void setText(const QString& t) override { text = t; }
  void setVisible(bool v) override { visible = v; }
  QString text;
  bool visible = true;
};

// An archive that does not open gives an empty list, which cannot equal ExpectedNames for the
// sandbox's filled data folder. Names come in archive order, so comparing the two lists checks the
// order as well.
QStringList EntryNames(const QString& archive) {
  ArchiveReader reader;
  QStringList names;
  if (!reader.open(archive, kArchivePassword).ok) return names;
  for (const ArchiveEntry& e : reader.entries()) names << e.name;
  return names;
}

// Lists the folder as it is at the moment of the call, so tests call it after the run. By then a
// local backup's own zip may lie in the data folder, and the comparison holds only if that zip is
// not collected.
QStringList ExpectedNames(const QString& dataFolder) {
  QStringList names;
  for (const ArchiveSource& s : CollectBackupFiles(dataFolder, true)) names << s.entryName;
  return names;
}

// The result of load is dropped: a table that cannot be read shows up here only as missing
// entries, so check the size before indexing.
QList<HistoryEntry> History(const QString& dataFolder) {
  QList<HistoryEntry> list;
  BackupHistory(dataFolder).load(&list);
  return list;
}

// The decoded value of one field of a posted form.
QString FormField(const QJsonObject& post, const char* name) {
  // The body is split at '&' while still encoded, so an encoded '&' inside a value cannot cut it.
  // '+' becomes a space before the percent decoding, which keeps an encoded plus intact:
  // "FILE=a%2Bb+c" gives "a+b c". The bytes are then read as CP949, the encoding the report is
  // expected in.
  for (const QByteArray& pair : post.value(QStringLiteral("body")).toString().toLatin1().split('&'))
    if (pair.startsWith(QByteArray(name) + '='))
      return Cp949::Decode(QByteArray::fromPercentEncoding(pair.mid(qstrlen(name) + 1).replace('+', ' ')));
  // Differs from an empty string, so a field that was never posted is not mistaken for one posted
  // empty.
  return QStringLiteral("<missing>");
}

// Gives each test its own sandbox, log folder and engine, so no settings or history carry over
// from one test to the next.
class BackupEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a half-built
    // sandbox.
    ASSERT_TRUE(box_.ok());
    // The log lies in a temporary folder of its own, so posts never show up in the comparisons of
    // the program folder's tree.
    log_ = logDir_.filePath(QStringLiteral("posts.jsonl"));
    engine_.ProgressBar = &bar_;
    engine_.StatusLabel = &label_;
    engine_.Message = [this](const QString& text) { messages_ << text; };
    // One question adds two entries, folder and then name, so a single dialog makes asked_.size()
    // 2. The reply is whatever answer_ holds; left empty, it stands for a cancelled dialog.
    engine_.AskSavePath = [this](const QString& folder, const QString& name) {
      asked_ << folder << name;
      return answer_;
    };
    engine_.ConnectTimeoutSeconds = 5;
    engine_.ResponseTimeoutSeconds = 10;
  }

  // A web server that accepts reports.
  void AcceptReports() {
    // The server has to run before setWeb, because its port is known only then. Every post lands
    // in log_, where ReadPosts finds it.
    http_ = backup_test::StartHttp(log_, 200, QStringLiteral("9|정상처리|1"));
    if (!http_) GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(http_->ok());
    box_.setWeb(http_->port());
  }

  // The name a web archive must get, built from the same identifier, time and customer count as
  // the run's; 3 is the record count of the sandbox's ANM.DBF. The identifier is made once and
  // then kept, so calling this after the run gives the run's own name.
  QString webName() const {
    return WebArchiveName(InstallationId(box_.dataFolder()), QDateTime(QDate(2024, 1, 5), QTime(9, 7)), 3);
  }

  backup_test::Sandbox box_;
  QTemporaryDir logDir_;
  QString log_;
  std::unique_ptr<backup_test::ScriptServer> http_;
  // The engine holds plain pointers to the bar and the label. Both are declared before engine_, so
  // they are destroyed after it.
  RecordingBar bar_;
  RecordingLabel label_;
  TFormSLBackDone engine_;
  QStringList messages_;
  QStringList asked_;
  QString answer_;
};

}  // namespace

TEST_F(BackupEngineTest, LocalBackupGoesToTheLastFolderAndIsRecordedAndReported) {
  AcceptReports();
  // With this set the engine takes the stored folder and must not ask, which the empty asked_
  // below confirms.
  engine_.UseLastFolder = true;
  const BackupRunResult r = engine_.RunBackup();
  ASSERT_EQ(r.outcome, BackupOutcome::kDone) << messages_.join(QLatin1Char('|')).toStdString();

  // DIRECTORY never set: the archive lies in the data folder itself.
  const QString archive = box_.dataFolder() + QStringLiteral("/vornik-2024-01-05-0907.zip");
  EXPECT_EQ(r.archivePath, archive);
  EXPECT_EQ(EntryNames(archive), ExpectedNames(box_.dataFolder()));
  EXPECT_TRUE(asked_.isEmpty());

  const QList<HistoryEntry> history = History(box_.dataFolder());
  ASSERT_EQ(history.size(), 1);
  EXPECT_EQ(history[0].date, QStringLiteral("2024.01.05"));
  EXPECT_EQ(history[0].time, QStringLiteral("09:07"));
  // The history keeps at most 30 bytes of the computer's name, so the expectation is cut the same
  // way and holds on machines with long names.
  EXPECT_EQ(history[0].computer, Cp949::LeftBytes(services::ComputerName(), 30));
  EXPECT_EQ(history[0].location, HistoryLocation(archive));
  EXPECT_EQ(history[0].size, SizeText(QFileInfo(archive).size()));
  EXPECT_EQ(history[0].customers, 3);
  EXPECT_FALSE(history[0].failed());

  const QList<QJsonObject> posts = backup_test::ReadPosts(log_);
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(FormField(posts[0], "SERI"), InstallationId(box_.dataFolder()));
  EXPECT_EQ(FormField(posts[0], "DATE"), QStringLiteral("2024.01.05"));
  EXPECT_EQ(FormField(posts[0], "FILE"), history[0].location);
  EXPECT_EQ(FormField(posts[0], "GCNT"), QStringLiteral("3"));
  EXPECT_EQ(r.reply, QStringLiteral("9|정상처리|1"));

  // An accepted report shows no server message; the user learns where the archive went.
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("저장위치 [ ") + archive));
  // Two stages, in this order: a local backup has no upload stage of its own.
  EXPECT_EQ(bar_.formats, (QStringList{QStringLiteral("%p% Ready"), QStringLiteral("%p% Compress")}));
  EXPECT_EQ(bar_.value, 100);
  EXPECT_FALSE(bar_.visible);
  EXPECT_TRUE(label_.visible);
  EXPECT_TRUE(label_.text.contains(QStringLiteral("파일을 보관하였습니다")));
  EXPECT_EQ(engine_.FileCount, static_cast<int>(ExpectedNames(box_.dataFolder()).size()));
}

TEST_F(BackupEngineTest, WithoutInternetTheLocalBackupStandsAndTheUnsentReportIsANote) {
  engine_.UseLastFolder = true;
  // AcceptReports is not called, so no server takes the report. The outcome must follow the
  // archive, not the report: the run is done and its history entry is not marked failed.
  const BackupRunResult r = engine_.RunBackup();
  ASSERT_EQ(r.outcome, BackupOutcome::kDone);
  EXPECT_FALSE(r.reported);
  EXPECT_EQ(History(box_.dataFolder()).size(), 1);
  EXPECT_FALSE(History(box_.dataFolder())[0].failed());
  // One message, the backup's own; the report that did not go is a note.
  ASSERT_EQ(messages_.size(), 1) << messages_.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("저장위치 [ "))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("백업은 정상적으로 끝났습니다"))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("백업서버 접속오류 : -21|접속오류|0"))) << messages_[0].toStdString();
  EXPECT_TRUE(label_.text.contains(QStringLiteral("파일을 보관하였습니다")));
}

// An installation without a report server sends nothing and says nothing
// of one.
TEST_F(BackupEngineTest, WithoutAReportServerNothingIsSent) {
  AcceptReports();
  // This has to follow AcceptReports, which writes the web settings itself. The server keeps
  // listening, so a report sent in spite of the empty host could still be caught in the log.
  box_.setBackupSetting(QStringLiteral("WEBHOST"), QString());
  engine_.UseLastFolder = true;
  const BackupRunResult r = engine_.RunBackup();
  ASSERT_EQ(r.outcome, BackupOutcome::kDone);
  EXPECT_TRUE(r.reply.isEmpty());
  EXPECT_TRUE(backup_test::ReadPosts(log_).isEmpty());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_FALSE(messages_[0].contains(QStringLiteral("백업서버"))) << messages_[0].toStdString();
}

TEST_F(BackupEngineTest, CancellingTheSaveDialogWritesNothing) {
  AcceptReports();
  // Taken before the run, so any file it creates or changes under the program folder shows up as a
  // difference.
  const auto before = backup_test::ReadTree(box_.programFolder());
  answer_.clear();
  const BackupRunResult r = engine_.RunBackup();
  EXPECT_EQ(r.outcome, BackupOutcome::kCancelled);
  // The dialog proposes the program folder's BackUp, outside the data folder.
  ASSERT_EQ(asked_.size(), 2);
  EXPECT_EQ(QDir(asked_[0]).canonicalPath(), QDir(box_.programFolder() + QStringLiteral("BackUp")).canonicalPath())
      << asked_[0].toStdString();
  EXPECT_EQ(asked_[1], QStringLiteral("vornik-2024-01-05-0907.zip"));
  EXPECT_EQ(backup_test::ReadTree(box_.programFolder()), before);
  EXPECT_TRUE(backup_test::ReadPosts(log_).isEmpty());
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(BackupEngineTest, TheChosenFolderBecomesTheLastFolder) {
  // The engine does not make a missing target folder, as the "unplugged" test below shows, so the
  // folder has to exist first.
  QDir().mkpath(box_.programFolder() + QStringLiteral("usb"));
  answer_ = box_.programFolder() + QStringLiteral("usb/mine.zip");
  ASSERT_EQ(engine_.RunBackup().outcome, BackupOutcome::kDone);
  EXPECT_EQ(EntryNames(answer_), ExpectedNames(box_.dataFolder()));
  // Only the folder is remembered, with a closing slash, and not the chosen file name. That is why
  // the next backup there is named by date again instead of replacing mine.zip.
  EXPECT_EQ(ReadBackupDirectory(box_.dataFolder()), box_.programFolder() + QStringLiteral("usb/"));

  // The next backup with "last folder" ticked goes there without asking.
  asked_.clear();
  // A fresh engine shows that the folder comes from the stored settings and not from the first
  // object's memory. It gets no AskSavePath, as it should have nothing to ask.
  TFormSLBackDone again;
  again.Message = [](const QString&) {};
  again.UseLastFolder = true;
  ASSERT_EQ(again.RunBackup().outcome, BackupOutcome::kDone);
  EXPECT_TRUE(QFile::exists(box_.programFolder() + QStringLiteral("usb/vornik-2024-01-05-0907.zip")));
}

TEST_F(BackupEngineTest, WebBackupUploadsTheArchiveAndKeepsNoLocalCopy) {
  if (backup_test::PythonWithFtp().isEmpty()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  AcceptReports();
  QTemporaryDir root;
  // The server's password must equal the one the engine reads from its settings; the
  // failing-upload test uses a different one to get a refused login.
  auto ftp = backup_test::StartFtp(root.path(), QStringLiteral("kite8146"));
  ASSERT_TRUE(ftp && ftp->ok());
  box_.setFtp(ftp->port());
  engine_.WebBackup = true;

  const BackupRunResult r = engine_.RunBackup();
  ASSERT_EQ(r.outcome, BackupOutcome::kDone) << messages_.join(QLatin1Char('|')).toStdString();
  const QString name = webName();
  const QString uploaded = root.filePath(QStringLiteral("WEB-BACK/2024-01-05/") + name);
  EXPECT_EQ(EntryNames(uploaded), ExpectedNames(box_.dataFolder()));
  // archivePath still names the local file after a successful upload, though the file itself is
  // gone. The next check uses that path to show the archive was built in the program's BackUp
  // folder.
  EXPECT_FALSE(QFile::exists(r.archivePath));
  EXPECT_EQ(QFileInfo(r.archivePath).absolutePath(), QDir(box_.programFolder() + QStringLiteral("BackUp")).absolutePath());

  const QList<HistoryEntry> history = History(box_.dataFolder());
  ASSERT_EQ(history.size(), 1);
  // For a web backup the history holds the mark and the bare archive name in place of a folder
  // path, and the report sends the same text.
  EXPECT_EQ(history[0].location, QStringLiteral("웹") + name);
  EXPECT_EQ(history[0].size, SizeText(QFileInfo(uploaded).size()));
  const QList<QJsonObject> posts = backup_test::ReadPosts(log_);
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(FormField(posts[0], "FILE"), QStringLiteral("웹") + name);
  EXPECT_TRUE(messages_.last().startsWith(QStringLiteral("웹서버에 [") + name + QStringLiteral("] 보관하였습니다.")));
}

TEST_F(BackupEngineTest, FailedUploadsAreReportedAndRecordedAsFailed) {
  AcceptReports();
  const bool haveFtp = !backup_test::PythonWithFtp().isEmpty();
  QTemporaryDir root;
  std::unique_ptr<backup_test::ScriptServer> refusing;
  // The server runs but expects another password, so the connection succeeds and the login is what
  // fails.
  if (haveFtp) refusing = backup_test::StartFtp(root.path(), QStringLiteral("wrong password"));
  struct Case {
    const char* what;
    int port;
    const char* reason;
  };
  // The closed port needs no FTP server, so this case runs even where pyftpdlib is not installed;
  // the refused login is added only when the server came up.
  QList<Case> cases = {{"server down", backup_test::ClosedPort(), "연결할 수 없습니다"}};
  if (refusing && refusing->ok()) cases.append({"login refused", refusing->port(), "로그인을 거부"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    box_.setFtp(c.port);
    // Each case starts from the fixture's table, or the second would find two entries where one is
    // expected. The table is removed first because QFile::copy does not overwrite, and the index
    // goes too, since it describes the records of the old table.
    QFile::remove(box_.dataFolder() + QStringLiteral("/SLBACK.DBF"));
    QFile::remove(box_.dataFolder() + QStringLiteral("/SLBACK.NSX"));
    QFile::copy(backup_test::FixtureDataFolder() + QStringLiteral("/SLBACK.DBF"), box_.dataFolder() + QStringLiteral("/SLBACK.DBF"));
    engine_.WebBackup = true;
    const BackupRunResult r = engine_.RunBackup();
    EXPECT_EQ(r.outcome, BackupOutcome::kFailed);
    EXPECT_EQ(r.status, QStringLiteral("웹서버에 연결이 되지 않습니다. 고객지원실로 문의하세요"));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("백업서버 접속오류 : ")));
    EXPECT_TRUE(messages_[0].contains(QString::fromUtf8(c.reason))) << messages_[0].toStdString();
    EXPECT_TRUE(QFile::exists(r.archivePath));  // stays in the program's BackUp folder
    const QList<HistoryEntry> history = History(box_.dataFolder());
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].failed());
    // The failure mark stands in front of the location, so the web name is still its end.
    EXPECT_TRUE(history[0].location.endsWith(QStringLiteral("웹") + webName()));
  }
  EXPECT_TRUE(backup_test::ReadPosts(log_).isEmpty());  // a failed backup is never reported
}

TEST_F(BackupEngineTest, AnArchiveThatCannotBeWrittenIsAFailedBackup) {
  AcceptReports();
  // This folder is never made, like the path of a stick that is not plugged in. The run must fail
  // and must not create it, which is checked below.
  box_.setBackupSetting(QStringLiteral("DIRECTORY"), box_.programFolder() + QStringLiteral("unplugged/"));
  engine_.UseLastFolder = true;
  const BackupRunResult r = engine_.RunBackup();
  EXPECT_EQ(r.outcome, BackupOutcome::kFailed);
  EXPECT_EQ(label_.text, QStringLiteral("파일압축에 실패하였습니다"));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("파일압축에 실패하였습니다")));
  EXPECT_FALSE(QDir(box_.programFolder() + QStringLiteral("unplugged")).exists());
  const QList<HistoryEntry> history = History(box_.dataFolder());
  ASSERT_EQ(history.size(), 1);
  EXPECT_TRUE(history[0].failed());
  EXPECT_TRUE(backup_test::ReadPosts(log_).isEmpty());
}

// A stick with no room for the whole archive (none, or a part), or one
// that refuses the write-back: a failed backup that says why, with no
// archive and no part of one left on the stick.
TEST_F(BackupEngineTest, AStickTheArchiveDoesNotFitOnIsAFailedBackupThatSaysWhy) {
  const QString stick = box_.programFolder() + QStringLiteral("STICK");
  ASSERT_TRUE(QDir().mkpath(stick));
  box_.setBackupSetting(QStringLiteral("DIRECTORY"), stick + QLatin1Char('/'));
  // Without a report server the run's only message is the one about the archive, so the count
  // below stays at one.
  box_.setBackupSetting(QStringLiteral("WEBHOST"), QString());
  engine_.UseLastFolder = true;
  struct Case {
    qint64 room;
    bool syncsFail;
    const char* said;
  };
  // No room at all, then 4096 bytes, so that writing starts and breaks off, then 16 MiB (1 << 24),
  // enough for the archive, so that only the refused sync can fail the run.
  const Case cases[] = {{0, false, "디스크 공간이 부족합니다"},
                        {4096, false, "디스크 공간이 부족합니다"},
                        {1 << 24, true, "디스크에 기록하지 못했습니다"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    messages_.clear();
    BackupRunResult r;
    {
      // The limits last only as long as this object, so the checks after the block, which read the
      // stick and the history, run without them.
      const FullDisk full(stick, c.room, c.syncsFail);
      r = engine_.RunBackup();
    }
    EXPECT_EQ(r.outcome, BackupOutcome::kFailed);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("파일압축에 실패하였습니다"))) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains(QString::fromUtf8(c.said))) << messages_[0].toStdString();
    // Hidden files are listed too, so a leftover temporary file would also be found. Joining the
    // names makes a failure print what was left.
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden).join(" | ").toStdString(), "");
    // The table is not reset between cases, but every run here is expected to fail, so whichever
    // entry comes first must carry the mark.
    EXPECT_TRUE(History(box_.dataFolder()).first().failed());
  }
}

TEST_F(BackupEngineTest, AMissingHistoryTableDoesNotUndoTheBackup) {
  // Only the record of the backup is made impossible. The archive still counts as kept, so the
  // outcome stays kDone and the missing history entry is told in the message.
  ASSERT_TRUE(QFile::remove(box_.dataFolder() + QStringLiteral("/SLBACK.DBF")));
  AcceptReports();
  engine_.UseLastFolder = true;
  const BackupRunResult r = engine_.RunBackup();
  EXPECT_EQ(r.outcome, BackupOutcome::kDone);
  EXPECT_TRUE(QFile::exists(r.archivePath));
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("백업은 완료되었으나 백업이력을 기록하지 못했습니다.")));
}
