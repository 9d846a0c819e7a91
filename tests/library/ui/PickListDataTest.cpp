/*
 * Checks the lists that are kept as columns of one shared table, SLWITH.DBF. Each test builds a
 * table in a temporary program folder, opens one or two columns of it through PickListData, and
 * compares both the open data and the stored columns with what it expects. Because lists share
 * records, inserting and deleting move values inside the opened columns and leave the other
 * columns' values in place. Rows count from 0, records from 1.
 */
#include "library/ui/PickListData.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include "support/ForeignTag.h"
#include "support/PickListTable.h"
#include "support/TempProgramFolder.h"

namespace {

class PickListFile : public ::testing::Test {
 protected:
  // A function that returns a value cannot use ASSERT_*, so a failed open is only recorded here
  // and null comes back. Tests that would go on to use a null pointer check it themselves.
  std::unique_ptr<PickListData> open(const QStringList& columns) {
    QString error;
    auto data = PickListData::Open(folder.path(), columns, &error);
    EXPECT_TRUE(data) << error.toStdString();
    return data;
  }
  // Reads by folder and column name, not through the open PickListData. Most tests call it while
  // their data is still open, so a change must have reached the file by the time the changing call
  // returns.
  QStringList column(const QString& name) { return ReadPickListColumn(folder.path(), name); }

  // New for each test. The data objects are locals of the test bodies, so they are gone before the
  // folder is removed.
  TempProgramFolder folder;
};

const QStringList kFive = {"A", "B", "C", "D", "E"};

}  // namespace

TEST_F(PickListFile, RowsAreRecordsInRecordOrder) {
  // Four records but only two SLM04 values: rowCount follows the records, and rows past the last
  // value read as empty text.
  MakePickListTable(folder.path(), 4, {{"SLM04", {"일반", "VIP"}}, {"SLM26", {"대표", "과장", "대리"}}});
  auto data = open({"SLM04"});
  ASSERT_EQ(data->rowCount(), 4);
  EXPECT_EQ(data->recnoOf(3), 4);
  EXPECT_EQ(data->entry(0), QStringLiteral("일반"));
  EXPECT_EQ(data->entry(1), "VIP");
  EXPECT_EQ(data->entry(2), "");
  // The width belongs to the column, not to its contents: the longest value here takes only 4
  // bytes.
  EXPECT_EQ(data->width(0), 10);
}

TEST_F(PickListFile, OpeningReportsAMissingTableOrColumn) {
  QString error;
  // No table has been made yet, so the error has to name the file; below, the table exists and the
  // error has to name the column.
  EXPECT_FALSE(PickListData::Open(folder.path(), {"SLM04"}, &error));
  EXPECT_TRUE(error.contains("SLWITH.DBF")) << error.toStdString();
  MakePickListTable(folder.path(), 1, {});
  EXPECT_FALSE(PickListData::Open(folder.path(), {"NOPE99"}, &error));
  EXPECT_TRUE(error.contains("NOPE99"));
}

// The table goes through its opener: a data folder copied from another
// system with the file name in lower case still has its lists.
TEST_F(PickListFile, TableIsFoundWhateverTheCaseOfItsName) {
  MakePickListTable(folder.path(), 2, {{"SLM04", {"일반", "VIP"}}});
  ASSERT_TRUE(QFile::rename(folder.path() + "/SLWITH.DBF", folder.path() + "/slwith.dbf"));
  auto data = open({"SLM04"});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->entry(1), "VIP");
  QString error;
  EXPECT_TRUE(data->write(0, {QStringLiteral("단골")}, &error)) << error.toStdString();
  // The data is released before the file gets its upper-case name back, so nothing holds the table
  // open during the rename and the value read next comes from the file.
  data.reset();
  ASSERT_TRUE(QFile::rename(folder.path() + "/slwith.dbf", folder.path() + "/SLWITH.DBF"));
  EXPECT_EQ(ReadPickListColumn(folder.path(), "SLM04").value(0), QStringLiteral("단골"));
}

TEST_F(PickListFile, Search) {
  MakePickListTable(folder.path(), 6, {{"SLM04", {"일반", "VIP고객", "우수", "고객VIP", "휴면", ""}}});
  auto data = open({"SLM04"});
  struct Case { const char* text; int from; bool prefix; int row; };
  // A miss returns the last row, 5, so the result alone does not tell a miss from a hit there. A
  // number after "/" is a record, one more than its row: "/3" gives row 2. Blanks around it are
  // ignored, and "/99", past the end, gives the last row too.
  const Case cases[] = {
      {"VIP", 0, false, 1},     // contains, first hit
      {"VIP", 2, false, 3},     // "▷" goes on after the current row
      {"VIP", 0, true, 1},
      {"고객", 0, true, 3},     // only beginnings count
      {"고객", 0, false, 1},
      {"없음", 0, false, 5},    // no hit: the last row
      {"/3", 0, false, 2},      // record 3
      {" /5 ", 0, false, 4},
      {"/99", 0, false, 5},
      {"vip", 0, false, 5},     // exact comparison
  };
  for (const Case& c : cases)
    EXPECT_EQ(data->find(QString::fromUtf8(c.text), c.from, c.prefix), c.row) << c.text << " from " << c.from;
}

TEST_F(PickListFile, InsertingABlankMovesOnlyThisListDown) {
  MakePickListTable(folder.path(), 5, {{"SLM26", kFive}, {"SLM04", kFive}});
  auto data = open({"SLM26"});
  QString error;
  // Row 1 is record 2, so the blank becomes row 2 and C, D and E each move down one, E into a
  // record added at the end.
  ASSERT_TRUE(data->insertBlankAfter(1, &error)) << error.toStdString();  // below record 2
  EXPECT_EQ(data->rowCount(), 6);
  EXPECT_EQ(column("SLM26"), QStringList({"A", "B", "", "C", "D", "E"}));
  // The added record belongs to all lists: SLM04 keeps its values where they were and gains an
  // empty one at the end.
  EXPECT_EQ(column("SLM04"), QStringList({"A", "B", "C", "D", "E", ""}));
}

TEST_F(PickListFile, InsertingIntoAnEmptyTable) {
  MakePickListTable(folder.path(), 0, {});
  auto data = open({"SLM04"});
  QString error;
  // An empty table has no current row; -1 stands for that and makes the first record.
  ASSERT_TRUE(data->insertBlankAfter(-1, &error)) << error.toStdString();
  EXPECT_EQ(data->rowCount(), 1);
  ASSERT_TRUE(data->write(0, {QStringLiteral("신규")}, &error));
  EXPECT_EQ(column("SLM04"), QStringList({QStringLiteral("신규")}));
}

TEST_F(PickListFile, DeletingMovesTheRestUpAndKeepsTheRecords) {
  MakePickListTable(folder.path(), 5, {{"SLM26", kFive}, {"SLM04", kFive}});
  auto data = open({"SLM26"});
  QString error;
  ASSERT_TRUE(data->remove(1, &error)) << error.toStdString();
  // B goes, C to E move up, and the last record stays with an empty value. Removing the record
  // itself would take E out of SLM04 as well.
  EXPECT_EQ(column("SLM26"), QStringList({"A", "C", "D", "E", ""}));
  EXPECT_EQ(column("SLM04"), kFive);
  EXPECT_EQ(data->rowCount(), 5);
}

TEST_F(PickListFile, ListsLongerThanTheOldLimitWork) {
  QStringList many;
  for (int i = 1; i <= 2100; ++i) many.append(QString::number(i));
  MakePickListTable(folder.path(), 2100, {{"SLM04", many}});
  folder.write("LOG/SLUSER.INI", "[SERVER]\nAutoSaveMode=0\n");
  auto data = open({"SLM04"});
  QString error;
  // Row 2049 holds "2050", so the blank goes to row 2050. Removing row 0 then moves everything up
  // one: "2050" ends at index 2048, the blank at 2049, "2051" at 2050, and the added record is
  // left empty at 2100.
  ASSERT_TRUE(data->insertBlankAfter(2049, &error)) << error.toStdString();
  ASSERT_TRUE(data->remove(0, &error)) << error.toStdString();
  const QStringList stored = column("SLM04");
  ASSERT_EQ(stored.size(), 2101);
  EXPECT_EQ(stored[0], "2");
  EXPECT_EQ(stored[2048], "2050");
  EXPECT_EQ(stored[2049], "");
  EXPECT_EQ(stored[2050], "2051");
  EXPECT_EQ(stored[2099], "2100");
  EXPECT_EQ(stored[2100], "");
}

TEST_F(PickListFile, TwoColumnListWritesBoth) {
  MakePickListTable(folder.path(), 3, {{"SLB0211", {"식대", "매출"}}, {"SLB0212", {"지출", "수입"}}});
  auto data = open({"SLB0211", "SLB0212"});
  QString error;
  // One insert moves both columns together, so the two halves of an entry stay in the same record.
  // The third record was already empty and becomes the fourth.
  ASSERT_TRUE(data->insertBlankAfter(0, &error));
  EXPECT_EQ(column("SLB0211"), QStringList({QStringLiteral("식대"), "", QStringLiteral("매출"), ""}));
  EXPECT_EQ(column("SLB0212"), QStringList({QStringLiteral("지출"), "", QStringLiteral("수입"), ""}));
  // Values are given in the order in which the columns were opened; the second argument of entry()
  // picks the column in that same order.
  ASSERT_TRUE(data->write(1, {QStringLiteral("교통비"), QStringLiteral("지출")}, &error));
  EXPECT_EQ(data->entry(1, 0), QStringLiteral("교통비"));
  EXPECT_EQ(data->entry(1, 1), QStringLiteral("지출"));
}

TEST_F(PickListFile, ValuesThatDoNotFitAreRefusedWithoutWriting) {
  MakePickListTable(folder.path(), 2, {{"IP032", {QStringLiteral("부"), QStringLiteral("모")}}});
  auto data = open({"IP032"});
  QString error;
  EXPECT_FALSE(data->write(0, {QStringLiteral("할아버지")}, &error));  // 8 bytes in a 6-byte column
  EXPECT_FALSE(error.isEmpty());
  // This one is short enough, but CP949 has no code for the letter.
  EXPECT_FALSE(data->write(0, {QStringLiteral("ğ")}, &error));
  EXPECT_EQ(column("IP032"), QStringList({QStringLiteral("부"), QStringLiteral("모")}));
}

// A change the engine refuses (here: another dBASE program's tag over the
// list, in an index this test opens with the table) is told with the
// sentence the user reads; the list stays as it was and goes on.
TEST_F(PickListFile, ChangesTheEngineRefusesAreToldInKorean) {
  MakePickListTable(folder.path(), 3, {{"SLM04", {"A", "B", "C"}}, {"SLM26", {"X", "Y", "Z"}}});
  ASSERT_TRUE(AddPaddedTag(QFile::encodeName(folder.path() + "/SLWITH.DBF").toStdString(), "PADDED", "SLM04", 12).ok());
  // Opens the table directly by folder and name and leaves the two flags unused. The parameter
  // named folder hides the fixture's member of that name.
  const PickListData::Opener withIndex = [](const QString& folder, Dataset& ds, bool, bool) {
    ds.setFolder(folder);
    ds.setTableName(QStringLiteral("SLWITH.DBF"));
    return ds.open();
  };
  const auto openWithIndex = [&](const QString& column) {
    QString error;
    auto data = PickListData::Open(folder.path(), {column}, &error, withIndex, QStringLiteral("SLWITH.DBF"), 0);
    EXPECT_TRUE(data) << error.toStdString();
    return data;
  };
  const std::function<bool(PickListData&, QString*)> changes[] = {
      [](PickListData& d, QString* e) { return d.write(1, {QStringLiteral("단골")}, e); },
      [](PickListData& d, QString* e) { return d.remove(0, e); },
      [](PickListData& d, QString* e) { return d.insertBlankAfter(0, e); },
  };
  // Each change gets freshly opened data, but all three share one table. That works only because a
  // refused change leaves the file as it was, which is checked at the end of each round.
  for (const auto& change : changes) {
    auto data = openWithIndex("SLM04");
    ASSERT_TRUE(data);
    QString error;
    EXPECT_FALSE(change(*data, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("SLWITH.DBF 파일의 색인 태그 PADDED은(는) 그 태그를 만든 프로그램이")))
        << error.toStdString();
    EXPECT_FALSE(error.contains("Not supported") || error.contains("cannot")) << error.toStdString();
    EXPECT_EQ(column("SLM04"), QStringList({"A", "B", "C"}));
    // The open data must agree with the file: no record left over from the refused insert, and row
    // 1 still "B" after the refused write.
    EXPECT_EQ(data->rowCount(), 3);
    EXPECT_EQ(data->entry(1), "B");
  }
  // Another list, which the tag does not read, changes.
  auto data = openWithIndex("SLM26");
  ASSERT_TRUE(data);
  QString error;
  EXPECT_TRUE(data->write(1, {QStringLiteral("과장")}, &error)) << error.toStdString();
  EXPECT_EQ(column("SLM26"), QStringList({"X", QStringLiteral("과장"), "Z"}));
}
