// The tool windows that edit shared records, as two PCs use them (real
// processes on one data folder): both press F3 on one record, the other PC
// saves first, this PC after. Nothing the other PC saved is lost; where
// both changed one field this PC is asked, by the field's name.
#include <gtest/gtest.h>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "tests/support/TwoPcChange.h"
#include "tools/coin/CoinBook.h"
#include "tools/front/SLFrontLogic.h"
#include "tools/related/RelatedPersons.h"
#include "tools/schedule/YearSchedule.h"
#include "tools/serials/SerialRegister.h"

namespace {

// The consultation log on its one record.
class FrontEditor : public TwoPcEditor {
 public:
  // Stands on the last record and takes the snapshot in read_ before the fields go into entry_.
  // Save hands both over, so the snapshot has to show the record as it was when editing began,
  // before the other PC writes.
  bool Begin() override {
    if (!OpenSLFRONTTable(xDataPath(), table_, true, false) || !table_.last() || table_.eof()) return false;
    read_.read(table_);
    for (int i = 0; i < table_.fieldCount(); ++i) {
      const QString f = table_.fieldName(i);
      // Nine characters are the prefix SLFRONT and two digits, so SLFRONT06 passes and a longer or
      // shorter name doesn't. 77 and 88 are left out because entry_ carries them apart, as done
      // and memo; 65 and 99 don't go into the entry at all.
      if (f.size() == 9 && f != QLatin1String("SLFRONT65") && f != QLatin1String("SLFRONT77") &&
          f != QLatin1String("SLFRONT88") && f != QLatin1String("SLFRONT99"))
        entry_.texts.insert(f, table_.text(f));
    }
    entry_.done = table_.text(QStringLiteral("SLFRONT77")) == QStringLiteral("완료");
    entry_.memo = table_.text(QStringLiteral("SLFRONT88"));
    return true;
  }
  void Set(const QString& field, const QString& value) override {
    if (field == QLatin1String("SLFRONT88"))
      entry_.memo = value;
    else
      entry_.texts.insert(field, value);
  }
  QString Save(const MergeAsk& ask) override {
    const DbResult r = xSLFrontSave(table_, entry_, false, read_, ask);
    // An empty string means saved, so a failure that brings no message is turned into "not saved";
    // otherwise it would pass for a success. The other editors answer the same way.
    return r ? QString() : r.message.isEmpty() ? QStringLiteral("not saved") : r.message;
  }
  QString Stored(const QString& field) override { return table_.text(field).trimmed(); }

 private:
  Dataset table_;
  RecordMerge read_;
  SLFrontEntry entry_;
};

// The cash book on the one entry of January 2024.
class CoinEditor : public TwoPcEditor {
 public:
  bool Begin() override {
    if (!CoinBook::OpenMonth(xDataPath(), table_, {2024, 1}) || !table_.first() || table_.eof()) return false;
    read_.read(table_);
    entry_ = CoinBook::ReadEntry(table_);
    return true;
  }
  void Set(const QString& field, const QString& value) override {
    // Only these three fields reach the entry. A case that names another one would save the entry
    // unchanged without any sign, so a new field in the cases needs a line here.
    if (field == QLatin1String("SLB02")) entry_.description = value;
    if (field == QLatin1String("SLB03")) entry_.remark = value;
    if (field == QLatin1String("SLB04")) entry_.other = value;
  }
  QString Save(const MergeAsk& ask) override {
    const DbResult r = CoinBook::SaveEntry(table_, false, entry_, nullptr, &read_, ask);
    return r ? QString() : r.message.isEmpty() ? QStringLiteral("not saved") : r.message;
  }
  QString Stored(const QString& field) override { return table_.text(field).trimmed(); }

 private:
  Dataset table_;
  RecordMerge read_;
  CoinBook::Entry entry_;
};

// The related persons of customer 12345, on the one person.
class RelatedEditor : public TwoPcEditor {
 public:
  bool Begin() override {
    // There is no move to the first record: Begin takes the record on which Open leaves the table,
    // and gives up if there is none.
    if (!RelatedPersons::Open(xDataPath(), table_, QStringLiteral("12345")) || table_.eof()) return false;
    read_.read(table_);
    // The whole set of fields goes into values_ and Set then replaces single ones, so Save also
    // gets the fields this PC left alone, with the values it read.
    for (const QString& f : RelatedPersons::Fields()) values_.insert(f, table_.text(f));
    return true;
  }
  void Set(const QString& field, const QString& value) override { values_.insert(field, value); }
  QString Save(const MergeAsk& ask) override {
    const DbResult r = RelatedPersons::Save(table_, false, QStringLiteral("12345"), values_, &read_, ask);
    return r ? QString() : r.message.isEmpty() ? QStringLiteral("not saved") : r.message;
  }
  QString Stored(const QString& field) override { return table_.text(field).trimmed(); }

 private:
  Dataset table_;
  RecordMerge read_;
  QMap<QString, QString> values_;
};

// The serial register on its one shipment.
class SerialEditor : public TwoPcEditor {
 public:
  bool Begin() override {
    if (!SerialRegister::Open(xDataPath(), table_, 1) || !table_.first() || table_.eof()) return false;
    read_.read(table_);
    for (const QString& f : SerialRegister::EntryFields()) values_.insert(f, table_.text(f));
    return true;
  }
  void Set(const QString& field, const QString& value) override { values_.insert(field, value); }
  QString Save(const MergeAsk& ask) override {
    const DbResult r = SerialRegister::Save(table_, false, values_, &read_, ask);
    return r ? QString() : r.message.isEmpty() ? QStringLiteral("not saved") : r.message;
  }
  QString Stored(const QString& field) override { return table_.text(field).trimmed(); }

 private:
  Dataset table_;
  RecordMerge read_;
  QMap<QString, QString> values_;
};

// The schedule on its one day: the slots and the memo as the window saves
// them when a slot edit or the memo is left.
class ScheduleEditor : public TwoPcEditor {
 public:
  bool Begin() override {
    bool found = false;
    // Two answers are needed: the seek can run without an error and still find no such day, which
    // only found tells.
    if (!YearSchedule::OpenYear(xDataPath(), table_, 2024) || !table_.seekExact("2024.03.15", &found) || !found)
      return false;
    shown_.read(table_);
    slots_ = YearSchedule::ReadSlots(table_);
    memo_ = table_.memo("MEMO1");
    return true;
  }
  void Set(const QString& field, const QString& value) override {
    // The digits after the letter count from 1 and the array from 0: T05 gives 5 - 1 = 4. For
    // MEMO1 no number comes out, but its branch is taken first and doesn't use slot.
    const size_t slot = size_t(field.mid(1).toInt() - 1);
    if (field == QLatin1String("MEMO1"))
      memo_ = value;
    else if (field.startsWith(QLatin1Char('H')))
      slots_[slot].time = value;
    else
      slots_[slot].text = value;
  }
  QString Save(const MergeAsk& ask) override {
    // Both saves work against the one snapshot from Begin. The memo is written only when the slots
    // went through, so the message returned is that of the first step that failed.
    DbResult r = YearSchedule::SaveSlots(table_, slots_, false, shown_, ask);
    if (r) r = YearSchedule::SaveMemo(table_, memo_, shown_, ask);
    return r ? QString() : r.message.isEmpty() ? QStringLiteral("not saved") : r.message;
  }
  QString Stored(const QString& field) override {
    return (field == QLatin1String("MEMO1") ? table_.memo(field) : table_.text(field)).trimmed();
  }

 private:
  Dataset table_;
  RecordMerge shown_;
  YearSchedule::Slots slots_;
  QString memo_;
};

class TwoPcToolWindowsTest : public ::testing::Test {
 protected:
  // Writes one record for each kind of editor, which is what they count on when they go to the
  // first or last record and take it.
  void SetUp() override {
    ASSERT_TRUE(pcs_.ok()) << pcs_.error().toStdString();
    pcs_.Become(0);
    Dataset front;
    ASSERT_TRUE(OpenSLFRONTTable(pcs_.data(), front, true, false));
    RecordMerge none;
    SLFrontEntry e;
    e.texts = {{"SLFRONT01", "2026.03.05"}, {"SLFRONT02", "10:00"}, {"SLFRONT04", "김하나"}, {"SLFRONT06", "렌즈 문의"}};
    ASSERT_TRUE(xSLFrontSave(front, e, true, none));
    Dataset coin;
    ASSERT_TRUE(CoinBook::OpenMonth(pcs_.data(), coin, {2024, 1}));
    CoinBook::Entry entry;
    entry.day = "05";
    entry.description = "안경닦이";
    entry.income = 3000;
    ASSERT_TRUE(CoinBook::SaveEntry(coin, true, entry));
    Dataset related;
    ASSERT_TRUE(RelatedPersons::Open(pcs_.data(), related, "12345"));
    ASSERT_TRUE(RelatedPersons::Save(related, true, "12345", {{"SLREL03", "김둘"}, {"SLREL02", "2026.03.05"}}));
    Dataset serials;
    ASSERT_TRUE(SerialRegister::Open(pcs_.data(), serials, 1));
    ASSERT_TRUE(SerialRegister::Save(serials, true, {{"SLMODEL01", "A001"}, {"SLMODEL04", "보청기"}}));
    Dataset year;
    ASSERT_TRUE(YearSchedule::OpenYear(pcs_.data(), year, 2024));
    ASSERT_TRUE(YearSchedule::GoToOrAddDay(year, "2024.03.15"));
    YearSchedule::Slots day;
    // All slots are first set to the empty time, then the first five are overwritten: i = 0 gives
    // 09:00 and i = 4 gives 13:00, the hour padded to two digits. T02, T03 and T05 of the cases
    // thus fall on booked slots.
    for (int i = 0; i < YearSchedule::kSlotCount; ++i) day[size_t(i)] = {YearSchedule::kEmptyTime, QString()};
    for (int i = 0; i < 5; ++i) day[size_t(i)] = {QStringLiteral("%1:00").arg(9 + i, 2, 10, QChar('0')), "예약"};
    ASSERT_TRUE(YearSchedule::WriteSlots(year, day));
    ASSERT_TRUE(YearSchedule::WriteMemo(year, "정기 점검"));
  }
  PcGroup pcs_{2, 5000};
};

TEST_F(TwoPcToolWindowsTest, TheLaterSaveKeepsWhatTheOtherPcSaved) {
  // Each case has the change of this PC first, then that of the other PC, then the name by which
  // the second field is asked about: T05 is 일정05. The two changes touch different fields. The
  // schedule comes twice because slots and memo are stored by separate calls.
  const TwoPcCase cases[] = {
      {"consultation log", [] { return std::unique_ptr<TwoPcEditor>(new FrontEditor); },
       {"SLFRONT06", "렌즈 교환"}, {"SLFRONT11", "다른 PC 메모"}, "기타사항1"},
      {"cash book", [] { return std::unique_ptr<TwoPcEditor>(new CoinEditor); },
       {"SLB02", "안경닦이 2개"}, {"SLB03", "다른 PC"}, "비고"},
      {"related persons", [] { return std::unique_ptr<TwoPcEditor>(new RelatedEditor); },
       {"SLREL04", "동생"}, {"SLREL06", "다른 PC"}, "참고사항1"},
      {"serial register", [] { return std::unique_ptr<TwoPcEditor>(new SerialEditor); },
       {"SLMODEL02", "A099"}, {"SLMODEL09", "MAP7"}, "맵시리얼"},
      {"schedule slots", [] { return std::unique_ptr<TwoPcEditor>(new ScheduleEditor); },
       {"T02", "검안"}, {"T05", "다른 PC 예약"}, "일정05"},
      {"schedule memo", [] { return std::unique_ptr<TwoPcEditor>(new ScheduleEditor); },
       {"T03", "안경 수령"}, {"MEMO1", "거래처 방문"}, "메모내용"},
  };
  for (const TwoPcCase& c : cases) ExpectTwoPcChangesMerge(pcs_, c);
}

}  // namespace
