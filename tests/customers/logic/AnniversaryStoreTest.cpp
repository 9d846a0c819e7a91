// The memorial days of the anniversary window: the stored record with the
// owner's data and this year's dates, and its schedule lines through new,
// change and delete.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "../support/ScheduleDays.h"
#include "customers/logic/AnniversaryStore.h"
#include "library/data/Openers.h"

namespace {

const QString kOwnerKey = QStringLiteral("M        12");

AnniversaryInput Input(const char* date, const char* flag, const char* content, const char* ref, bool yearly) {
  return {QString::fromUtf8(date), QString::fromUtf8(flag), QString::fromUtf8(content), QString::fromUtf8(ref), yearly};
}

class AnniversaryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenSLMSTable(data.data(), slms, true, false).ok);
    ASSERT_TRUE(slms.setOrder("SLMS01").ok);
    owner.key = kOwnerKey;
    owner.text = "홍길동";
    owner.dm = aDMRecord::NotFound();
    owner.dm.sex = "남";
    owner.dm.mobile = "010-1234-5678";
    owner.dm.kind = "VIP";
    owner.dm.homeZip = "123-456";
    owner.dm.homeAddress1 = "서울 종로구 관철동";
    owner.dm.mailFlag = "2";
    owner.dm.smsFlag = "1";
  }
  DbResult save(const AnniversaryInput& in, bool isNew, int year = 2024) {
    return AnniversaryStore::Save(slms, data.data(), owner, in, isNew, year);
  }
  QString memo(const QString& date) { return ScheduleDays::Read(data.data(), date).memo; }
  bool dayExists(const QString& date) { return ScheduleDays::Read(data.data(), date).exists; }

  TempDataFolder data;
  Dataset slms;
  AnniversaryOwner owner;
};

TEST_F(AnniversaryStoreTest, ANewYearlySolarDayOfAnotherYear) {
  ASSERT_TRUE(save(Input("2001.05.20", "양", "결혼기념", "", true), true).ok);
  EXPECT_EQ(slms.text("SLMS00"), "        12");
  EXPECT_EQ(slms.text("SLMS01"), kOwnerKey);
  EXPECT_EQ(slms.text("SLMS02"), "2001.05.20");
  EXPECT_EQ(slms.text("SLMS02M"), "05.20");
  EXPECT_EQ(slms.text("SLMS05"), "Y");
  EXPECT_EQ(slms.text("SLMS06"), "홍길동");
  EXPECT_EQ(slms.raw("SLDM04"), " 24");
  EXPECT_EQ(slms.text("SLDM05"), "2024.05.20");
  EXPECT_EQ(slms.text("SLDM06"), "2024.04.13");
  EXPECT_EQ(slms.text("SLDM02"), "남");
  EXPECT_EQ(slms.text("SLDM11"), "010-1234-5678");
  EXPECT_EQ(slms.text("SLDM12"), "VIP");
  EXPECT_EQ(slms.text("SLDM13"), "M");
  EXPECT_EQ(slms.text("SLDM31"), "123-456");
  EXPECT_EQ(slms.text("SLDM32"), "서울 종로구 관철동");
  EXPECT_EQ(slms.text("SLDM39"), "2");
  EXPECT_EQ(slms.text("SLDM49"), "1");
  EXPECT_EQ(slms.text("SLMS07"), "");
  EXPECT_EQ(memo("2001.05.20"), "(결혼기념)홍길동");
  EXPECT_EQ(memo("2024.05.20"), "(결혼기념)홍길동");
}

TEST_F(AnniversaryStoreTest, AOneTimeDayOfThisYearHasOneLine) {
  ASSERT_TRUE(save(Input("2024.10.03", "양", "개업기념", "본점", false), true).ok);
  EXPECT_EQ(slms.text("SLMS05"), "N");
  EXPECT_EQ(memo("2024.10.03"), "(개업기념/본점)홍길동");
  // A one-time day of another year: no line on this year's day.
  ASSERT_TRUE(save(Input("2019.10.05", "양", "개업기념", "", false), true).ok);
  EXPECT_EQ(memo("2019.10.05"), "(개업기념)홍길동");
  EXPECT_FALSE(dayExists("2024.10.05"));
}

TEST_F(AnniversaryStoreTest, LunarDaysThisYearAndNextYear) {
  ASSERT_TRUE(save(Input("1980.08.15", "음", "생일기념", "본인", true), true, 2024).ok);
  EXPECT_EQ(slms.text("SLDM05"), "2024.09.17");
  EXPECT_EQ(slms.text("SLDM06"), "2024.08.15");
  // The schedule lines: the solar days of lunar 8.15 in 1980 and in 2024.
  EXPECT_EQ(memo("1980.09.23"), "(생일기념/본인)홍길동");
  EXPECT_EQ(memo("2024.09.17"), "(생일기념/본인)홍길동");
  // Saved again a year later, the record moves to next year's day.
  ASSERT_TRUE(save(Input("1980.08.15", "음", "생일기념", "본인", true), false, 2025).ok);
  EXPECT_EQ(slms.text("SLDM05"), "2025.10.06");
  EXPECT_EQ(slms.text("SLDM06"), "2025.08.15");
  EXPECT_EQ(slms.raw("SLDM04"), " 46");
  EXPECT_EQ(memo("2025.10.06"), "(생일기념/본인)홍길동");
}

// Days the schedule has no such date for: 29 February in a year without
// it goes on 28 February; a lunar date outside the calendar's years is
// saved, its line for this year noted, and the save says which line is
// missing.
TEST_F(AnniversaryStoreTest, DaysTheCalendarLacks) {
  QString warning;
  ASSERT_TRUE(AnniversaryStore::Save(slms, data.data(), owner, Input("2000.02.29", "양", "생일기념", "본인", true), true,
                                     2025, &warning)
                  .ok);
  EXPECT_EQ(memo("2000.02.29"), "(생일기념/본인)홍길동");
  EXPECT_EQ(memo("2025.02.28"), "(생일기념/본인)홍길동");
  EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();

  ASSERT_TRUE(AnniversaryStore::Save(slms, data.data(), owner, Input("1890.03.15", "음", "회갑", "", true), true, 2024,
                                     &warning)
                  .ok);
  EXPECT_EQ(slms.text("SLMS02"), "1890.03.15");
  EXPECT_EQ(memo(slms.text("SLDM05")), "(회갑)홍길동");
  EXPECT_TRUE(warning.contains("1890.03.15")) << warning.toStdString();
}

TEST_F(AnniversaryStoreTest, AChangeReplacesTheOldLinesOnBothDays) {
  ASSERT_TRUE(save(Input("2001.05.20", "양", "결혼기념", "", true), true).ok);
  ScheduleDays::AddAppointment(data.data(), "2024.05.20", "14:00", "시력검사");
  ASSERT_TRUE(save(Input("2001.05.20", "양", "결혼기념", "은혼식", true), false).ok);
  EXPECT_EQ(memo("2001.05.20"), "(결혼기념/은혼식)홍길동");
  EXPECT_EQ(memo("2024.05.20"), "(결혼기념/은혼식)홍길동");
  // Moved to another day: the old days lose their lines; the day with an
  // appointment stays.
  ASSERT_TRUE(save(Input("2001.06.02", "양", "결혼기념", "은혼식", true), false).ok);
  EXPECT_FALSE(dayExists("2001.05.20"));
  const ScheduleDays::Day kept = ScheduleDays::Read(data.data(), "2024.05.20");
  EXPECT_TRUE(kept.exists);
  EXPECT_TRUE(kept.memo.isEmpty());
  EXPECT_EQ(kept.slotText, "시력검사");
  EXPECT_EQ(memo("2024.06.02"), "(결혼기념/은혼식)홍길동");
}

TEST_F(AnniversaryStoreTest, DeletingRemovesTheLinesAndTheRecord) {
  ASSERT_TRUE(save(Input("2001.05.20", "양", "결혼기념", "", false), true).ok);
  ScheduleDays::WriteMemo(data.data(), "2024.05.20", "(결혼기념)홍길동");  // left by an earlier yearly entry
  ASSERT_TRUE(AnniversaryStore::Delete(slms, data.data(), 2024).ok);
  EXPECT_FALSE(dayExists("2001.05.20"));
  EXPECT_FALSE(dayExists("2024.05.20"));
  bool found = true;
  ASSERT_TRUE(slms.seek(kOwnerKey, &found).ok);
  EXPECT_FALSE(found);
}

TEST_F(AnniversaryStoreTest, WrongInputIsRefusedWithNothingWritten) {
  for (const AnniversaryInput& in : {Input("2023.02.29", "양", "결혼기념", "", true),
                                     Input("    .  .  ", "양", "결혼기념", "", true),
                                     Input("2023.02.31", "음", "결혼기념", "", true),
                                     Input("2023.02.01", "윤", "결혼기념", "", true)}) {
    const DbResult r = save(in, true);
    EXPECT_FALSE(r.ok) << in.date.toStdString();
    EXPECT_FALSE(r.message.isEmpty());
  }
  EXPECT_EQ(slms.recordCount(), 0u);
}

}  // namespace
