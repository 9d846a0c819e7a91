// Numbers of master records: the right-aligned key form, and the lock under
// which new numbers are taken.
#include "library/data/NewNumber.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

}  // namespace
