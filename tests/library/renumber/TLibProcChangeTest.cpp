// Number changes of master records: one record, automatic runs with their
// stops, the event entries, the handler calls and the completion of a
// move that stopped half-way.
#include <gtest/gtest.h>

#include "../support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/renumber/RenumberJournal.h"
#include "library/renumber/TLibProcChange.h"
#include "library/ui/Message.h"

namespace {

// Runs number changes on customer and event tables in a temporary folder and reads the results
// back from them. A change writes the number, calls OnChange for the work that depends on it and
// then logs an event, while the journal keeps the move until all of this is done. ApplyOne changes
// one record, ChangeAll counts upwards from the number AskAll supplies, and ResumePending
// completes moves that stopped half-way. The fixture records the handler calls and can make the
// handler fail at a chosen number.
QString No(const QString& n) { return n.rightJustified(10, QLatin1Char(' ')); }

// What the progress window was asked to show; it outlives the window.
struct ProgressSeen {
  QString title;
  int position = 0, maximum = 0, steps = 0;
  bool hidden = false;
};

class FakeProgress : public RenumberProgress {
 public:
  // The run owns the window and destroys it, so the results go to a ProgressSeen of the test. A
  // cancelAt of 0 never cancels.
  FakeProgress(ProgressSeen* seen, int cancelAt) : seen_(seen), cancelAt_(cancelAt) {}
  void Start(const QString& title, int position, int maximum) override {
    seen_->title = title;
    seen_->position = position;
    seen_->maximum = maximum;
  }
  void Step() override { ++seen_->steps; }
  // With cancelAt 2 this turns true at the second Step and stays true.
  bool Cancelled() const override { return cancelAt_ > 0 && seen_->steps >= cancelAt_; }
  void Hide() override { seen_->hidden = true; }

 private:
  ProgressSeen* seen_;
  int cancelAt_;
};

class TLibProcChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    ASSERT_TRUE(OpenSLEVENTTable(xDataPath(), events_, true, false).ok);
    change_.Table = &anm_;
    change_.EventTable = &events_;
    change_.KeyField = "SLM05";
    // The call is noted before the handler fails, so calls_ also holds the failing one. An empty
    // failOn_ matches no real number.
    change_.OnChange = [this](const QString& o, const QString& n) {
      calls_ << o.trimmed() + ">" + n.trimmed();
      return failOn_ == n.trimmed() ? DbResult::Fail(QStringLiteral("쓰기 오류")) : DbResult::Ok();
    };
  }
  void Add(const QString& number, const QString& name) {
    ASSERT_TRUE(anm_.appendBlank().ok);
    ASSERT_TRUE(anm_.setText("SLM05", No(number)).ok);
    ASSERT_TRUE(anm_.setText("SLM01", name).ok);
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
  }
  void GoTo(const QString& number) {
    bool found = false;
    ASSERT_TRUE(anm_.setOrder("SLM05").ok);
    ASSERT_TRUE(anm_.seekExact(No(number), &found).ok);
    ASSERT_TRUE(found);
  }
  // The numbers in record order.
  QStringList Numbers() {
    // A second dataset on the same table leaves the position and order of anm_ alone, which the
    // tests go on to check.
    Dataset look;
    EXPECT_TRUE(look.openSameTable(anm_).ok);
    QStringList all;
    for (look.first(); !look.eof(); look.next()) all << look.raw("SLM05");
    return all;
  }
  QStringList Events() {
    Dataset look;
    EXPECT_TRUE(look.openSameTable(events_).ok);
    QStringList all;
    for (look.first(); !look.eof(); look.next())
      all << QStringLiteral("%1 %2 %3>%4").arg(look.text("SLEVENT03"), look.text("SLEVENT04"),
                                            look.text("SLEVENT05").trimmed(), look.text("SLEVENT06").trimmed());
    return all;
  }
  void RunAllFrom(const QString& first) {
    // This takes the place of the dialog: it hands over the first number and returns true to go
    // ahead. The number is captured by value because change_ keeps the function after this method
    // returns.
    change_.AskAll = [first](const QString&, QString* f) {
      *f = first;
      return true;
    };
    change_.ChangeAll();
  }

  TempDataFolder folder_;
  MessageCapture messages_;
  Dataset anm_, events_;
  // change_ keeps the addresses of both tables, so it is declared after them and destroyed first.
  TLibProcChange change_;
  QStringList calls_;
  QString failOn_;
};

TEST_F(TLibProcChangeTest, ChangeOneWritesTheNumberLogsItAndCallsTheHandler) {
  Add("1", "가");
  Add("2", "나");
  Add("3", "다");
  GoTo("2");
  const quint32 second = anm_.recNo();
  // These are the values the dialog would hand back. The following record is fixed before the
  // change, because a new number can move the record in the sort order.
  NumberChangeAnswer answer;
  answer.newNumber = No("20");
  answer.recNo = second;
  answer.nextRecNo = 3;
  answer.goNext = true;
  ASSERT_TRUE(change_.ApplyOne(answer).ok);
  EXPECT_EQ(Numbers(), QStringList({No("1"), No("20"), No("3")}));
  EXPECT_EQ(calls_, QStringList({"2>20"}));
  EXPECT_EQ(Events(), QStringList({"ONE 변경 2>20"}));
  EXPECT_EQ(anm_.recNo(), 3u);  // the record that followed the old position

  answer.newNumber = No("21");
  answer.recNo = 1;
  // nextRecNo is still 3 from the first change but is not used without goNext.
  answer.goNext = false;
  ASSERT_TRUE(change_.ApplyOne(answer).ok);
  EXPECT_EQ(anm_.recNo(), 1u);  // stays on the changed record
  // Both moves were finished, so neither left an entry in the journal.
  EXPECT_EQ(RenumberJournal(folder_.data()).Pending("ANM.DBF").size(), 0);
}

TEST_F(TLibProcChangeTest, AnAutomaticRunStartingOnATakenNumberStopsAtOnceButIsLogged) {
  for (const char* n : {"1", "2", "3"}) Add(n, n);
  GoTo("1");
  // Number 1 is held by the very record the run starts on, and that already counts as taken.
  RunAllFrom("1");
  EXPECT_EQ(messages_.texts(), QStringList({TLibProcChange::DuplicateText()}));
  EXPECT_EQ(Numbers(), QStringList({No("1"), No("2"), No("3")}));
  EXPECT_TRUE(calls_.isEmpty());
  // The entry for the run is written before the first record is tried, so it is there although
  // nothing changed.
  EXPECT_EQ(Events(), QStringList({"ALL 자동 1>1"}));
}

TEST_F(TLibProcChangeTest, AnAutomaticRunInKeyOrderEndsWhenTheWalkComesBackToItsStart) {
  for (const char* n : {"1", "2", "3"}) Add(n, n);
  GoTo("1");
  ProgressSeen seen;
  change_.MakeProgress = [&seen] { return std::make_unique<FakeProgress>(&seen, 0); };
  // The walk follows the number it is changing. Once 1 has become 11, the record sorts behind 3,
  // so after 2 and 3 the walk meets 11 again. It has to recognise its start there, or it would go
  // on to number the same records as 14, 15 and so on.
  RunAllFrom("11");
  EXPECT_EQ(messages_.texts(), QStringList({TLibProcChange::CompletedText()}));
  EXPECT_EQ(Numbers(), QStringList({No("11"), No("12"), No("13")}));
  EXPECT_EQ(calls_, QStringList({"1>11", "2>12", "3>13"}));
  EXPECT_EQ(Events(), QStringList({"ALL 자동 1>11", "ONE 변경 1>11", "ONE 변경 2>12", "ONE 변경 3>13"}));
  EXPECT_EQ(seen.title, "관리번호 자동변경");
  EXPECT_EQ(seen.position, 1);
  EXPECT_EQ(seen.maximum, 3);
  EXPECT_EQ(seen.steps, 3);
  EXPECT_TRUE(seen.hidden);
}

TEST_F(TLibProcChangeTest, NumbersKeepTheirLeadingZerosAndTheRunStopsAtTheEnd) {
  Add("5", "가");
  Add("6", "나");
  Add("7", "다");
  // Sorted by name, the records do not move when their number changes, so this run reaches the end
  // of the table and closes with the other message.
  ASSERT_TRUE(anm_.setOrder("SLM01").ok);
  ASSERT_TRUE(anm_.first().ok);
  RunAllFrom("0099");
  EXPECT_EQ(messages_.texts(), QStringList({TLibProcChange::EndReachedText()}));
  // Counting up keeps the typed width of four: 0099, 0100, 0101.
  EXPECT_EQ(Numbers(), QStringList({No("0099"), No("0100"), No("0101")}));
}

TEST_F(TLibProcChangeTest, StoppingTheProgressWindowKeepsWhatWasDone) {
  for (const char* n : {"1", "2", "3"}) Add(n, n);
  ASSERT_TRUE(anm_.setOrder("SLM01").ok);
  ASSERT_TRUE(anm_.first().ok);
  ProgressSeen seen;
  // The step is counted and the stop checked before a record is written. Step 1 lets record 1
  // become 50; step 2 stops the run before record 2 is touched.
  change_.MakeProgress = [&seen] { return std::make_unique<FakeProgress>(&seen, 2); };
  RunAllFrom("50");
  EXPECT_EQ(messages_.texts(), QStringList({TLibProcChange::CancelledText()}));
  EXPECT_EQ(Numbers(), QStringList({No("50"), No("2"), No("3")}));
}

TEST_F(TLibProcChangeTest, AFailingHandlerStopsTheRunAndTheMoveIsCompletedByTheNextOne) {
  for (const char* n : {"1", "2", "3"}) Add(n, n);
  ASSERT_TRUE(anm_.setOrder("SLM01").ok);
  ASSERT_TRUE(anm_.first().ok);
  // The run gives 50 to the first record, so the handler fails on the second, when 2 becomes 51.
  failOn_ = "51";
  RunAllFrom("50");
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].startsWith("번호변경 도중 문제가 생겨")) << messages_.texts()[0].toStdString();
  // The number is written before the handler runs and is not taken back when it fails, so 51
  // stays; the third record is not reached.
  EXPECT_EQ(Numbers(), QStringList({No("50"), No("51"), No("3")}));
  // The entry for 2>51 is absent because a move is logged only after its handler succeeds.
  EXPECT_EQ(Events(), QStringList({"ALL 자동 1>50", "ONE 변경 1>50"}));
  EXPECT_EQ(RenumberJournal(folder_.data()).Pending("ANM.DBF").size(), 1);

  failOn_.clear();
  calls_.clear();
  int resumed = 0;
  // Resuming does not write the number again by a new run: it picks up the journal entry and does
  // what was left. A handler must therefore cope with being called twice for the same move.
  ASSERT_TRUE(change_.ResumePending(&resumed).ok);
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(calls_, QStringList({"2>51"}));  // the handler runs again for that move
  EXPECT_EQ(Events(), QStringList({"ALL 자동 1>50", "ONE 변경 1>50", "ONE 변경 2>51"}));
  EXPECT_EQ(RenumberJournal(folder_.data()).Pending("ANM.DBF").size(), 0);
}

TEST_F(TLibProcChangeTest, AnUnfinishedMoveIsNotCompletedOverAnotherRecordWithTheNewNumber) {
  Add("1", "가");
  Add("2", "나");
  RenumberMove move;
  move.table = "ANM.DBF";
  move.keyField = "SLM05";
  move.oldNumber = No("1");
  move.newNumber = No("2");  // taken meanwhile by another record
  move.recNo = 1;
  {
    // The inner block ends the journal's life and so releases the entry; while it was held,
    // ResumePending would not see it.
    RenumberJournal j(folder_.data());
    ASSERT_TRUE(j.Begin(move).ok);
  }
  const DbResult r = change_.ResumePending();
  EXPECT_FALSE(r.ok);
  // Record 1 still has its old number, so completing the move would leave two records with number
  // 2.
  EXPECT_EQ(Numbers(), QStringList({No("1"), No("2")}));
  EXPECT_TRUE(calls_.isEmpty());
  // The refused move stays in the journal and is not dropped.
  EXPECT_EQ(RenumberJournal(folder_.data()).Pending("ANM.DBF").size(), 1);
}

}  // namespace
