// Queries on a table: hits fixed when set, walks that survive writes,
// records of other users seen after the next move.
#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "dbf/Expression.h"

using dbf::Status;
using dbf::Table;
using dbftest::Cp949;
using dbftest::TempDir;
using dbftest::Walk;

TEST(TableQuery, HitsAreFixedWhenSetAndSurviveWritesToTheTestedFields) {
  TempDir dir;
  auto t = dbftest::MakeQueryTable(dir);
  const int cls = t->FieldIndex("SLM04");
  ASSERT_TRUE(t->SetQuery(R"(SLM04 = "VIP")").ok());
  ASSERT_EQ(t->QueryCount(), 2u);
  ASSERT_EQ(t->RecNo(), 1u);

  // The walk changes the field it tests; no hit is lost or added.
  ASSERT_TRUE(t->Lock(1).ok());
  ASSERT_TRUE(t->SetText(cls, Cp949("일반")).ok());
  ASSERT_TRUE(t->Unlock(1).ok());
  ASSERT_TRUE(t->Skip().ok());
  EXPECT_EQ(t->RecNo(), 3u);
  ASSERT_TRUE(t->GoTo(2).ok());  // outside the query: GoTo still goes there
  ASSERT_TRUE(t->Lock(2).ok());
  ASSERT_TRUE(t->SetText(cls, "VIP").ok());
  ASSERT_TRUE(t->Unlock(2).ok());
  EXPECT_EQ(Walk(t.get()), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(t->QueryCount(), 2u);

  // A hit deleted since is hidden; a record appended since is no hit.
  ASSERT_TRUE(t->GoTo(3).ok());
  ASSERT_TRUE(t->Lock(3).ok());
  ASSERT_TRUE(t->Delete().ok());
  ASSERT_TRUE(t->AppendBlank().ok());
  ASSERT_TRUE(t->SetText(cls, "VIP").ok());
  ASSERT_TRUE(t->UnlockAll().ok());
  EXPECT_EQ(Walk(t.get()), (std::vector<uint32_t>{1}));

  // Setting it again sees the table as it is now.
  ASSERT_TRUE(t->SetQuery(R"(SLM04 = "VIP")").ok());
  EXPECT_EQ(Walk(t.get()), (std::vector<uint32_t>{2, 7}));
  t->ClearQuery();
  EXPECT_FALSE(t->HasQuery());
  EXPECT_EQ(Walk(t.get()), (std::vector<uint32_t>{1, 2, 5, 6, 7}));
}

TEST(TableQuery, WalksBackwardsAndStopsAtBothEnds) {
  TempDir dir;
  auto t = dbftest::MakeQueryTable(dir);
  ASSERT_TRUE(t->SetQuery(R"(ANM05 < 2)").ok());  // 2, 5, 6 (4 is deleted)
  ASSERT_TRUE(t->GoBottom().ok());
  EXPECT_EQ(t->RecNo(), 6u);
  ASSERT_TRUE(t->Skip(-2).ok());
  EXPECT_EQ(t->RecNo(), 2u);
  ASSERT_TRUE(t->Skip(-1).ok());
  EXPECT_TRUE(t->Bof());
  EXPECT_EQ(t->RecNo(), 2u);
  ASSERT_TRUE(t->Skip(5).ok());
  EXPECT_TRUE(t->Eof());
  ASSERT_TRUE(t->SetQuery(".F.").ok());
  EXPECT_TRUE(t->Eof());
  EXPECT_TRUE(t->Bof());
}

TEST(TableQuery, QuickSearchConditionsWithAnOuterFilter) {
  TempDir dir;
  auto t = dbftest::MakeQueryTable(dir);
  // The quick search: the typed text quoted, "$ SLM65" or "$ SLM66", the
  // tail " .and. !deleted()" and the caller's filter.
  const std::string outer = R"( ( SLM05 >= "         2" ) .and. ( SLM05 <= "       100"))";
  struct Case {
    std::string typed;
    const char* field;
    bool withOuter;
    std::vector<uint32_t> hits;
  } cases[] = {
      {"01033334444", "SLM65", false, {2}},
      {"0311234567", "SLM65", true, {3}},
      {"0212345678", "SLM65", true, {}},
      {"서울시", "SLM32", false, {1, 3}},
      {"KIMO'NEIL", "SLM65", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string e = dbf::QuoteLiteral(Cp949(c.typed)) + " $ " + c.field + " .and. !deleted()";
    if (c.withOuter) e += " .and. " + outer;
    ASSERT_TRUE(t->SetQuery(e).ok()) << e;
    EXPECT_EQ(Walk(t.get()), c.hits);
  }
}

TEST(TableSharing, CommitsOfAnotherOpenAreSeenAfterTheNextMove) {
  TempDir dir;
  auto a = dbftest::MakeQueryTable(dir);
  std::unique_ptr<Table> b;
  ASSERT_TRUE(Table::Open(dir.File("QUERY.DBF"), dbf::OpenOptions{}, &b).ok());
  ASSERT_TRUE(b->GoBottom().ok());
  EXPECT_EQ(b->RecNo(), 6u);

  ASSERT_TRUE(a->AppendBlank().ok());
  ASSERT_TRUE(a->SetText(0, "new").ok());
  ASSERT_TRUE(a->Unlock(7).ok());
  ASSERT_TRUE(a->Commit().ok());
  ASSERT_TRUE(a->GoTo(1).ok());
  ASSERT_TRUE(a->Lock(1).ok());
  ASSERT_TRUE(a->SetText(0, "changed").ok());
  ASSERT_TRUE(a->Unlock(1).ok());

  ASSERT_TRUE(b->Skip().ok());
  EXPECT_EQ(b->RecNo(), 7u);
  EXPECT_EQ(b->Text(0), "new");
  EXPECT_EQ(b->RecCount(), 7u);
  ASSERT_TRUE(b->GoTo(1).ok());
  EXPECT_EQ(b->Text(0), "changed");
}
