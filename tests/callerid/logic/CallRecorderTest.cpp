// Recording calls and messages in the shared log: filters, lookups, line
// labels, serials, the buffered mark of a call delivered twice, the
// refresh that picks up other PCs' calls, and the log tools.
#include "callerid/logic/CallRecorder.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include "../support/CallerFixture.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

namespace {

// Gives each test an empty log, a recorder on it and a caller lookup that knows a single number.
// Time and random number are fixed, so that generated serials can be compared as whole strings.
class CallRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The serial is built from this moment and the random number: 2024-03-05 10:11:12.345 with 42
    // gives "c240305-101112345-00042", 23 characters long.
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12, 345)));
    CallerFixture::OpenLog(data_.data(), log_);
    recorder_.setRandomSource([] { return 42; });
    recorder_.OnLookupCaller = [this](const QString& number, const QString& option, TCallerData& caller) {
      // Every number asked for is noted, so tests can tell a lookup that found nobody from one
      // that was not made.
      looked_.append(number);
      caller = TCallerData();
      if (number == QLatin1String("0212345678")) {
        caller.CustomerNo = CallerFixture::Number(12);
        caller.Name = QStringLiteral("홍길동");
        // The spaces where the two address parts meet are deliberate: the stored address must have
        // a single one there, "서울 중구 1-2".
        caller.Address1 = QStringLiteral("서울 중구 ");
        caller.Address2 = QStringLiteral(" 1-2");
        caller.Info = QStringLiteral(" 고객번호: 12");
      }
    };
  }
  // An empty time ends the fixed clock, which would otherwise stay in force for the tests that
  // follow.
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  // The live records of the log in record order.
  int Records() {
    // Walks the whole log, so it leaves the log past its last record and in record order. A test
    // that reads fields afterwards has to move to a record first.
    int n = 0;
    log_.setOrder(0);
    for (DbResult r = log_.first(); r && !log_.eof(); r = log_.next()) ++n;
    return n;
  }

  // The order of these members matters: the recorder holds pointers to the log and the model, and
  // the log's files lie in the folder. Members are destroyed in reverse order, so the recorder
  // goes first and the folder after the log.
  TempDataFolder data_;
  Dataset log_;
  CallListModel model_;
  CallRecorder recorder_{&log_, &model_};
  QStringList looked_;
};

// Follows one call from a known number through its three results: the record in the log, the row
// in the list and the display callback. The number comes with spaces around it, which must not
// reach CIDDATA or the lookup.
TEST_F(CallRecorderTest, KnownCallerIsLoggedWithOwnerAndRow) {
  QList<CallDisplay> shown;
  recorder_.OnShowCall = [&](const CallDisplay& d) { shown.append(d); };
  ASSERT_TRUE(recorder_.RecordCall(1, 2, QString(), QStringLiteral("2024.03.05 10:11"), QStringLiteral(" 0212345678 "),
                                   QString(), QString()).ok);
  EXPECT_FALSE(recorder_.Busy());
  ASSERT_EQ(Records(), 1);
  log_.first();
  EXPECT_EQ(log_.text("CIDDATE"), "2024.03.05");
  EXPECT_EQ(log_.text("CIDTIME"), "10:11");
  // The area code is padded to four places in the shown number, "02  -1234-5678", while CIDDATA
  // keeps the bare digits.
  EXPECT_EQ(log_.text("CIDTELE"), "02  -1234-5678");
  // Read raw because the owner is stored with its padding; the list cell below holds the trimmed
  // "12".
  EXPECT_EQ(log_.raw("CIDSERI"), CallerFixture::Number(12));
  EXPECT_EQ(log_.text("CIDNAME"), QStringLiteral("홍길동"));
  EXPECT_EQ(log_.text("CIDADDR"), QStringLiteral("서울 중구 1-2"));
  EXPECT_EQ(log_.text("CIDMODE"), "P");
  EXPECT_EQ(log_.text("CIDLINE"), QStringLiteral("회선1x2"));
  EXPECT_EQ(log_.text("CIDDATA"), "0212345678");
  EXPECT_EQ(log_.memo("CIDMEMO"), QStringLiteral(" 고객번호: 12"));
  EXPECT_EQ(log_.text("CIDSTAT"), "T");
  EXPECT_EQ(log_.text("CIDSNUM"), "c240305-101112345-00042");
  EXPECT_EQ(log_.text("CIDSNUM").size(), 23);
  // The recorder's own record directly follows those it knew, so it counts as known at once,
  // without a refresh.
  EXPECT_EQ(recorder_.KnownRecordCount(), 1u);

  ASSERT_EQ(model_.count(), 1);
  EXPECT_EQ(model_.selectedRow(), 0);
  const CallRow& row = model_.row(0);
  EXPECT_EQ(row.cell(CallColumn::kRow), "   1");
  EXPECT_EQ(row.cell(CallColumn::kDateTime), "2024.03.05 10:11");
  EXPECT_EQ(row.cell(CallColumn::kOwner), "12");
  EXPECT_EQ(row.cell(CallColumn::kRecNo), "1");
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].style, "C");
  EXPECT_EQ(shown[0].name, QStringLiteral("홍길동"));
  EXPECT_EQ(shown[0].shownNumber, "02  -1234-5678");
}

// NOBAL drops calls without a number and those giving "?". NOLEN drops one and two digits but lets
// "123" through. SPMON puts the spam note in the memo up to seven digits, and "12345678" is past
// that limit. Only that number is looked up: seven digits are not, even with every switch off. A
// dropped call still returns ok, so callers cannot tell it from a recorded one by the result.
TEST_F(CallRecorderTest, FiltersForWithheldShortAndSpamNumbers) {
  struct Case {
    const char* number;
    const char* on;  // switches set to "Y" (others "N")
    bool recorded;
    const char* shown;
    const char* memo;
    bool lookedUp;
  };
  const Case cases[] = {
      {"", "", true, "발신자표시제한", "", false},
      {"", "NOBAL", false, "", "", false},
      {"?", "", true, "?", "", false},
      {"?", "NOBAL", false, "", "", false},
      {"12", "NOLEN", false, "", "", false},
      {"12", "SPMON", true, "12", "스팸", false},
      {"1", "NOLEN", false, "", "", false},
      {"123", "NOLEN SPMON", true, "123", "스팸", false},
      {"1234567", "SPMON", true, "1234567", "스팸", false},
      {"1234567", "", true, "1234567", "", false},
      {"12345678", "SPMON NOLEN", true, "12345678", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.number + "' " + c.on);
    CallerSet set;
    // Each switch is set on or off explicitly, so no case depends on a default. The plain
    // substring test works because none of the three names occurs inside another.
    for (const char* k : {"NOBAL", "NOLEN", "SPMON"}) set.setOn(k, QString::fromLatin1(c.on).contains(k));
    recorder_.setSettings(set);
    looked_.clear();
    // The log grows from case to case, so the count is compared with the one just before the call.
    const int before = Records();
    ASSERT_TRUE(recorder_.RecordCall(2, 1, QString(), QStringLiteral("2024.03.05 10:12"), QString::fromUtf8(c.number),
                                     QString(), QString()).ok);
    // Dropped calls must clear the busy state too.
    EXPECT_FALSE(recorder_.Busy());
    EXPECT_EQ(looked_.size(), c.lookedUp ? 1 : 0);
    ASSERT_EQ(Records(), before + (c.recorded ? 1 : 0));
    if (!c.recorded) continue;
    log_.last();
    EXPECT_EQ(log_.text("CIDTELE"), QString::fromUtf8(c.shown));
    EXPECT_EQ(log_.memo("CIDMEMO"), QString::fromUtf8(c.memo));
    // This holds for the looked-up "12345678" as well, since the fixture's lookup does not know
    // that number.
    EXPECT_TRUE(log_.text("CIDSERI").isEmpty());
    EXPECT_EQ(log_.text("CIDMODE"), "P");
  }
}

TEST_F(CallRecorderTest, LineLabelsFromSettings) {
  CallerSet set;
  set.set("CIDN23", QStringLiteral("카운터"));
  recorder_.setSettings(set);
  struct Case {
    int port, line;
    const char* expected;
  };
  const Case cases[] = {{0, 0, "KT 070-1"}, {2, 3, "카운터"}, {1, 7, "회선07"}, {1, 21, "회선1x21"}, {1, 101, "회선1x10"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(recorder_.RecordCall(c.port, c.line, QStringLiteral("KT 070-1"), QStringLiteral("2024.03.05 10:13"),
                                     QStringLiteral("0299998888"), QString(), QString()).ok);
    log_.last();
    EXPECT_EQ(log_.text("CIDLINE"), QString::fromUtf8(c.expected)) << c.line;
  }
}

// The second delivery changes only the buffered mark, in the record and in its row. The time stays
// 10:14 although the repeat says 10:20, so the first delivery decides the call's data.
TEST_F(CallRecorderTest, ServiceSerialDeliveredTwiceIsOneRecord) {
  ASSERT_TRUE(recorder_.RecordCall(0, 0, QStringLiteral("KT"), QStringLiteral("2024.03.05 10:14"),
                                   QStringLiteral("0212345678"), QString(), QStringLiteral("q123")).ok);
  looked_.clear();
  ASSERT_TRUE(recorder_.RecordCall(0, 0, QStringLiteral("KT"), QStringLiteral("2024.03.05 10:20"),
                                   QStringLiteral("0212345678"), QStringLiteral("B"), QStringLiteral("q123")).ok);
  EXPECT_TRUE(looked_.isEmpty());  // no lookup for a call logged already
  ASSERT_EQ(Records(), 1);
  log_.first();
  EXPECT_EQ(log_.text("CIDBUFF"), "B");
  EXPECT_EQ(log_.text("CIDTIME"), "10:14");
  ASSERT_EQ(model_.count(), 1);
  EXPECT_EQ(model_.row(0).cell(CallColumn::kBuffer), "B");
  EXPECT_TRUE(model_.row(0).dateYellow);

  // A shorter serial that begins the same is another call.
  ASSERT_TRUE(recorder_.RecordCall(0, 0, QStringLiteral("KT"), QStringLiteral("2024.03.05 10:21"),
                                   QStringLiteral("0212345678"), QString(), QStringLiteral("q12")).ok);
  // Serials must match over their full length in both directions: "q12" is the start of the stored
  // "q123", and "q1234" below starts with it. Each becomes a record of its own, the last one even
  // though it arrives with the "B" mark.
  EXPECT_EQ(Records(), 2);
  ASSERT_TRUE(recorder_.RecordCall(0, 0, QStringLiteral("KT"), QStringLiteral("2024.03.05 10:22"),
                                   QStringLiteral("0212345678"), QStringLiteral("B"), QStringLiteral("q1234")).ok);
  EXPECT_EQ(Records(), 3);
}

// Every line end is stored as CR LF, and one that already is stays as it was: in "x\r\n\n" only
// the second break gains a CR. The message follows the customer's name line and an empty line. All
// four messages carry the serial "q9", yet each is a new record; unlike calls, messages are not
// merged by serial.
TEST_F(CallRecorderTest, TextMessageLineEndsAndMemo) {
  struct Case {
    const char* message;
    const char* stored;
  };
  const Case cases[] = {{"a\nb\r\nc", "a\r\nb\r\nc"}, {"\nx", "\r\nx"}, {"x\r\n\n", "x\r\n\r\n"}, {"one", "one"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(recorder_.RecordSms(QStringLiteral("KT"), QStringLiteral("2024.03.05 11:00"), QStringLiteral("0212345678"),
                                    QString::fromLatin1(c.message), QStringLiteral("q9")).ok);
    log_.last();
    EXPECT_EQ(log_.memo("CIDMEMO"), QStringLiteral(" 고 객 명: 홍길동\r\n\r\n") + QString::fromLatin1(c.stored));
    EXPECT_EQ(log_.text("CIDSTAT"), "S");
    EXPECT_EQ(log_.text("CIDBUFF"), "");
    EXPECT_EQ(log_.text("CIDSNUM"), "q9");
    EXPECT_TRUE(model_.row(model_.count() - 1).lineLime);
  }
  // A short number is looked up too, and a sign the file cannot hold does not lose the message.
  looked_.clear();
  // Calls need eight digits for a lookup, messages do not. The emoji takes two UTF-16 units but
  // must come out as one "□", which the comparison of the ending checks.
  ASSERT_TRUE(recorder_.RecordSms(QStringLiteral("KT"), QStringLiteral("2024.03.05 11:01"), QStringLiteral("114"),
                                  QStringLiteral("감사합니다 😀"), QStringLiteral("q10")).ok);
  EXPECT_EQ(looked_, QStringList{QStringLiteral("114")});
  log_.last();
  EXPECT_TRUE(log_.memo("CIDMEMO").endsWith(QStringLiteral("감사합니다 □")));
}

// Two recorders on one folder stand for two PCs. This PC has record 1 at 10:30; the other adds
// record 2 at 10:31 and record 3 at 10:29. A refresh sorts the new calls among themselves but puts
// them below the rows already listed, so 10:29 lands under 10:30.
TEST_F(CallRecorderTest, RefreshListsWhatAnotherPcLogged) {
  recorder_.LoadGrid();
  ASSERT_TRUE(recorder_.RecordCall(1, 1, QString(), QStringLiteral("2024.03.05 10:30"), QStringLiteral("0212345678"),
                                   QString(), QString()).ok);
  // Another PC: its own dataset, its own recorder.
  Dataset other;
  CallerFixture::OpenLog(data_.data(), other);
  CallListModel otherModel;
  CallRecorder otherPc(&other, &otherModel);
  // Loading makes the first record known to the other PC, so its own calls are then the only new
  // ones for it.
  otherPc.LoadGrid();
  ASSERT_TRUE(otherPc.RecordCall(1, 1, QString(), QStringLiteral("2024.03.05 10:31"), QStringLiteral("0311112222"),
                                 QString(), QString()).ok);
  // Its clock is behind: this call sorts before the one this PC knows.
  ASSERT_TRUE(otherPc.RecordCall(1, 2, QString(), QStringLiteral("2024.03.05 10:29"), QStringLiteral("0322223333"),
                                 QString(), QString()).ok);

  QList<CallDisplay> shown;
  recorder_.OnShowCall = [&](const CallDisplay& d) { shown.append(d); };
  ASSERT_TRUE(recorder_.TimerNetworkTimer().ok);
  EXPECT_FALSE(recorder_.Busy());
  ASSERT_EQ(model_.count(), 3);
  EXPECT_EQ(model_.row(1).cell(CallColumn::kNumber), "0322223333");  // date order among the new ones
  EXPECT_EQ(model_.row(2).cell(CallColumn::kNumber), "0311112222");
  EXPECT_EQ(model_.row(2).cell(CallColumn::kRow), "   3");
  // This PC's own call was listed before the callback was replaced, so these two displays are the
  // other PC's calls.
  EXPECT_EQ(shown.size(), 2);  // CIDSH is on by default
  EXPECT_EQ(recorder_.KnownRecordCount(), 3u);

  // Nothing new: nothing added. The selected row is re-read.
  other.go(1);
  // The change is made through the other PC's handle, under a record lock and committed, as the
  // refresh has to pick it up from the shared file.
  ASSERT_TRUE(other.lockRecord().ok);
  ASSERT_TRUE(other.setText("CIDNAME", QStringLiteral("(주)새업체")).ok);
  ASSERT_TRUE(other.setText("CIDMODE", "C").ok);
  ASSERT_TRUE(other.unlockRecord().ok);
  ASSERT_TRUE(other.commit().ok);
  // The record count does not grow here, so the refresh can only notice the edit by reading the
  // selected row again. Row 0 is record 1, the one just changed.
  model_.setSelectedRow(0);
  CallerSet quiet;
  quiet.setOn("CIDSH", false);
  recorder_.setSettings(quiet);
  ASSERT_TRUE(recorder_.TimerNetworkTimer().ok);
  EXPECT_EQ(model_.count(), 3);
  EXPECT_EQ(model_.row(0).cell(CallColumn::kName), QStringLiteral("(주)새업체"));
  EXPECT_EQ(model_.row(0).cell(CallColumn::kKind), "C");
  EXPECT_EQ(shown.size(), 2);

  // The other PC logs a call, then this PC logs one before its next
  // refresh: the other's call is still listed, and this PC's not twice.
  ASSERT_TRUE(otherPc.RecordCall(1, 1, QString(), QStringLiteral("2024.03.05 10:40"), QStringLiteral("0333334444"),
                                 QString(), QString()).ok);
  ASSERT_TRUE(recorder_.RecordCall(1, 1, QString(), QStringLiteral("2024.03.05 10:41"), QStringLiteral("0212345678"),
                                   QString(), QString()).ok);
  // The other PC's call is record 4 and this PC's is record 5. Raising the known count to 5 now
  // would make the next refresh skip record 4, so it stays at 3 until that refresh has read both.
  EXPECT_EQ(recorder_.KnownRecordCount(), 3u);
  ASSERT_TRUE(recorder_.TimerNetworkTimer().ok);
  ASSERT_EQ(model_.count(), 5);
  // This PC's call was listed at once, so it keeps its place above the other PC's, although that
  // one is a minute older.
  EXPECT_EQ(model_.row(3).cell(CallColumn::kNumber), "0212345678");
  EXPECT_EQ(model_.row(4).cell(CallColumn::kNumber), "0333334444");
  EXPECT_EQ(recorder_.KnownRecordCount(), 5u);
}

// The unfinished call is record 1 and this PC's own is record 2. As long as record 1 is incomplete
// the known count must not move past it, or the call would be missing from the list for good.
TEST_F(CallRecorderTest, RefreshWaitsForACallStillBeingWritten) {
  recorder_.LoadGrid();
  Dataset other;
  CallerFixture::OpenLog(data_.data(), other);
  ASSERT_TRUE(other.appendBlank().ok);  // appended, its fields not yet written
  ASSERT_TRUE(recorder_.RecordCall(1, 1, QString(), QStringLiteral("2024.03.05 10:30"), QStringLiteral("0212345678"),
                                   QString(), QString()).ok);
  // Waiting is not a failure: the refresh returns ok and leaves the unfinished record for a later
  // one.
  ASSERT_TRUE(recorder_.TimerNetworkTimer().ok);
  EXPECT_EQ(model_.count(), 1);
  EXPECT_EQ(recorder_.KnownRecordCount(), 0u);
  ASSERT_TRUE(other.setText("CIDDATE", "2024.03.05").ok);
  ASSERT_TRUE(other.setText("CIDTIME", "10:29").ok);
  ASSERT_TRUE(other.setText("CIDDATA", "0311112222").ok);
  ASSERT_TRUE(other.setText("CIDSNUM", "c1").ok);
  // The appending handle holds the record's lock until here. The fields are filled in before it
  // lets go, so the next refresh finds the call whole.
  ASSERT_TRUE(other.unlockRecord().ok);
  ASSERT_TRUE(other.commit().ok);
  ASSERT_TRUE(recorder_.TimerNetworkTimer().ok);
  ASSERT_EQ(model_.count(), 2);
  EXPECT_EQ(model_.row(1).cell(CallColumn::kNumber), "0311112222");
  // Both records are known now in one step; this PC's own, listed since it was recorded, is not
  // added again.
  EXPECT_EQ(recorder_.KnownRecordCount(), 2u);
  ASSERT_TRUE(recorder_.TimerNetworkTimer().ok);
  EXPECT_EQ(model_.count(), 2);
}

// The first holder of a serial keeps it. For a short one a counter is appended, "q77" then "q771"
// and "q772". A serial of the full 23 characters has no room for that, so its last number is
// raised instead, 00042 to 00043. That makes two changes plus one, the 3 reported.
TEST_F(CallRecorderTest, SerialCheckRenumbersRepeatedSerials) {
  for (const char* t : {"10:01", "10:02", "10:03"})
    ASSERT_TRUE(recorder_.RecordSms(QStringLiteral("KT"), QStringLiteral("2024.03.05 ") + QLatin1String(t),
                                    QStringLiteral("01011112222"), QStringLiteral("m"), QStringLiteral("q77")).ok);
  // Two full-width generated serials that are equal.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(recorder_.RecordSms(QStringLiteral("KT"), QStringLiteral("2024.03.05 10:04"), QStringLiteral("01011112222"),
                                    QStringLiteral("m"), QStringLiteral("c240305-101112345-00042")).ok);
  MessageCapture capture;
  // The check asks before it starts; the answer has to be queued before the click.
  capture.answerNext(true);
  EXPECT_EQ(recorder_.PopUpCheckClick(), 3);
  EXPECT_EQ(capture.texts().last(), QStringLiteral("작업을 완료하였습니다 3"));
  QStringList serials;
  // In date order the serials come out in the order the messages were recorded, which the expected
  // list depends on.
  log_.setOrder("CIDDATE");
  for (DbResult r = log_.first(); r && !log_.eof(); r = log_.next()) serials.append(log_.text("CIDSNUM"));
  EXPECT_EQ(serials, (QStringList{"q77", "q771", "q772", "c240305-101112345-00042", "c240305-101112345-00043"}));
  EXPECT_EQ(model_.count(), 5);  // the grid is loaded again
}

// The three calls are recorded while the lookup finds nobody, then the real lookup is put back, as
// if the customer had been registered in between. With row 1 selected, rows 1 and 2 gain the owner
// and row 0 stays without.
TEST_F(CallRecorderTest, RematchFillsOwnersFromTheSelectedRowOn) {
  CallerSet set;
  set.setOn("SPMON", false);
  recorder_.setSettings(set);
  // Kept aside because the next line replaces the fixture's lookup, which is needed again for the
  // re-match.
  auto lookup = recorder_.OnLookupCaller;
  recorder_.OnLookupCaller = [](const QString&, const QString&, TCallerData& c) { c = TCallerData(); };
  for (const char* t : {"10:01", "10:02", "10:03"})
    ASSERT_TRUE(recorder_.RecordCall(1, 1, QString(), QStringLiteral("2024.03.05 ") + QLatin1String(t),
                                     QStringLiteral("0212345678"), QString(), QString()).ok);
  recorder_.OnLookupCaller = lookup;
  model_.setSelectedRow(1);
  MessageCapture capture;
  capture.answerNext(true);
  EXPECT_EQ(recorder_.PopUpScanClick(), 2);
  EXPECT_EQ(capture.texts().last(), QStringLiteral("2건의 자료가 갱신되었습니다."));
  EXPECT_EQ(model_.row(0).cell(CallColumn::kOwner), "");
  EXPECT_EQ(model_.row(2).cell(CallColumn::kOwner), "12");
  // Record 3 is row 2 of the list: the address and memo are written to the log, not just shown.
  log_.go(3);
  EXPECT_EQ(log_.text("CIDADDR"), QStringLiteral("서울 중구 1-2"));
  EXPECT_EQ(log_.memo("CIDMEMO"), QStringLiteral(" 고객번호: 12"));

  // "No" changes nothing.
  capture.answerNext(false);
  // Row 0 still has no owner and its number is known, so a run from here would fill it. That it
  // stays empty shows the answer was respected.
  model_.setSelectedRow(0);
  EXPECT_EQ(recorder_.PopUpScanClick(), 0);
  EXPECT_EQ(model_.row(0).cell(CallColumn::kOwner), "");
}

// The first call has owner 12, the second none. The copy takes date, number and owner from its
// original but gets a serial of its own and an empty memo. The calls are dated 03.04 while the
// clock says 03.05, which shows that the serial comes from the clock, not from the call.
TEST_F(CallRecorderTest, CopyAndDelete) {
  ASSERT_TRUE(recorder_.RecordCall(1, 1, QString(), QStringLiteral("2024.03.04 09:00"), QStringLiteral("0212345678"),
                                   QString(), QString()).ok);
  ASSERT_TRUE(recorder_.RecordCall(1, 1, QString(), QStringLiteral("2024.03.04 09:30"), QStringLiteral("0299990000"),
                                   QString(), QString()).ok);
  QStringList opened;
  // Only customer 12 of kind "P" exists, so the copy of the first call is allowed.
  recorder_.OnRecordExists = [](const QString& no, const QString& kind) {
    return no == CallerFixture::Number(12) && kind == QLatin1String("P");
  };
  recorder_.OnShowRecord = [&](const QString& sender, const QString& phone, const QString& recordNo,
                               const QString& kind, const QString&, const QString& serial) {
    opened << sender << phone << recordNo << kind << serial;
    return true;
  };
  MessageCapture capture;
  model_.setSelectedRow(1);  // no owner: refused
  EXPECT_FALSE(recorder_.AdvSmoothButton1DupClick());
  EXPECT_EQ(capture.texts().last(), QStringLiteral("고객번호(  )가 존재하지 않아 복사가 안됩니다"));

  model_.setSelectedRow(0);
  // Another random number, as the clock stands still: with 42 the copy would get the same serial
  // as its original.
  recorder_.setRandomSource([] { return 7; });
  ASSERT_TRUE(recorder_.AdvSmoothButton1DupClick());
  EXPECT_EQ(model_.count(), 3);
  // The call of 09:30 moves down to row 2 to make room for the copy.
  EXPECT_EQ(model_.selectedRow(), 1);  // the copy sorts right after its original
  EXPECT_EQ(model_.row(1).cell(CallColumn::kDateTime), "2024.03.04 09:00");
  EXPECT_EQ(model_.row(1).cell(CallColumn::kSerial), "c240305-101112345-00007");
  EXPECT_EQ(model_.row(1).cell(CallColumn::kMemo), "");
  // The record window is opened for the copy: its serial is the new one, with the customer number
  // still padded.
  EXPECT_EQ(opened, (QStringList{"", "02  -1234-5678", CallerFixture::Number(12), "P", "c240305-101112345-00007"}));

  // Refusing must leave the log alone, and the question has to name the call so the user sees what
  // would go.
  capture.answerNext(false);
  EXPECT_FALSE(recorder_.PopUpClsClick());
  EXPECT_EQ(Records(), 3);
  EXPECT_TRUE(capture.shown().last().text.contains(QStringLiteral("전화번호: 02  -1234-5678")));
  // Row 1 is the copy, so the log is back to its two original calls.
  model_.setSelectedRow(1);
  capture.answerNext(true);
  EXPECT_TRUE(recorder_.PopUpClsClick());
  EXPECT_EQ(Records(), 2);
  EXPECT_EQ(model_.count(), 2);
}

}  // namespace

namespace {

// `total` calls, written in reverse date order so that record order and
// date order differ: call i at minute i of 2024, its number i. Written
// through a handle of their own without a full commit of each.
void WriteCallsBackwards(const QString& dataFolder, int total) {
  // The last call is written first, so record 1 holds the newest one and a list that went by
  // record number would come out upside down. With 9,003 calls the minutes run past midnight
  // several times, which makes both date and time count in the sorting.
  Dataset log;
  const DbResult r = OpenSLCIDTTable(dataFolder, log, false, false);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  for (int i = total; i >= 1; --i) {
    ASSERT_TRUE(log.appendBlank().ok);
    const QDateTime at = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(60LL * i);
    ASSERT_TRUE(log.setText("CIDDATE", at.toString("yyyy.MM.dd")).ok);
    ASSERT_TRUE(log.setText("CIDTIME", at.toString("HH:mm")).ok);
    ASSERT_TRUE(log.setText("CIDDATA", QString::number(i)).ok);
    ASSERT_TRUE(log.setText("CIDSNUM", "c" + QString::number(i)).ok);
    ASSERT_TRUE(log.unlockRecord().ok);
  }
  ASSERT_TRUE(log.commit().ok);
}

// With a limit of 9,000 and three calls more, numbers 1 to 3 do not make the list and row 0 shows
// call 4. The call recorded afterwards is later than all of them and pushes out call 4 as well.
TEST_F(CallRecorderTest, TheListKeepsTheLatestCalls) {
  const int total = CallListModel::kMaxRows + 3;
  WriteCallsBackwards(data_.data(), total);
  ASSERT_TRUE(recorder_.LoadGrid().ok);
  ASSERT_EQ(model_.count(), CallListModel::kMaxRows);
  EXPECT_EQ(model_.row(0).cell(CallColumn::kNumber), "4");  // the three oldest are left out
  EXPECT_EQ(model_.row(0).cell(CallColumn::kRow), "   1");
  EXPECT_EQ(model_.row(model_.count() - 1).cell(CallColumn::kNumber), QString::number(total));
  EXPECT_EQ(model_.selectedRow(), model_.count() - 1);  // the newest call

  // A new call past the limit drops the oldest row; the rows are numbered anew.
  ASSERT_TRUE(recorder_.RecordCall(1, 1, QString(), QStringLiteral("2024.12.31 23:59"), QStringLiteral("0212345678"),
                                   QString(), QString()).ok);
  ASSERT_EQ(model_.count(), CallListModel::kMaxRows);
  EXPECT_EQ(model_.row(0).cell(CallColumn::kNumber), "5");
  EXPECT_EQ(model_.row(0).cell(CallColumn::kRow), "   1");
  EXPECT_EQ(model_.row(model_.count() - 1).cell(CallColumn::kNumber), "0212345678");
  // 9000 fills the four places of the row number, so there is no padding to expect here.
  EXPECT_EQ(model_.row(model_.count() - 1).cell(CallColumn::kRow), QString::number(CallListModel::kMaxRows));
  EXPECT_EQ(model_.selectedRow(), model_.count() - 1);
}

// The list loaded a piece at a time with a call taken between two pieces
// (a ring during a start): the call is listed and shown at once, the
// pieces go on above it in date order from where they were, whatever the
// call did to the log's position, and the list ends as a whole load would
// make it, the call among the 9,000.
TEST_F(CallRecorderTest, TheListLoadedInPiecesTakesACallBetweenThem) {
  const int total = CallListModel::kMaxRows + 3;
  WriteCallsBackwards(data_.data(), total);
  QList<CallDisplay> shown;
  recorder_.OnShowCall = [&](const CallDisplay& d) { shown.append(d); };
  // Starting the load only prepares it: the list is empty until the first piece is asked for.
  ASSERT_TRUE(recorder_.BeginGridLoad().ok);
  EXPECT_TRUE(recorder_.GridLoading());
  EXPECT_EQ(model_.count(), 0);
  bool done = false;
  ASSERT_TRUE(recorder_.LoadGridPiece(4000, &done).ok);
  ASSERT_FALSE(done);
  ASSERT_EQ(model_.count(), 4000);
  // Pieces come from the newest end. Of 9,003 calls the first 4,000 are numbers 5004 to 9003, so
  // row 0 shows 5004.
  EXPECT_EQ(model_.row(0).cell(CallColumn::kNumber), QString::number(total - 3999));

  ASSERT_TRUE(recorder_.RecordCall(1, 1, QString(), QStringLiteral("2024.12.31 23:59"), QStringLiteral("0212345678"),
                                   QString(), QString()).ok);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].rawNumber, "0212345678");
  // The new call stands below the 4,000 rows loaded so far and is selected, which later pieces
  // must carry along as they insert rows above it.
  EXPECT_EQ(model_.selectedRow(), 4000);

  int pieces = 1;
  while (!done) {
    ASSERT_TRUE(recorder_.LoadGridPiece(4000, &done).ok);
    // Keeps the test from running forever should a load not report its end.
    ASSERT_LT(++pieces, 10);
  }
  // The pieces bring 4,000, 4,000 and 999 rows. The last is short because the recorded call
  // already takes one of the 9,000 places.
  EXPECT_EQ(pieces, 3);
  EXPECT_FALSE(recorder_.GridLoading());
  // Counts only the rows the pieces brought, not the call recorded in between.
  EXPECT_EQ(recorder_.GridRowsLoaded(), CallListModel::kMaxRows - 1);
  ASSERT_EQ(model_.count(), CallListModel::kMaxRows);
  // The oldest four are left out: the call took a row of the 9,000.
  for (int i = 0; i + 1 < model_.count(); ++i) {
    // Rows 0 to 8998 must show calls 5 to 9003 without gap or repeat, which would betray a piece
    // that resumed at the wrong place after the call moved the log.
    ASSERT_EQ(model_.row(i).cell(CallColumn::kNumber), QString::number(i + 5)) << i;
    ASSERT_EQ(model_.row(i).cell(CallColumn::kRow), QString::number(i + 1).rightJustified(4, ' ')) << i;
  }
  const int last = model_.count() - 1;
  EXPECT_EQ(model_.row(last).cell(CallColumn::kNumber), "0212345678");
  EXPECT_EQ(model_.row(last).cell(CallColumn::kRow), QString::number(CallListModel::kMaxRows));
  // The selection moved from row 4000 to 8999 with the 4,999 rows inserted above it.
  EXPECT_EQ(model_.selectedRow(), last);  // still the call's row
  // All 9,004 records are known, including the four too old for the list, so a refresh does not
  // bring those in as new calls.
  EXPECT_EQ(recorder_.KnownRecordCount(), static_cast<quint32>(total + 1));
  EXPECT_EQ(shown.size(), 1);

  // A whole load lists the same rows.
  QStringList pieced;
  // Record numbers are compared because they identify the calls themselves.
  for (int i = 0; i < model_.count(); ++i) pieced << model_.row(i).cell(CallColumn::kRecNo);
  ASSERT_TRUE(recorder_.LoadGrid().ok);
  QStringList whole;
  for (int i = 0; i < model_.count(); ++i) whole << model_.row(i).cell(CallColumn::kRecNo);
  EXPECT_EQ(pieced, whole);

  // A whole load ends a load by pieces under way; an empty log has none.
  ASSERT_TRUE(recorder_.BeginGridLoad().ok);
  ASSERT_TRUE(recorder_.LoadGrid().ok);
  EXPECT_FALSE(recorder_.GridLoading());
  // Asking for a piece with no load under way is allowed: it reports done and adds nothing.
  ASSERT_TRUE(recorder_.LoadGridPiece(4000, &done).ok);
  EXPECT_TRUE(done);
  EXPECT_EQ(model_.count(), CallListModel::kMaxRows);
  Dataset empty;
  TempDataFolder other;
  CallerFixture::OpenLog(other.data(), empty);
  CallListModel emptyModel;
  CallRecorder emptyRecorder(&empty, &emptyModel);
  // With no records the load is over as soon as it has begun, so no piece has to be asked for.
  ASSERT_TRUE(emptyRecorder.BeginGridLoad().ok);
  EXPECT_FALSE(emptyRecorder.GridLoading());
}

}  // namespace
