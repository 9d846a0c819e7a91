// The whole call history over both logs: the latest calls kept at the cap,
// shown in date order; the re-match of calls without owner from a row on.
#include <QBrush>
#include <QColor>

#include <gtest/gtest.h>

#include "../support/CallerFixture.h"
#include "callerid/logic/CallHistory.h"
#include "callerid/logic/CallerLookup.h"
#include "library/data/Openers.h"

namespace {

// One call to put in a log. An empty owner means the caller was not matched to a customer, and
// buffer "B" marks a buffered call.
struct Call {
  const char* when;  // "YYYY.MM.DD HH:MM"
  const char* phone;
  const char* owner = "";
  const char* buffer = "";
};

// Appends the calls in the order given, so in a fresh log the nth call becomes record n, which the
// "#n" of the expectations relies on. The recent log is the one listed as "T", the other as "D". A
// failed ASSERT leaves only this helper, not the test that called it.
void AddCalls(const QString& folder, bool recent, std::initializer_list<Call> calls) {
  Dataset log;
  ASSERT_TRUE((recent ? OpenSLCIDTTable : OpenSLCIDTable)(folder, log, false, false).ok);
  for (const Call& c : calls) {
    ASSERT_TRUE(log.appendBlank().ok);
    const QString when = QString::fromUtf8(c.when);
    // Characters 0 to 9 are the date and 11 to 15 the time; the space between them is skipped, so
    // the text must keep exactly this layout.
    log.setText(QStringLiteral("CIDDATE"), when.left(10));
    log.setText(QStringLiteral("CIDTIME"), when.mid(11, 5));
    log.setText(QStringLiteral("CIDTELE"), QString::fromUtf8(c.phone));
    log.setText(QStringLiteral("CIDDATA"), QString::fromUtf8(c.phone).remove(QLatin1Char('-')));
    log.setText(QStringLiteral("CIDSERI"), QString::fromUtf8(c.owner));
    log.setText(QStringLiteral("CIDBUFF"), QString::fromUtf8(c.buffer));
    log.setText(QStringLiteral("CIDMODE"), QStringLiteral("P"));
    log.unlockRecord();
    ASSERT_TRUE(log.commit().ok);
  }
}

// "T 2026.03.01 09:00 #2" per row: log letter, date and time, record number.
QStringList Listed(const CallHistoryModel& model) {
  QStringList out;
  for (int i = 0; i < model.count(); ++i)
    out << model.cell(i, HistoryColumn::kSource) + QLatin1Char(' ') + model.cell(i, HistoryColumn::kDateTime) +
               QStringLiteral(" #") + model.cell(i, HistoryColumn::kRecNo);
  return out;
}

// The second call of the recent log is older than its first, so a list in record order would fail.
// Two calls share 2026.03.05 10:00, and there the "D" log's call comes before the "T" log's. A cap
// of 3 drops the calls of 03.01, 03.02 and 03.03, taken from both logs.
TEST(CallHistory, KeepsTheLatestCallsOfBothLogsInDateOrder) {
  TempDataFolder data;
  AddCalls(data.data(), false, {{"2026.03.01 09:00", "02-111-1111"}, {"2026.03.03 10:00", "02-111-1111"},
                                {"2026.03.05 10:00", "02-111-1111"}});
  AddCalls(data.data(), true, {{"2026.03.05 10:00", "02-222-2222"}, {"2026.03.02 08:00", "02-222-2222"},
                               {"2026.03.06 07:00", "02-222-2222"}});
  struct Case {
    int cap;
    QStringList listed;
  };
  const Case cases[] = {
      {200000,
       {"D 2026.03.01 09:00 #1", "T 2026.03.02 08:00 #2", "D 2026.03.03 10:00 #2", "D 2026.03.05 10:00 #3",
        "T 2026.03.05 10:00 #1", "T 2026.03.06 07:00 #3"}},
      // At the cap the oldest calls go, whichever log holds them.
      {3, {"D 2026.03.05 10:00 #3", "T 2026.03.05 10:00 #1", "T 2026.03.06 07:00 #3"}},
      {1, {"T 2026.03.06 07:00 #3"}},
  };
  for (const Case& c : cases) {
    // A new list for each cap, since reset takes the rows over by move.
    HistoryList list;
    ASSERT_TRUE(CallHistory::Read(data.data(), c.cap, &list).ok);
    CallHistoryModel model;
    model.reset(std::move(list));
    EXPECT_EQ(Listed(model), c.listed) << c.cap;
  }
}

TEST(CallHistory, ShowsFieldsAsStoredWithTheBufferedAndDeletedColours) {
  TempDataFolder data;
  AddCalls(data.data(), true, {{"2026.03.01 09:00", "02-111-1111", "7", "B"}, {"2026.03.01 10:00", "02-222-2222"},
                               {"2026.03.01 11:00", "02-333-3333"}});
  HistoryList list;
  ASSERT_TRUE(CallHistory::Read(data.data(), CallHistory::kCap, &list).ok);
  CallHistoryModel model;
  model.reset(std::move(list));
  ASSERT_EQ(model.count(), 3);
  // The row number is right-aligned to six places, while the owner below is padded on the right to
  // ten.
  EXPECT_EQ(model.cell(0, HistoryColumn::kRow), QStringLiteral("     1"));
  EXPECT_EQ(model.cell(0, HistoryColumn::kPhone), QStringLiteral("02-111-1111   "));  // 14 wide, as stored
  EXPECT_EQ(model.cell(0, HistoryColumn::kOwner), QStringLiteral("7         "));
  EXPECT_EQ(model.cell(0, HistoryColumn::kBuffer), QStringLiteral("B"));
  auto background = [&model](int row, int column) {
    return model.data(model.index(row, column), Qt::BackgroundRole).value<QBrush>().color();
  };
  auto text = [&model](int row, int column) {
    return model.data(model.index(row, column), Qt::ForegroundRole).value<QBrush>().color();
  };
  const QColor yellow(255, 255, 0), grey(0xEB, 0xEB, 0xEB), white(Qt::white), red(Qt::red), black(Qt::black);
  // The buffered mark goes before the row striping, so the phone cell of the first row is yellow
  // where grid row 3, also an odd one, is white.
  EXPECT_EQ(background(0, HistoryColumn::kRow), yellow);
  EXPECT_EQ(background(0, HistoryColumn::kPhone), yellow);
  EXPECT_EQ(background(1, HistoryColumn::kRow), grey);
  EXPECT_EQ(background(1, HistoryColumn::kPhone), grey);   // grid row 2
  EXPECT_EQ(background(2, HistoryColumn::kPhone), white);  // grid row 3
  // The striping covers only certain columns: in the same grid row 2 whose phone cell is grey, the
  // name cell gives no background at all.
  EXPECT_FALSE(model.data(model.index(1, HistoryColumn::kName), Qt::BackgroundRole).isValid());
  EXPECT_EQ(text(1, HistoryColumn::kPhone), black);
  // Marking changes the text colour only. The row stays in the model, so the indexes of the rows
  // after it remain valid.
  model.markDeleted(1);
  EXPECT_EQ(text(1, HistoryColumn::kRow), red);
  EXPECT_EQ(text(1, HistoryColumn::kPhone), red);
  EXPECT_EQ(model.count(), 3);
}

// Both calls are record 1 of their own log, so the record number alone cannot tell them apart; the
// row's source decides which table is opened. Row 1 is the later call, the one of the recent log.
TEST(CallHistory, DeletesTheCallOfTheRowInItsOwnLog) {
  TempDataFolder data;
  AddCalls(data.data(), false, {{"2026.03.01 09:00", "02-111-1111"}});
  AddCalls(data.data(), true, {{"2026.03.02 09:00", "02-222-2222"}});
  HistoryList list;
  ASSERT_TRUE(CallHistory::Read(data.data(), CallHistory::kCap, &list).ok);
  ASSERT_EQ(list.rows.size(), 2u);
  Dataset log;
  ASSERT_TRUE(CallHistory::OpenCall(data.data(), list.rows[1], log).ok);
  // OpenCall leaves the log on the call's record, and both the question and the deletion work on
  // that current record.
  EXPECT_TRUE(CallHistory::DeleteQuestion(log).contains(QStringLiteral("전화번호: 02-222-2222")));
  ASSERT_TRUE(CallHistory::DeleteCurrent(log).ok);
  log.close();
  HistoryList left;
  ASSERT_TRUE(CallHistory::Read(data.data(), CallHistory::kCap, &left).ok);
  // A fresh read passes over the deleted record, leaving the call of the other log.
  ASSERT_EQ(left.rows.size(), 1u);
  EXPECT_EQ(left.rows[0].source, 'D');
}

// Rows in date order: 0 is the "D" call, 1 to 4 are records 1 to 4 of the "T" log. Row 2 has an
// unknown number, row 3 already has owner 3 and row 4 is deleted before the run. Starting at row
// 1, only row 1 can gain an owner.
TEST(CallHistory, RematchFindsCallsOfNumbersRegisteredSinceFromTheSelectedRowOn) {
  TempDataFolder data;
  AddCalls(data.data(), false, {{"2026.03.01 09:00", "02-555-1234"}});
  AddCalls(data.data(), true, {{"2026.03.02 09:00", "02-555-1234"}, {"2026.03.03 09:00", "02-999-0000"},
                               {"2026.03.04 09:00", "02-555-1234", "3"}, {"2026.03.05 09:00", "02-555-1234"}});
  HistoryList list;
  ASSERT_TRUE(CallHistory::Read(data.data(), CallHistory::kCap, &list).ok);
  CallHistoryModel model;
  model.reset(std::move(list));
  // Registered after the calls came in.
  CallerFixture::AddCustomer(data.data(), {7, QStringLiteral("홍길동"), QStringLiteral("02-555-1234"), QString(),
                                           QStringLiteral("서울 강남구"), QStringLiteral("역삼동 1"), QString(), QString(), QString()});
  Dataset anm, slc;
  ASSERT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  CallerLookup lookup(&anm, nullptr);
  // The last call's record is deleted meanwhile: passed over.
  {
    Dataset log;
    // The model was filled before this deletion, so it still lists row 4 and Rematch meets a row
    // whose record is gone.
    ASSERT_TRUE(CallHistory::OpenCall(data.data(), model.row(4), log).ok);
    ASSERT_TRUE(CallHistory::DeleteCurrent(log).ok);
  }
  QList<int> reached;
  QString failure;
  const int changed = CallHistory::Rematch(
      data.data(), model, 1,
      [&lookup](const QString& n, const QString& o, TCallerData& c) { lookup.LookupCaller(n, o, c); },
      QStringLiteral("ADD"), [&reached](int row) { reached << row; }, &failure);
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  // Counts the calls that were given an owner, not the rows visited.
  EXPECT_EQ(changed, 1);
  // The callback also comes for rows left unchanged, 2 without a match and 3 with its owner, but
  // not for the deleted row 4.
  EXPECT_EQ(reached, (QList<int>{1, 2, 3}));
  EXPECT_TRUE(model.cell(0, HistoryColumn::kOwner).trimmed().isEmpty());  // above the selected row
  EXPECT_EQ(model.cell(1, HistoryColumn::kOwner), CallerFixture::Number(7));
  EXPECT_EQ(model.cell(1, HistoryColumn::kName).trimmed(), QStringLiteral("홍길동"));
  EXPECT_EQ(model.cell(1, HistoryColumn::kAddress).trimmed(), QStringLiteral("서울 강남구 역삼동 1"));
  EXPECT_EQ(model.cell(3, HistoryColumn::kOwner).trimmed(), QStringLiteral("3"));  // had an owner
  EXPECT_TRUE(model.cell(4, HistoryColumn::kOwner).trimmed().isEmpty());

  Dataset log;
  ASSERT_TRUE(OpenSLCIDTTable(data.data(), log, false, false).ok);
  // Record 1 of this log is row 1 of the list: the match must reach the file as well as the model.
  ASSERT_TRUE(log.go(1).ok);
  EXPECT_EQ(log.text(QStringLiteral("CIDSERI")), CallerFixture::Number(7));
  EXPECT_EQ(log.text(QStringLiteral("CIDMODE")), QStringLiteral("P"));
  EXPECT_TRUE(log.memo(QStringLiteral("CIDMEMO")).contains(QStringLiteral("홍길동")));
}

}  // namespace
