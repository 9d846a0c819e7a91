// Ringwatch runs once: the first start claims the instance, a second start
// is refused and makes the first come forward, and a run that ended frees
// the instance for the next one.
#include "callerid/RingwatchInstance.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include "platform/Paths.h"

namespace {

QString UniqueKey() { return QStringLiteral("ringwatch-test-") + QUuid::createUuid().toString(QUuid::Id128); }

}  // namespace

TEST(RingwatchInstance, SecondStartIsRefusedAndBringsTheFirstForward) {
  const QString key = UniqueKey();
  RingwatchInstance first(key);
  ASSERT_TRUE(first.Claim());
  QSignalSpy requested(&first, &RingwatchInstance::Requested);

  RingwatchInstance second(key);
  EXPECT_FALSE(second.Claim());
  EXPECT_TRUE(requested.count() > 0 || requested.wait(2000));
  EXPECT_EQ(requested.count(), 1);
}

TEST(RingwatchInstance, InstanceIsFreeAgainAfterTheRunEnds) {
  const QString key = UniqueKey();
  {
    RingwatchInstance run(key);
    ASSERT_TRUE(run.Claim());
  }
  RingwatchInstance next(key);
  EXPECT_TRUE(next.Claim());
}

TEST(RingwatchInstance, KeyNamesTheProgramFolder) {
  QTemporaryDir a, b;
  Paths::SetProgramFolderForTesting(a.path());
  const QString keyA = RingwatchInstance::DefaultKey();
  Paths::SetProgramFolderForTesting(a.path() + QStringLiteral("/./"));
  EXPECT_EQ(RingwatchInstance::DefaultKey(), keyA);  // the same folder, spelt otherwise
  Paths::SetProgramFolderForTesting(b.path());
  EXPECT_NE(RingwatchInstance::DefaultKey(), keyA);
  Paths::SetProgramFolderForTesting(QString());
  EXPECT_LT(keyA.size(), 60);
}
