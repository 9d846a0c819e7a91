// The yearly events in the anniversary table: only yearly events listed and
// written, the customers' anniversaries left alone, dates checked, find.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "tools/schedule/YearlyEvents.h"

namespace {

using namespace YearlyEvents;

// The fixture stores a customer's anniversary through the plain table first and then opens the
// yearly events on the same data. The tests can so check both that the listing hides that record
// and that it stays unchanged.
class YearlyEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A customer's anniversary beside the yearly events.
    Dataset slms;
    ASSERT_TRUE(OpenSLMSTable(data.data(), slms, true, false).ok);
    ASSERT_TRUE(slms.appendBlank().ok);
    slms.setText("SLMS01", "        12M");
    slms.setText("SLMS02", "1980.05.20");
    slms.setText("SLMS02M", "05.20");
    slms.setText("SLMS03", "양");
    slms.setText("SLMS04", "결혼기념");
    ASSERT_TRUE(slms.unlockRecord().ok && slms.commit().ok);
    // The record number is kept because the yearly listing does not show this record; a test can
    // still go straight to it.
    customer = slms.recNo();
    ASSERT_TRUE(Open(data.data(), events).ok);
  }
  // Walks to the end of the listing, so a test must move to an event again before it changes or
  // deletes one.
  QStringList Listed() {
    QStringList out;
    for (events.first(); !events.eof(); events.next()) out << events.text("SLMS02M") + " " + events.text("SLMS04");
    return out;
  }

  TempDataFolder data;
  Dataset events;
  quint32 customer = 0;
};

// 02.29 is accepted because leap years have it. Month and day need two digits each, so "1.1" is
// refused like a day that no year has.
TEST_F(YearlyEventsTest, MonthAndDayMustBeADayOfSomeYear) {
  for (const char* good : {"01.01", "02.29", "12.31", "04.30"}) EXPECT_TRUE(CheckMonthDay(good).isEmpty()) << good;
  for (const char* bad : {"02.30", "04.31", "13.01", "00.10", "01.00", "  .  ", "1.1", ""})
    EXPECT_FALSE(CheckMonthDay(bad).isEmpty()) << bad;
}

TEST_F(YearlyEventsTest, NewEventsAreListedAtOnceAndCustomersAnniversariesStayHidden) {
  EXPECT_TRUE(Listed().isEmpty());
  ASSERT_TRUE(Save(events, true, {"08.15", "양", "광복절", "", "국경일"}).ok);
  EXPECT_EQ(events.text("SLMS04"), "광복절");  // stands on the new event
  ASSERT_TRUE(Save(events, true, {"01.01", "음", "설날", "", ""}).ok);
  EXPECT_EQ(events.text("SLMS04"), "설날");
  // 설날 was entered second but stands first, so the listing follows the date and not the order of
  // entry.
  EXPECT_EQ(Listed(), (QStringList{"01.01 설날", "08.15 광복절"}));
  // Two are counted although the table holds three records, the customer's among them.
  EXPECT_EQ(events.queryCount(), 2);

  const DbResult refused = Save(events, true, {"02.30", "양", "없는날", "", ""});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(events.queryCount(), 2);

  // A change writes only the event's own fields.
  events.first();
  // With false the current event is changed in place, which is why the test moves to the first one
  // before this call.
  ASSERT_TRUE(Save(events, false, {"01.02", "음", "설 다음날", "연휴", "휴무"}).ok);
  const Event e = Read(events);
  EXPECT_EQ(e.monthDay, "01.02");
  EXPECT_EQ(e.content, "설 다음날");
  EXPECT_EQ(e.remark, "연휴");
  EXPECT_EQ(e.note, "휴무");
  EXPECT_EQ(events.text("SLMS05"), "Y");
  EXPECT_TRUE(events.text("SLMS01").isEmpty());

  // Works on the event the last Save left current, so 01.02 goes and 08.15 stays.
  ASSERT_TRUE(Delete(events).ok);
  EXPECT_EQ(Listed(), QStringList{"08.15 광복절"});

  Dataset all;
  // Opened without the yearly selection, so that the customer's record can be reached.
  ASSERT_TRUE(OpenSLMSTable(data.data(), all, true, false).ok);
  ASSERT_TRUE(all.go(customer).ok);
  EXPECT_FALSE(all.deleted());
  EXPECT_EQ(all.text("SLMS04"), "결혼기념");
  EXPECT_EQ(all.text("SLMS02"), "1980.05.20");
  EXPECT_TRUE(all.text("SLMS05").isEmpty());
}

TEST_F(YearlyEventsTest, FindLooksAtDateContentRemarkAndNoteAndContinues) {
  ASSERT_TRUE(Save(events, true, {"03.01", "양", "삼일절", "", "국경일"}).ok);
  ASSERT_TRUE(Save(events, true, {"06.06", "양", "현충일", "", "국경일"}).ok);
  ASSERT_TRUE(Save(events, true, {"10.09", "양", "한글날", "Hangul", ""}).ok);
  bool found = false;
  FindOptions opt;
  // The default options start at the top, so this finds 03.01 by its note.
  ASSERT_TRUE(FindNext(events, "국경", opt, &found).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(FoundText(events), "03.01 (삼일절)");
  // From here the search goes on behind the current event. Without that it would stop at 03.01
  // again.
  opt.fromStart = false;
  ASSERT_TRUE(FindNext(events, "국경", opt, &found).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(FoundText(events), "06.06 (현충일)");
  ASSERT_TRUE(FindNext(events, "국경", opt, &found).ok);
  EXPECT_FALSE(found);
  EXPECT_TRUE(events.eof());

  struct Case {
    const char* text;
    bool caseSensitive, substring;
    const char* expect;  // "" when nothing is found
  };
  // "hangul" matches the remark "Hangul" only while case is ignored. Without substring search a
  // whole field must match: "06.06" is a complete date, "현충" only part of a content. An empty text
  // finds nothing.
  for (const Case& c : std::vector<Case>{{"hangul", false, true, "10.09 (한글날)"},
                                         {"hangul", true, true, ""},
                                         {"06.06", false, false, "06.06 (현충일)"},
                                         {"현충", false, false, ""},
                                         {"", false, true, ""}}) {
    // Each case starts from the top, because a search without a hit leaves the table at its end.
    FindOptions o{c.caseSensitive, c.substring, true};
    ASSERT_TRUE(FindNext(events, c.text, o, &found).ok);
    EXPECT_EQ(found ? FoundText(events) : QString(), QString::fromUtf8(c.expect)) << c.text;
  }
}

}  // namespace
