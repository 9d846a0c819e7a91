// Calls the call log did not take, kept in this PC's program folder: a run
// that closes while they wait leaves them to the next run, which writes each
// once (also one the log got before a power cut took it off the list), and
// writing them does not wait out the lock time-out while the log is still
// locked; a file of kept calls that is not whole, or not this PC's and this
// data folder's, is moved aside and never written into the log.
#include "callerid/logic/CallRecorder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <functional>

#include "../support/CallerFixture.h"
#include "platform/Clock.h"
#include "tests/support/HeldRecordLock.h"

namespace {

class PendingCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12, 345)));
    file_ = data_.program().file(QStringLiteral("LOG/SLCIDT-PENDING.JSON"));
    CallerFixture::OpenLog(data_.data(), log_);
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  // One run of Ringwatch's recording on the log, keeping its calls in file_.
  struct Run {
    explicit Run(PendingCallsTest* t) : recorder(&t->log_, &model) {
      int next = 1;
      recorder.setRandomSource([next]() mutable { return next++; });
      recorder.OnNotice = [this](const QStringList& lines) { told += lines; };
      recorder.KeepPendingIn(t->file_);
    }
    CallListModel model;
    CallRecorder recorder;
    QStringList told;
  };

  // "serial|number|buffer|stat" of each live record, in record order.
  QStringList Logged() {
    QStringList out;
    log_.refresh();
    log_.setOrder(0);
    for (DbResult r = log_.first(); r && !log_.eof(); r = log_.next())
      out << QStringList{log_.text("CIDSNUM"), log_.text("CIDDATA"), log_.text("CIDBUFF"), log_.text("CIDSTAT")}.join('|');
    return out;
  }

  PendingCalls::Owner Owner() const {
    return {QSysInfo::machineHostName(), QDir::cleanPath(QFileInfo(data_.data()).canonicalFilePath()),
            QStringLiteral("SLCIDT.DBF")};
  }

  TempDataFolder data_{2000};
  Dataset log_;
  QString file_;
};

TEST_F(PendingCallsTest, CallsKeptByARunThatClosedAreWrittenOnceByTheNext) {
  QString firstSerial;
  {
    HeldRecordLockElsewhere frozen(data_.dataFile(QStringLiteral("SLCIDT.DBF")), 1);
    ASSERT_TRUE(frozen.held());
    Run first(this);
    // Not in the log (each says so), kept.
    EXPECT_FALSE(first.recorder.RecordCall(1, 1, QString(), "2024.03.05 10:00", "0212345678", QString(), QString()).ok);
    EXPECT_FALSE(first.recorder.RecordSms("0701112222", "2024.03.05 10:01", "0319998888", "문자", "q42").ok);
    CallRecorder::Missed outcome = CallRecorder::Missed::kAdded;
    EXPECT_FALSE(first.recorder.RecordMissedCall("0701112222", "2024.03.04 18:02", "0415556666", "q7", &outcome).ok);
    EXPECT_EQ(outcome, CallRecorder::Missed::kKept);
    ASSERT_EQ(first.recorder.Pending().size(), 3);
    firstSerial = first.recorder.Pending().at(0).serial;
    EXPECT_EQ(firstSerial, "c240305-101112345-00001");
    EXPECT_TRUE(first.told.contains(
        QStringLiteral(" 수신내역에 기록하지 못한 전화: 2024.03.05 10:00 0212345678 (통신포트 COM1)")))
        << first.told.join('\n').toStdString();
    // While the log stays locked, writing the kept calls tries only for a moment.
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(first.recorder.ReplayPending().ok);
    EXPECT_LT(took.elapsed(), 1500);
    EXPECT_TRUE(Logged().isEmpty());
  }  // the run ends (and the lock is let go) with the calls still kept
  ASSERT_TRUE(QFileInfo::exists(file_));

  // The first call reached the log before a power cut took it off the list.
  ASSERT_TRUE(log_.appendBlank().ok);
  ASSERT_TRUE(log_.setText("CIDSNUM", firstSerial).ok);
  ASSERT_TRUE(log_.setText("CIDDATA", "0212345678").ok);
  ASSERT_TRUE(log_.setText("CIDSTAT", "T").ok);
  ASSERT_TRUE(log_.unlockRecord().ok);
  ASSERT_TRUE(log_.commit().ok);

  Run next(this);
  EXPECT_TRUE(next.told.join('\n').contains(QStringLiteral("보관해 둔 전화가 3건")));
  EXPECT_TRUE(next.recorder.TimerNetworkTimer().ok);
  EXPECT_EQ(Logged(), (QStringList{firstSerial + "|0212345678||T", "q42|0319998888||S", "q7|0415556666|B|T"}));
  EXPECT_TRUE(next.recorder.Pending().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(file_));
  EXPECT_TRUE(next.told.join('\n').contains(QStringLiteral("보관했던 문자를 수신내역에 기록했습니다: 2024.03.05 10:01 0319998888")));
}

TEST_F(PendingCallsTest, AFileThatIsNotWholeOrNotThisPcsAndDataFoldersIsSetAsideUnwritten) {
  CallRecord call;
  call.date = "2024.03.05";
  call.time = "10:00";
  call.number = "0212345678";
  call.stat = "T";
  call.serial = "c240305-100000000-00001";
  const PendingCalls::Owner own = Owner();
  struct Case {
    const char* what;
    std::function<QByteArray()> bytes;
    const char* why;  // "" : it belongs
  } const cases[] = {
      {"this PC's", [&] { return PendingCalls::Encode(own, {call}); }, ""},
      {"another PC's",
       [&] { return PendingCalls::Encode({"other-pc", own.dataFolder, own.table}, {call}); }, "다른 PC(other-pc)"},
      {"another data folder's",
       [&] { return PendingCalls::Encode({own.host, "/elsewhere/DATA", own.table}, {call}); },
       "다른 자료 폴더(/elsewhere/DATA)"},
      {"a byte changed",
       [&] { return PendingCalls::Encode(own, {call}).replace("0212345678", "0212345679"); }, "온전하지 않습니다"},
      {"cut short", [&] { return PendingCalls::Encode(own, {call}).chopped(10); }, "온전하지 않습니다"},
      {"another version",
       [&] {
         QByteArray b = PendingCalls::Encode(own, {call});
         const QByteArray body = b.left(b.lastIndexOf("\n#sha256 ")).replace("\"version\": 1", "\"version\": 2");
         return body + "\n#sha256 " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
       },
       "온전하지 않습니다"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& name : QDir(QFileInfo(file_).absolutePath()).entryList({"SLCIDT-PENDING.JSON*"}))
      QFile::remove(QFileInfo(file_).absolutePath() + '/' + name);
    QDir().mkpath(QFileInfo(file_).absolutePath());
    const QByteArray bytes = c.bytes();
    {
      QFile f(file_);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    const QStringList before = Logged();
    Run run(this);
    run.recorder.TimerNetworkTimer();
    const QString aside = file_ + ".aside-20240305-101112";
    if (QString::fromUtf8(c.why).isEmpty()) {
      EXPECT_EQ(Logged().size(), before.size() + 1);
      EXPECT_FALSE(QFileInfo::exists(aside));
      continue;
    }
    EXPECT_EQ(Logged(), before);
    EXPECT_TRUE(run.recorder.Pending().isEmpty());
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);  // moved aside as it was
    const QString told = run.told.join('\n');
    EXPECT_TRUE(told.contains(aside)) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8(c.why))) << told.toStdString();
  }
}

}  // namespace
