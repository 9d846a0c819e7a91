// The notes of saves that move stored totals: a note stays from Begin to
// Finish, is left alone while its save holds it, and is mended and removed
// once no save holds it; a note whose mend fails waits for the next time.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "library/data/TotalsNote.h"

namespace {

class TotalsNoteTest : public ::testing::Test {
 protected:
  QString data() const { return dir_.path(); }
  QStringList Files() const { return QDir(TotalsNote::FolderOf(data())).entryList(QDir::Files, QDir::Name); }
  // Mends the notes of `kind`, recording what each named.
  QStringList Mend(const QString& kind, DbResult answer = DbResult::Ok(), int* mended = nullptr) {
    QStringList seen;
    xMendStoppedSaves(
        data(), kind,
        [&](const TotalsNoteEntry& n) {
          seen << QStringLiteral("%1|%2|%3").arg(n.kind, n.key).arg(n.recno);
          return answer;
        },
        mended);
    return seen;
  }
  QTemporaryDir dir_;
};

TEST_F(TotalsNoteTest, ANoteLivesFromBeginToFinishAndIsMendedOnlyWhenNoSaveHoldsIt) {
  {
    TotalsNote note(data());
    ASSERT_TRUE(note.Begin("ANM", "         7", 12).ok);
    EXPECT_TRUE(Mend("ANM").isEmpty()) << "a running save holds its note";
    ASSERT_TRUE(note.Finish({}).ok);
    EXPECT_TRUE(Mend("ANM").isEmpty());
    // The next save of this process writes its note into the same file.
    ASSERT_TRUE(note.Begin("COIN", "202403").ok);
    ASSERT_TRUE(note.Finish({}).ok);
    EXPECT_EQ(Files().size(), 1);
  }
  {
    TotalsNote stopped(data());
    ASSERT_TRUE(stopped.Begin("ANM", "         7", 12).ok);
    ASSERT_TRUE(stopped.Begin("SLLST", "         1C").ok) << "a second note leaves the first pending";
    TotalsNote other(data());
    ASSERT_TRUE(other.Begin("ANM", "        10").ok);
    stopped.Release();
    other.Release();
  }
  // A failed mend keeps the note; the kinds are mended apart.
  int mended = -1;
  EXPECT_EQ(Mend("ANM", DbResult::Fail("locked"), &mended),
            QStringList({"ANM|         7|12", "ANM|        10|0"}));
  EXPECT_EQ(mended, 0);
  EXPECT_EQ(Mend("ANM", DbResult::Ok(), &mended), QStringList({"ANM|         7|12", "ANM|        10|0"}));
  EXPECT_EQ(mended, 2);
  EXPECT_TRUE(Mend("ANM").isEmpty());
  EXPECT_EQ(Mend("SLLST"), QStringList({"SLLST|         1C|0"}));
  EXPECT_TRUE(Files().isEmpty());
}

// A file nobody holds that is empty (its process ended between saves) or
// holds a note cut short (before its save wrote anything) goes unmended.
TEST_F(TotalsNoteTest, AnEmptyOrCutShortNoteNobodyHoldsIsRemovedWithoutAMend) {
  QDir().mkpath(TotalsNote::FolderOf(data()));
  for (const char* bytes : {"", "{\"kind\":\"COIN\",\"ke"}) {
    QFile note(TotalsNote::FolderOf(data()) + "/20240301000000000-1-1.JNL");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(bytes);
    note.close();
    EXPECT_TRUE(Mend("COIN").isEmpty());
    EXPECT_TRUE(Files().isEmpty());
  }
}

TEST_F(TotalsNoteTest, ANoteAnotherProcessHoldsIsLeftToIt) {
  {
    TotalsNote note(data());
    ASSERT_TRUE(note.Begin("COIN", "202403").ok);
  }
  const QString file = TotalsNote::FolderOf(data()) + QLatin1Char('/') + Files().value(0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Another PC's save, still running: it holds the note.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
    ::flock(fd, LOCK_EX);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_TRUE(Mend("COIN").isEmpty());
  EXPECT_EQ(Files().size(), 1);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(Mend("COIN"), QStringList({"COIN|202403|0"}));
}

}  // namespace
