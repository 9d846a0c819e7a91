// Backups taken while another PC keeps writing to the data folder: every
// table in the archive is whole (its header counts what the file holds, every
// memo text belongs to its record), and a table that stays locked stops the
// backup without touching the earlier archive.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/Dataset.h"
#include "shell/backup/BackupArchive.h"
#include "shell/backup/BackupEngine.h"
#include "shell/backup/BackupHistory.h"
#include "shell/backup/BackupText.h"
#include "support/BackupTestSupport.h"

using namespace backup;

namespace {

// The visit table the other PC appends to: a number, some text and a memo
// whose text is made from the number.
constexpr int kNumber = 0, kFiller = 1, kMemo = 2;

std::string MemoFor(const std::string& number) {
  std::string text;
  const int repeats = 1 + std::stoi(number) % 9;  // from under one block to several
  for (int i = 0; i < repeats; ++i) text += "memo of visit " + number + "; ";
  return text;
}

const QByteArray kLongIni = QByteArray("[SHARED]\r\n") + QByteArray(3000, 'x') + "\r\n";
const QByteArray kShortIni = "[SHARED]\r\nKEY=1\r\n";

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool CreateVisits(const QString& path) {
  const std::vector<dbf::FieldDesc> fields = {
      {"SLS01", 'C', 10, 0, 0}, {"SLS02", 'C', 60, 0, 0}, {"SLS88", 'M', 10, 0, 0}};
  if (!dbf::Table::Create(Native(path), fields, dbf::CreateOptions{}).ok()) return false;
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(Native(path), o, &t).ok()) return false;
  if (!dbf::NsxIndexSet::Create(t.get(), {{"SLS01", "SLS01", "", false, false}}).ok()) return false;
  return t->Close().ok();
}

// The other PC: appends visits with their memos (through the index) and
// rewrites a shared settings file in place, long and short in turn, until
// killed.
pid_t StartWriter(const QString& table, const QString& ini) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(Native(table), dbf::OpenOptions{}, &t).ok()) _exit(2);
  if (!dbf::NsxIndexSet::Attach(t.get()).ok()) _exit(3);
  for (int i = 1;; ++i) {
    const std::string number = std::to_string(i);
    if (!t->AppendBlank().ok()) _exit(4);
    const uint32_t recno = t->RecNo();
    if (!t->SetText(kNumber, number).ok() || !t->SetText(kFiller, std::string(40, 'a' + i % 26)).ok() ||
        !t->SetMemo(kMemo, MemoFor(number)).ok() || !t->Unlock(recno).ok() || !t->Commit().ok())
      _exit(5);
    QFile f(ini);
    if (f.open(QIODevice::ReadWrite | QIODevice::Truncate)) f.write(i % 2 ? kLongIni : kShortIni);
    f.close();
    QThread::usleep(200);
  }
}

// Problems of one table copy, as `dbfutil check` finds them: the table opens,
// its header counts exactly the records the file holds, every record and
// memo reads, and (for the visits) every memo is the one of its record.
QStringList TableProblems(const QString& path, bool visits, uint32_t* records) {
  QStringList problems;
  uint32_t inFile = 0;
  {
    dbf::OpenOptions shared;  // counts from the file's length
    shared.readOnly = true;
    std::unique_ptr<dbf::Table> bySize;
    const dbf::Status s = dbf::Table::Open(Native(path), shared, &bySize);
    if (!s.ok()) return {QString::fromStdString(s.ToString())};
    inFile = bySize->RecCount();
  }
  dbf::OpenOptions exclusive;
  exclusive.exclusive = true;
  exclusive.readOnly = true;
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::Open(Native(path), exclusive, &t);
  if (!s.ok()) return {QString::fromStdString(s.ToString())};
  *records = t->RecCount();  // the header's count
  if (inFile != *records) problems << QStringLiteral("header counts %1, file holds %2").arg(*records).arg(inFile);
  t->SetShowDeleted(true);
  for (uint32_t recno = 1; recno <= *records; ++recno) {
    s = t->GoTo(recno);
    if (!s.ok()) {
      problems << QStringLiteral("record %1: %2").arg(recno).arg(QString::fromStdString(s.ToString()));
      continue;
    }
    for (int f = 0; f < t->FieldCount(); ++f) {
      if (t->field(f).type != 'M') continue;
      std::string memo;
      s = t->Memo(f, &memo);
      if (!s.ok()) {
        problems << QStringLiteral("record %1 memo: %2").arg(recno).arg(QString::fromStdString(s.ToString()));
      } else if (visits) {
        const std::string number = t->Text(kNumber);
        if (number.empty() || memo != MemoFor(number))
          problems << QStringLiteral("record %1: memo of another record").arg(recno);
      }
    }
  }
  return problems;
}

class BackupWhileWritingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(box_.ok());
    visits_ = box_.dataFolder() + QStringLiteral("/ANS.DBF");
    ini_ = box_.dataFolder() + QStringLiteral("/LOG/SHARED.INI");
    ASSERT_TRUE(CreateVisits(visits_));
    QFile f(ini_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kLongIni);
    f.close();
    engine_.Message = [this](const QString& text) { messages_ << text; };
    engine_.UseLastFolder = true;
    environment_ = Dataset::Environment();
  }

  void TearDown() override {
    StopWriter();
    Dataset::SetEnvironment(environment_);
  }

  void StopWriter() {
    if (writer_ <= 0) return;
    ::kill(writer_, SIGKILL);
    int status = 0;
    ::waitpid(writer_, &status, 0);
    writer_ = -1;
  }

  bool WriterRunning() const { return writer_ > 0 && ::waitpid(writer_, nullptr, WNOHANG) == 0; }

  QString archive() const { return box_.dataFolder() + QStringLiteral("/vornik-2024-01-05-0907.zip"); }

  backup_test::Sandbox box_;
  TFormSLBackDone engine_;
  QStringList messages_;
  QString visits_;
  QString ini_;
  pid_t writer_ = -1;
  dbf::EngineOptions environment_;
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

TEST_F(BackupWhileWritingTest, EveryTableInTheArchiveIsWholeWhileAnotherPcAppends) {
  writer_ = StartWriter(visits_, ini_);
  ASSERT_GT(writer_, 0);
  QThread::msleep(200);  // some visits exist before the first backup

  uint32_t lastCount = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    messages_.clear();
    const BackupRunResult r = engine_.RunBackup();
    ASSERT_TRUE(WriterRunning()) << "the writing PC stopped";
    ASSERT_EQ(r.outcome, BackupOutcome::kDone) << messages_.join(QLatin1Char('|')).toStdString();

    QTemporaryDir out;
    ArchiveReader reader;
    ASSERT_TRUE(reader.open(archive(), kArchivePassword).ok);
    bool sawVisits = false;
    for (const ArchiveEntry& e : reader.entries()) {
      const QString target = out.filePath(e.name);
      QDir().mkpath(QFileInfo(target).absolutePath());
      const ArchiveResult x = reader.extract(e, target);
      ASSERT_TRUE(x.ok) << e.name.toStdString() << ": " << x.message.toStdString();
      if (e.name == QLatin1String("LOG/SHARED.INI")) {
        const QByteArray ini = ReadAll(target);
        // The file as it stood at one moment (empty between truncation and
        // writing), never part of one version and part of another.
        EXPECT_TRUE(ini == kLongIni || ini == kShortIni || ini.isEmpty()) << ini.size();
      }
    }
    for (const ArchiveEntry& e : reader.entries()) {
      if (!e.name.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)) continue;
      const bool visits = e.name == QLatin1String("ANS.DBF");
      uint32_t records = 0;
      const QStringList problems = TableProblems(out.filePath(e.name), visits, &records);
      EXPECT_TRUE(problems.isEmpty()) << e.name.toStdString() << ": " << problems.join(QStringLiteral("; ")).toStdString();
      if (visits) {
        sawVisits = true;
        EXPECT_GT(records, lastCount) << "the other PC's visits reach every backup";
        lastCount = records;
      }
    }
    EXPECT_TRUE(sawVisits);
  }
}

TEST_F(BackupWhileWritingTest, ATableLockedLongerThanTheLockTimeOutStopsTheBackup) {
  ASSERT_EQ(engine_.RunBackup().outcome, BackupOutcome::kDone);
  const QByteArray earlier = ReadAll(archive());
  ASSERT_FALSE(earlier.isEmpty());

  dbf::EngineOptions quick = environment_;
  quick.lockTimeout = std::chrono::milliseconds(300);
  Dataset::SetEnvironment(quick);
  // Another user keeps a new visit locked (an open card being filled in).
  std::unique_ptr<dbf::Table> other;
  ASSERT_TRUE(dbf::Table::Open(Native(visits_), dbf::OpenOptions{}, &other).ok());
  ASSERT_TRUE(other->AppendBlank().ok());

  messages_.clear();
  TFormSLBackDone again;
  again.Message = [this](const QString& text) { messages_ << text; };
  again.UseLastFolder = true;
  const BackupRunResult r = again.RunBackup();
  EXPECT_EQ(r.outcome, BackupOutcome::kFailed);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("파일압축에 실패하였습니다")));
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("다른 사용자가 ANS.DBF 파일을 사용하고 있어 백업하지 못했습니다.")))
      << messages_[0].toStdString();
  EXPECT_EQ(ReadAll(archive()), earlier);
  QList<HistoryEntry> history;
  BackupHistory(box_.dataFolder()).load(&history);
  ASSERT_FALSE(history.isEmpty());
  EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const HistoryEntry& h) { return h.failed(); }));

  // Once the visit is written the backup goes through.
  ASSERT_TRUE(other->Close().ok());
  TFormSLBackDone third;
  third.Message = [](const QString&) {};
  third.UseLastFolder = true;
  EXPECT_EQ(third.RunBackup().outcome, BackupOutcome::kDone);
}

}  // namespace
