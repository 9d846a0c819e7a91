// The journal of number changes in progress.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../support/TempDataFolder.h"
#include "library/renumber/RenumberJournal.h"
#include "platform/Clock.h"

namespace {

// Checks the journal that keeps a number change on disk from its start until it is finished, so
// that one cut off half-way can be found again. Begin records a move and holds it, Release or the
// end of the owner lets go of it, Claim takes over a pending one, and Finish removes it. While one
// journal holds an entry, others can neither list nor claim it. The numbers are right-aligned to
// ten characters, as the master table stores them.
RenumberMove MoveOf(const QString& table, const QString& from, const QString& to) {
  RenumberMove m;
  m.table = table;
  m.keyField = QStringLiteral("SLM05");
  m.oldNumber = from.rightJustified(10, QLatin1Char(' '));
  m.newNumber = to.rightJustified(10, QLatin1Char(' '));
  m.recNo = 7;
  return m;
}

class RenumberJournalTest : public ::testing::Test {
 protected:
  // The tests compare the start time of a move with a written-out value, so the clock must not
  // follow the real time.
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 1), QTime(9, 30)), 60000); }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  TempDataFolder folder_;
};

TEST_F(RenumberJournalTest, AnEntryIsPendingOnlyOnceItsOwnerLetsGoWithoutFinishing) {
  RenumberJournal owner(folder_.data());
  RenumberMove move = MoveOf("ANM.DBF", "2", "50");
  move.secondField = "SLM01";
  move.newSecond = "홍길동";
  // Begin also fills in move.file and move.started, which the checks below and the later Claim
  // rely on.
  ASSERT_TRUE(owner.Begin(move).ok);
  EXPECT_TRUE(move.file.startsWith(RenumberJournal::FolderOf(folder_.data())));
  EXPECT_EQ(move.started, "2024.03.01 09:30");

  RenumberJournal other(folder_.data());
  EXPECT_TRUE(other.Pending("ANM.DBF").isEmpty());  // held by a running move
  EXPECT_FALSE(other.Claim(move));

  // Release gives up the hold but leaves the entry on disk, and that is what makes it pending for
  // others.
  owner.Release();
  // The table name is matched without regard to case.
  const QList<RenumberMove> pending = other.Pending("anm.dbf");
  ASSERT_EQ(pending.size(), 1);
  EXPECT_EQ(pending[0].oldNumber, move.oldNumber);
  EXPECT_EQ(pending[0].newNumber, move.newNumber);
  EXPECT_EQ(pending[0].recNo, 7u);
  EXPECT_EQ(pending[0].newSecond, "홍길동");
  EXPECT_EQ(pending[0].started, move.started);
  EXPECT_TRUE(other.Pending("SLC.DBF").isEmpty());  // entries are per master table

  // Claiming makes the entry held again, so a third journal no longer sees it and two programs
  // cannot complete the same move.
  ASSERT_TRUE(other.Claim(pending[0]));
  RenumberJournal third(folder_.data());
  EXPECT_TRUE(third.Pending("ANM.DBF").isEmpty());
  ASSERT_TRUE(other.Finish().ok);
  EXPECT_TRUE(third.Pending("ANM.DBF").isEmpty());
  EXPECT_FALSE(QFile::exists(move.file));
}

TEST_F(RenumberJournalTest, PendingEntriesComeOldestFirstAndDamagedOnesAreNamed) {
  for (const char* to : {"50", "51", "52"}) {
    RenumberJournal j(folder_.data());
    RenumberMove m = MoveOf("ANM.DBF", "2", QLatin1String(to));
    ASSERT_TRUE(j.Begin(m).ok);
  }  // each owner ends without finishing
  const QString folder = RenumberJournal::FolderOf(folder_.data());
  QFile damaged(folder + "/ANM-damaged.JNL");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The text breaks off inside a value. Such an entry is reported by its path and must not keep
  // the three good ones from being listed.
  damaged.write("{\"table\": \"ANM.D");
  damaged.close();
  QFile unnamed(folder + "/ANM-never-renamed.TMP");  // cut off before it got its name
  ASSERT_TRUE(unnamed.open(QIODevice::WriteOnly));
  unnamed.close();

  RenumberJournal j(folder_.data());
  QStringList unreadable;
  const QList<RenumberMove> pending = j.Pending("ANM.DBF", &unreadable);
  ASSERT_EQ(pending.size(), 3);
  EXPECT_EQ(pending[0].newNumber.trimmed(), "50");
  EXPECT_EQ(pending[2].newNumber.trimmed(), "52");
  EXPECT_EQ(unreadable, QStringList({folder + "/ANM-damaged.JNL"}));
  // Pending clears away the leftover temporary file and does not report it as unreadable.
  EXPECT_FALSE(QFile::exists(folder + "/ANM-never-renamed.TMP"));
}

TEST_F(RenumberJournalTest, AFolderThatCannotBeWrittenRefusesTheMove) {
  // LOG/RENUMBER is a file: nothing can be recorded.
  QDir().mkpath(folder_.dataFile("LOG"));
  // A file in place of the folder stops every user, while a missing write permission would not
  // stop root.
  QFile blocker(folder_.dataFile("LOG/RENUMBER"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  RenumberJournal j(folder_.data());
  RenumberMove m = MoveOf("ANM.DBF", "2", "50");
  const DbResult r = j.Begin(m);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  // A failed Begin must leave the journal holding nothing.
  EXPECT_FALSE(j.holding());
}

}  // namespace
