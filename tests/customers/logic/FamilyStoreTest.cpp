// Family members with their birthdays in SLMS.DBF and this year's schedule
// line: what a save of changed rows writes, removes and leaves alone, the
// deletion of an owner's family, and a save that cannot finish.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "../support/ScheduleDays.h"
#include "customers/logic/FamilyStore.h"
#include "library/data/Openers.h"

namespace {

// Saves and deletes one owner's family in a temporary folder, then reads three places back: the
// family records, the birthday rows in SLMS and the memo of the schedule day. A save compares the
// new rows with those loaded before, so the fixture loads the stored state first and passes both.
// The helpers open the tables afresh for each check and thus see what was written, not what a test
// holds in memory. The year is a constant, so the expected schedule days do not depend on the
// clock.
const QString kOwner = QStringLiteral("M         7");
const QString kName = QStringLiteral("홍길동");
constexpr int kYear = 2024;

FamilyRow Row(const char* name, const char* relation, const char* birth, const char* calendar,
              const char* remark = "") {
  return {QString::fromUtf8(name), QString::fromUtf8(relation), QString::fromUtf8(birth), QString::fromUtf8(calendar),
          QString::fromUtf8(remark)};
}

class FamilyStoreTest : public ::testing::Test {
 protected:
  // Saves `rows` over what is stored now.
  DbResult save(const FamilyRows& rows, QString* warning = nullptr) {
    // `loaded` is the state the save compares with; a row equal to its loaded one is left
    // unwritten.
    FamilyRows loaded;
    EXPECT_TRUE(FamilyStore::Load(data.data(), kOwner, &loaded).ok);
    return FamilyStore::Save(data.data(), kOwner, kName, rows, loaded, kYear, warning);
  }
  FamilyRows stored() {
    FamilyRows rows;
    EXPECT_TRUE(FamilyStore::Load(data.data(), kOwner, &rows).ok);
    return rows;
  }
  // The live birthday row of a family row code: "SLMS02/SLMS03/SLMS06/SLMS08", or "".
  QString birthday(const QString& code) {
    // Looks the row up by owner, event name and row code together, since one owner can have
    // several birthdays and other anniversaries.
    Dataset slms;
    EXPECT_TRUE(OpenSLMSTable(data.data(), slms, false, false).ok);
    slms.setOrder(QStringLiteral("SLMS01"));
    bool found = false;
    EXPECT_TRUE(slms.seekExact(FamilyStore::BirthdayKey(kOwner, code), &found).ok);
    if (!found) return QString();
    EXPECT_EQ(slms.text("SLMS04"), "생일기념");
    EXPECT_EQ(slms.text("SLMS05"), "Y");
    EXPECT_EQ(slms.text("SLMS07"), code);
    // SLMS02M repeats the month and day of the date: "1950.08.15" gives "08.15".
    EXPECT_EQ(slms.text("SLMS02M"), slms.text("SLMS02").mid(5, 5));
    return QStringList{slms.text("SLMS02"), slms.text("SLMS03"), slms.text("SLMS06"), slms.text("SLMS08")}.join('/');
  }
  // The count includes records marked as deleted, so it shows whether a record was ever appended,
  // not how many are live.
  static quint32 Records(TableOpener opener, const QString& folder) {
    Dataset ds;
    EXPECT_TRUE(opener(folder, ds, false, false).ok);
    return ds.recordCount();
  }
  QString memo(const QString& date) { return ScheduleDays::Read(data.data(), date).memo; }

  TempDataFolder data;
};

TEST_F(FamilyStoreTest, AMemberWithALunarBirthdayGetsItsRowsAndThisYearsLine) {
  FamilyRows rows;
  rows[0] = Row("홍부친", "부친", "1950.08.15", "음", "안경 착용");
  // Index 11 is the twelfth row, stored under code "C"; the empty rows between the two members
  // create nothing.
  rows[11] = Row("홍막내", "자녀", "2010.03.05", "양");
  QString warning;
  ASSERT_TRUE(save(rows, &warning).ok);
  EXPECT_TRUE(warning.isEmpty());
  EXPECT_EQ(stored(), rows);
  EXPECT_EQ(birthday("1"), "1950.08.15/음/홍길동/부친");
  EXPECT_EQ(birthday("C"), "2010.03.05/양/홍길동/자녀");
  // Lunar 8.15 of this year is 17 September.
  EXPECT_EQ(memo("2024.09.17"), "(생일기념/부친)홍길동");
  // A solar birthday keeps its month and day and takes the year passed to the save.
  EXPECT_EQ(memo("2024.03.05"), "(생일기념/자녀)홍길동");
}

TEST_F(FamilyStoreTest, AChangedBirthDateMovesTheLine) {
  FamilyRows rows;
  rows[0] = Row("홍모친", "모친", "1970.03.05", "양");
  ASSERT_TRUE(save(rows).ok);
  rows[0].birth = "1970.04.05";
  ASSERT_TRUE(save(rows).ok);
  // The old line was all that day held, so the day itself must be gone, not merely its text.
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2024.03.05").exists);
  EXPECT_EQ(memo("2024.04.05"), "(생일기념/모친)홍길동");
  EXPECT_EQ(birthday("1"), "1970.04.05/양/홍길동/모친");
}

TEST_F(FamilyStoreTest, TheRemovalDateTakesAMemberAwayAndStoresNothingNew) {
  FamilyRows rows;
  rows[0] = Row("홍모친", "모친", "1970.03.05", "양");
  ASSERT_TRUE(save(rows).ok);
  // For a stored member this date deletes the family record, the birthday row and the schedule
  // line. The second row was never stored, so its 0000.00.00 must not even append a record.
  rows[0].birth = FamilyStore::kRemoveDate;
  rows[1] = Row("홍누나", "누나", "0000.00.00", "양");
  ASSERT_TRUE(save(rows).ok);
  EXPECT_EQ(stored(), FamilyRows());
  EXPECT_TRUE(birthday("1").isEmpty());
  EXPECT_TRUE(birthday("2").isEmpty());
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2024.03.05").exists);
  EXPECT_EQ(Records(&OpenSLFAMTable, data.data()), 1u);  // only the removed member's, marked deleted
}

TEST_F(FamilyStoreTest, RowsWithoutABirthDateAndClearedRows) {
  FamilyRows rows;
  // A member without a birth date is stored as family but gets no birthday row, because there is
  // no day to put on the schedule.
  rows[0] = Row("홍동생", "동생", "", "");
  rows[1] = Row("홍모친", "모친", "1970.03.05", "양");
  ASSERT_TRUE(save(rows).ok);
  EXPECT_EQ(stored()[0], rows[0]);
  EXPECT_TRUE(birthday("1").isEmpty());
  // Clearing every text keeps the record (empty) and its birthday row.
  rows[1] = FamilyRow();
  ASSERT_TRUE(save(rows).ok);
  // An emptied row reads back like one never filled; the record count below tells the two apart.
  EXPECT_EQ(stored()[1], FamilyRow());
  EXPECT_EQ(Records(&OpenSLFAMTable, data.data()), 2u);
  EXPECT_EQ(birthday("2"), "1970.03.05/양/홍길동/모친");
  EXPECT_EQ(memo("2024.03.05"), "(생일기념/모친)홍길동");
}

TEST_F(FamilyStoreTest, SavingWithoutChangesWritesNothing) {
  FamilyRows rows;
  rows[0] = Row("홍모친", "모친", "1970.03.05", "양");
  ASSERT_TRUE(save(rows).ok);
  const QFileInfo before(data.dataFile("SLFAM.DBF"));
  const quint32 fam = Records(&OpenSLFAMTable, data.data());
  const quint32 slms = Records(&OpenSLMSTable, data.data());
  const QString day = memo("2024.03.05");
  // Saves exactly what was read back. Equal record counts show that nothing was appended, and the
  // equal memo that the schedule line was not added twice.
  ASSERT_TRUE(save(stored()).ok);
  EXPECT_EQ(Records(&OpenSLFAMTable, data.data()), fam);
  EXPECT_EQ(Records(&OpenSLMSTable, data.data()), slms);
  EXPECT_EQ(memo("2024.03.05"), day);
}

TEST_F(FamilyStoreTest, AWrongBirthDateStopsTheSaveBeforeAnythingIsWritten) {
  FamilyRows rows;
  rows[0] = Row("홍모친", "모친", "1970.03.05", "양");
  // February 30 does not exist. The faulty row comes after a valid one, so zero records below
  // prove that all rows are checked before the first is written. Index 3 is reported as the fourth
  // row, counted from 1.
  rows[3] = Row("홍동생", "동생", "1999.02.30", "양");
  const DbResult r = save(rows);
  ASSERT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains("4번째")) << r.message.toStdString();
  EXPECT_EQ(Records(&OpenSLFAMTable, data.data()), 0u);
  EXPECT_EQ(Records(&OpenSLMSTable, data.data()), 0u);
}

TEST_F(FamilyStoreTest, ASaveThatCannotFinishPutsBackWhatItWrote) {
  FamilyRows rows;
  rows[0] = Row("홍모친", "모친", "1970.03.05", "양");
  rows[1] = Row("홍부친", "부친", "1968.11.11", "양");
  ASSERT_TRUE(save(rows).ok);
  // Another user holds the second member's family record.
  Dataset other;
  ASSERT_TRUE(OpenSLFAMTable(data.data(), other, true, false).ok);
  bool found = false;
  // A family record's key is the owner followed by the row code, here "2" for `rows[1]`.
  ASSERT_TRUE(other.seekExact(kOwner + "2", &found).ok && found);
  ASSERT_TRUE(other.lockRecord().ok);

  FamilyRows changed = rows;
  changed[0] = Row("홍어머니", "모친", "1970.03.06", "양");
  // The remark has to differ, or the save would leave the locked record alone and succeed.
  changed[1].remark = "돋보기";
  // The three changes surround the lock: a changed row before it, the blocked row itself and a new
  // row after it. Whatever was written by the time the lock stops the save has to be undone.
  changed[2] = Row("홍누나", "누나", "1990.01.01", "양");
  const DbResult r = save(changed);
  ASSERT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  other.unlockRecord();
  // Compares all rows at once: the first member has the old name and date again and the third was
  // not kept.
  EXPECT_EQ(stored(), rows);
  EXPECT_EQ(birthday("1"), "1970.03.05/양/홍길동/모친");
  EXPECT_TRUE(birthday("3").isEmpty());
  // The schedule still shows the saved state.
  EXPECT_EQ(memo("2024.03.05"), "(생일기념/모친)홍길동");
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2024.03.06").exists);
}

TEST_F(FamilyStoreTest, DeletingAFamilyTakesEveryRowOfTheOwnerAndThisYearsLines) {
  FamilyRows rows;
  rows[0] = Row("홍모친", "모친", "1970.03.05", "양");
  rows[1] = Row("홍동생", "동생", "", "");
  ASSERT_TRUE(save(rows).ok);
  // A memorial day of the anniversary window, with lines on its own date
  // and this year's day.
  Dataset slms;
  ASSERT_TRUE(OpenSLMSTable(data.data(), slms, true, false).ok);
  ASSERT_TRUE(slms.appendBlank().ok);
  // The first pair fixes the element type of the list; the braces after it are converted to that
  // type.
  for (auto [f, v] : {std::pair{"SLMS01", kOwner}, {"SLMS02", QString("2001.05.20")}, {"SLMS03", QString("양")},
                      {"SLMS04", QString("결혼기념")}, {"SLMS06", kName}})
    ASSERT_TRUE(slms.setText(f, v).ok);
  ASSERT_TRUE(slms.unlockRecord().ok && slms.commit().ok);
  // Written by hand because this row did not go through `save`, which would have made this year's
  // line.
  ScheduleDays::WriteMemo(data.data(), "2001.05.20", "(결혼기념)홍길동");
  ScheduleDays::WriteMemo(data.data(), "2024.05.20", "(결혼기념)홍길동");
  // Another owner's row stays.
  ASSERT_TRUE(slms.appendBlank().ok);
  // Same date as the owner's memorial day, so a deletion that went by date instead of owner would
  // take this row too.
  ASSERT_TRUE(slms.setText("SLMS01", "M         8").ok && slms.setText("SLMS02", "2001.05.20").ok);
  ASSERT_TRUE(slms.unlockRecord().ok && slms.commit().ok);

  DeletedRows deleted;
  ASSERT_TRUE(FamilyStore::DeleteFamily(data.data(), kOwner, kYear, &deleted).ok);
  // The mother's birthday and the memorial day; the sibling without a birth date has no row here.
  // Both members count as family below.
  EXPECT_EQ(deleted.anniversaries.size(), 2);
  EXPECT_EQ(deleted.family.size(), 2);
  EXPECT_TRUE(deleted.visits.isEmpty());
  EXPECT_EQ(stored(), FamilyRows());
  EXPECT_TRUE(birthday("1").isEmpty());
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2024.03.05").exists);
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2024.05.20").exists);
  EXPECT_EQ(memo("2001.05.20"), "(결혼기념)홍길동");  // only this year's lines go
  Dataset check;
  ASSERT_TRUE(OpenSLMSTable(data.data(), check, false, false).ok);
  bool found = false;
  // Seeks with the owner alone, which is the beginning of the longer key that BirthdayKey spells
  // out.
  ASSERT_TRUE(check.setOrder("SLMS01").ok && check.seek("M         8", &found).ok);
  EXPECT_TRUE(found);
}

TEST(FamilyStoreKeys, RowCodesAndBirthdayKeys) {
  EXPECT_EQ(FamilyStore::RowCode(1), "1");
  EXPECT_EQ(FamilyStore::RowCode(9), "9");
  EXPECT_EQ(FamilyStore::RowCode(10), "A");
  // Codes run 1 to 9 and then A to K, one character for each of 20 rows; row 21 has none and gives
  // an empty text.
  EXPECT_EQ(FamilyStore::RowCode(20), "K");
  EXPECT_EQ(FamilyStore::RowCode(21), "");
  // The event name is padded with twelve blanks so that the row code starts at a fixed place in
  // the key. Leaving them out would make an exact seek miss.
  EXPECT_EQ(FamilyStore::BirthdayKey(kOwner, "A"), kOwner + QString::fromUtf8("생일기념") + QString(12, ' ') + "A");
}

}  // namespace
