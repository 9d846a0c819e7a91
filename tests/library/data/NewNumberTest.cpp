// Numbers of master records: the right-aligned key form, and the lock under
// which new numbers are taken.
#include "library/data/NewNumber.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "tests/support/PcGroup.h"

namespace {

TEST(NumberForm, TrimsAndRightAlignsWhatFits) {
  struct Case {
    const char* typed;
    int width;
    const char* form;
    bool ok;
  };
  const Case cases[] = {
      {" 12 ", 10, "        12", true}, {"1234567890", 10, "1234567890", true}, {"12345678901", 10, "12345678901", false},
      {"   ", 10, "   ", false},       {"7", 5, "    7", true},                  {"123456", 5, "123456", false},
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(xNumberForm(QString::fromUtf8(c.typed), &ok, c.width), QString::fromUtf8(c.form)) << c.typed;
    EXPECT_EQ(ok, c.ok) << c.typed;
  }
}

class NewNumberLockTest : public ::testing::Test {
 protected:
  NewNumberLockTest() : saved_(Dataset::Environment()) {
    dbf::EngineOptions quick = saved_;
    quick.lockTimeout = std::chrono::milliseconds(100);
    Dataset::SetEnvironment(quick);
  }
  ~NewNumberLockTest() override { Dataset::SetEnvironment(saved_); }

  QTemporaryDir dir_;
  dbf::EngineOptions saved_;
};

TEST_F(NewNumberLockTest, HoldersOfOneFileExcludeEachOtherUntilRelease) {
  NewNumberLock first(QStringLiteral("DOCNO.LCK"), QStringLiteral("문서번호"), QStringLiteral("busy"));
  NewNumberLock second(QStringLiteral("DOCNO.LCK"), QStringLiteral("문서번호"), QStringLiteral("다른 사용자가 저장 중입니다."));
  NewNumberLock other(QStringLiteral("ANMNO.LCK"), QStringLiteral("고객번호"), QStringLiteral("busy"));

  ASSERT_TRUE(first.Acquire(dir_.path()).ok);
  EXPECT_TRUE(first.Held());
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("LOG/DOCNO.LCK"))));

  const DbResult refused = second.Acquire(dir_.path());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.code, dbf::Status::Code::kLocked);
  EXPECT_EQ(refused.message, QStringLiteral("다른 사용자가 저장 중입니다."));
  EXPECT_FALSE(second.Held());

  // Another lock file is another numbering.
  EXPECT_TRUE(other.Acquire(dir_.path()).ok);

  first.Release();
  EXPECT_TRUE(second.Acquire(dir_.path()).ok);
}

TEST_F(NewNumberLockTest, EndsWithTheObject) {
  NewNumberLock later(QStringLiteral("DOCNO.LCK"), QStringLiteral("문서번호"), QStringLiteral("busy"));
  {
    NewNumberLock held(QStringLiteral("DOCNO.LCK"), QStringLiteral("문서번호"), QStringLiteral("busy"));
    ASSERT_TRUE(held.Acquire(dir_.path()).ok);
    EXPECT_FALSE(later.Acquire(dir_.path()).ok);
  }
  EXPECT_TRUE(later.Acquire(dir_.path()).ok);
}

// Two PCs add records at the same moment, each under the next number it
// finds while holding the lock: every record is written, none shares a
// number. Each PC finds the shared data folder through its own settings.
TEST(NewNumberTwoPcs, NumbersTakenUnderTheLockAreNeverShared) {
  PcGroup shop(2, 2000);
  ASSERT_TRUE(shop.ok()) << shop.error().toStdString();
  constexpr int kEach = 15;
  const std::vector<int> codes = shop.RunTogether([&shop](int pc) {
    if (xDataPath() != shop.data()) return 10;
    Dataset anm;
    if (!OpenCustomerTable(xDataPath(), anm, true, false).ok) return 11;
    NewNumberLock lock(QStringLiteral("ANMNO.LCK"), QStringLiteral("고객번호"), QStringLiteral("busy"));
    for (int i = 0; i < kEach; ++i) {
      if (!lock.Acquire(xDataPath()).ok) return 12;
      QString number;
      if (!xNextKeyNumber(anm, QStringLiteral("SLM05"), QStringLiteral("고객번호"), &number).ok) return 13;
      QThread::usleep(500);  // the other PC tries meanwhile
      if (!anm.appendBlank().ok || !anm.setText(QStringLiteral("SLM05"), number).ok ||
          !anm.setText(QStringLiteral("SLM01"), QStringLiteral("PC%1").arg(pc)).ok || !anm.unlockRecord().ok ||
          !anm.commit().ok)
        return 14;
      lock.Release();
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));

  shop.Become(0);
  EXPECT_EQ(xDataPath(), shop.data());
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, false, false).ok);
  QSet<QString> numbers;
  int records = 0;
  for (DbResult r = anm.first(); r.ok && !anm.eof(); r = anm.next()) {
    ++records;
    numbers.insert(anm.raw(QStringLiteral("SLM05")));
  }
  EXPECT_EQ(records, 2 * kEach);
  EXPECT_EQ(numbers.size(), 2 * kEach);
  EXPECT_TRUE(numbers.contains(xNumberForm(QString::number(2 * kEach))));
}

// A process that ends without releasing ends its lock too, and a started
// process that hangs is stopped by the wait.
TEST(NewNumberTwoPcs, ALockDiesWithItsProcess) {
  PcGroup shop(2, 100);
  ASSERT_TRUE(shop.ok()) << shop.error().toStdString();
  const pid_t holder = shop.Start(0, [] {
    NewNumberLock lock(QStringLiteral("ANMNO.LCK"), QStringLiteral("고객번호"), QStringLiteral("busy"));
    if (!lock.Acquire(xDataPath()).ok) return 1;
    QThread::sleep(30);
    return 0;
  });
  ASSERT_GT(holder, 0);
  const pid_t prober = shop.Start(1, [] {
    // Wait until the holder has it, then find it held.
    NewNumberLock lock(QStringLiteral("ANMNO.LCK"), QStringLiteral("고객번호"), QStringLiteral("busy"));
    for (int i = 0; i < 200; ++i) {
      const DbResult r = lock.Acquire(xDataPath());
      if (!r.ok) return r.code == dbf::Status::Code::kLocked ? 0 : 2;
      lock.Release();
      QThread::msleep(10);
    }
    return 3;
  });
  EXPECT_EQ(shop.Wait(prober), 0);
  EXPECT_EQ(shop.Wait(holder, 200), -2);  // killed: it would have slept on

  shop.Become(1);
  NewNumberLock lock(QStringLiteral("ANMNO.LCK"), QStringLiteral("고객번호"), QStringLiteral("busy"));
  EXPECT_TRUE(lock.Acquire(xDataPath()).ok);
}

}  // namespace
