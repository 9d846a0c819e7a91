/*
 * Runs the row import on small sheets, tables and views held in memory. The import hands each data
 * row to a callback, which answers with a code, and the tests compare the summary and its message
 * with those answers. Further tests cover emptying the table while a linked view is open, cutting
 * rows to a fixed width and refusing sheets that are too narrow.
 */
#include "library/sheet/SheetImport.h"

#include "library/sheet/SheetTable.h"
#include "support/SheetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The heading comes on top of the data rows, so Sheet(100) has 101 rows and its last one is number
// 100.
SheetRows Sheet(int dataRows) {
  SheetRows rows{{"번호", "이름"}};
  for (int i = 1; i <= dataRows; ++i) rows.append({QString::number(i), QStringLiteral("이름%1").arg(i)});
  return rows;
}

class FakeImportTable : public ImportTable {
 public:
  SheetOutcome emptyExclusive() override {
    ++calls;
    // The failure text differs from the real message on purpose: the test can then see that the
    // caller gets InUseMessage() and not the table's own words.
    return inUse ? SheetOutcome::Fail("kInUse") : SheetOutcome::Ok();
  }
  bool inUse = false;
  int calls = 0;
};

class FakeLinked : public LinkedView {
 public:
  bool isOpen() const override { return open; }
  void close() override {
    open = false;
    events.append("close");
  }
  void reopen() override {
    open = true;
    events.append("reopen");
  }
  bool open = true;
  // Keeps the order of the calls, as the view has to be closed before the table is emptied and
  // reopened afterwards.
  QStringList events;
};

}  // namespace

TEST(SheetImport, EveryDataRowIsPassedOnceWithTheHeadingsLeftOut) {
  int calls = 0;
  int token = 42;
  QList<QStringList> seen;
  const ImportSummary s = SheetImport::Run(
      Sheet(100), "over", &token,
      [&](void* importer, const QString& mode, const QStringList& cells, RowAnswer& answer) {
        EXPECT_EQ(importer, &token);
        EXPECT_EQ(mode, "over");
        // The sheet has only two columns, but each row is padded to 101 cells, so a callback can
        // use indexes 0 to 100 without checking the length.
        EXPECT_EQ(cells.size(), 101);
        ++calls;
        seen.append(cells);
        answer.code = "N";
      },
      nullptr);
  EXPECT_EQ(calls, 100);
  EXPECT_EQ(seen.first().value(0), "1");
  EXPECT_EQ(seen.last().value(1), "이름100");
  EXPECT_EQ(s.total, 100);
  EXPECT_EQ(s.blank, 0);
  EXPECT_EQ(s.duplicate, 0);
  EXPECT_EQ(s.written, 100);
  EXPECT_TRUE(s.message().endsWith("정상적으로 100개의 자료가 처리되었습니다."));
}

TEST(SheetImport, CellsBeyondColumnCVAreNotPassed) {
  QStringList wide;
  for (int c = 0; c < 130; ++c) wide.append(QString::number(c));
  const QStringList cells = SheetImport::CellsOf(wide);
  ASSERT_EQ(cells.size(), 101);
  EXPECT_EQ(cells[99], "99");
  // Column CV is the hundredth, index 99. The cell after it exists but stays empty, even though
  // the sheet holds "100" there.
  EXPECT_EQ(cells[100], "");
  EXPECT_EQ(SheetImport::CellsOf({"a"}).value(1), "");
}

TEST(SheetImport, AnswersAreCountedAndRefusalsNamed) {
  // N counts as written, E as blank, D as duplicate and R as refused: 2 + 1 + 2 + 1 makes the six
  // rows.
  const QStringList answers{"N", "E", "D", "R", "N", "D"};
  int i = 0;
  const ImportSummary s = SheetImport::Run(
      Sheet(6), "skip", nullptr,
      [&](void*, const QString&, const QStringList&, RowAnswer& answer) {
        answer.code = answers[i++];
        if (answer.code == "R") answer.reason = "생년월일 2023.02.30은 없는 날짜입니다";
      },
      nullptr);
  EXPECT_EQ(s.blank, 1);
  EXPECT_EQ(s.duplicate, 2);
  EXPECT_EQ(s.refused, 1);
  EXPECT_EQ(s.written, 2);
  // Refusals give the row number as seen in the sheet, where the heading is row 1. The fourth data
  // row is therefore row 5.
  EXPECT_EQ(s.refusals, QStringList({"5행: 생년월일 2023.02.30은 없는 날짜입니다"}));
  const QString m = s.message();
  EXPECT_TRUE(m.startsWith("전체 자료갯수 6중에 \r자료가 공백이라서 제외된 자료가 1개 이고\r"
                           "기존에 존재하는 자료라서 제외된 자료가 2개 입니다."));
  EXPECT_TRUE(m.contains("입력값이 올바르지 않아서 제외된 자료가 1개 입니다.\r  5행: 생년월일"));
  EXPECT_TRUE(m.endsWith("\r\r정상적으로 2개의 자료가 처리되었습니다."));
}

TEST(SheetImport, CancelStopsAtTheNextRow) {
  int calls = 0;
  FakeProgress progress(4);
  const ImportSummary s = SheetImport::Run(
      Sheet(10), "skip", nullptr, [&](void*, const QString&, const QStringList&, RowAnswer&) { ++calls; },
      &progress);
  // Three rows were passed before the cancel, which leaves 10 - 3 = 7 not reached. The callback
  // never sets a code, so an untouched answer counts as written.
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(s.cancelled);
  EXPECT_EQ(s.notReached, 7);
  EXPECT_TRUE(s.message().contains("처리하지 않은 자료가 7개"));
  EXPECT_TRUE(s.message().endsWith("정상적으로 3개의 자료가 처리되었습니다."));
}

TEST(SheetImport, HeadingsOnlyPassNothing) {
  int calls = 0;
  const auto count = [&](void*, const QString&, const QStringList&, RowAnswer&) { ++calls; };
  EXPECT_EQ(SheetImport::Run({{"번호"}}, "skip", nullptr, count, nullptr).total, 0);
  // With no heading to leave out, the total must be 0 as well and not fall to -1.
  EXPECT_EQ(SheetImport::Run({}, "skip", nullptr, count, nullptr).total, 0);
  EXPECT_EQ(calls, 0);
}

TEST(SheetImport, EmptyingClosesAndReopensTheLinkedView) {
  FakeImportTable table;
  FakeLinked linked;
  EXPECT_TRUE(SheetImport::EmptyForInit(&table, &linked).ok);
  EXPECT_EQ(linked.events, QStringList({"close", "reopen"}));

  table.inUse = true;
  linked.events.clear();
  const SheetOutcome failed = SheetImport::EmptyForInit(&table, &linked);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message, SheetImport::InUseMessage());
  // The view is reopened after a failure too; otherwise its window would be left without data.
  EXPECT_EQ(linked.events, QStringList({"close", "reopen"}));

  // A view that was closed beforehand must stay closed, so neither event may appear.
  linked.open = false;
  linked.events.clear();
  table.inUse = false;
  EXPECT_TRUE(SheetImport::EmptyForInit(&table, &linked).ok);
  EXPECT_TRUE(linked.events.isEmpty());
  EXPECT_TRUE(SheetImport::EmptyForInit(&table, nullptr).ok);
}

TEST(SheetImport, SheetsOfAnotherLayoutAreRefusedBeforeWriting) {
  // The widest row decides: the heading has two cells, but a data row with three is enough for a
  // minimum of 3. A minimum of 0 accepts every width.
  EXPECT_TRUE(SheetImport::CheckColumns({{"a", "b"}, {"1", "2", "3"}}, 3).ok);
  EXPECT_TRUE(SheetImport::CheckColumns({{"a"}}, 0).ok);
  const SheetOutcome narrow = SheetImport::CheckColumns({{"번호", "이름"}, {"1"}}, 23);
  EXPECT_FALSE(narrow.ok);
  EXPECT_TRUE(narrow.message.contains("23개의 열"));
  EXPECT_TRUE(narrow.message.contains("2개의 열만"));
}
