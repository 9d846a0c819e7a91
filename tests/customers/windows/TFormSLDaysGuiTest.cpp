// The anniversary window: entering, changing and deleting memorial days of
// one customer with their schedule lines, the input states and keys, and
// the remembered one-time default.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "../support/ScheduleDays.h"
#include "customers/windows/TFormSLDays.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "platform/Clock.h"

namespace {

// The customer number is padded with blanks on the left to ten characters, the form in which it is
// stored in SLM05 and sought with seekExact.
const QString kNumber = QStringLiteral("        12");

// Finds a child widget by its object name. A missing one is reported with its name but still
// returned as null, so a caller that uses it at once stops there.
template <typename T>
T* Child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Gives each test its own data folder holding customer 12, and a clock fixed in March 2024. The
// year matters: yearly days are placed on their date in the clock's year.
class TFormSLDaysGui : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(data.data(), anm, true, false).ok);
    ASSERT_TRUE(anm.appendBlank().ok);
    ASSERT_TRUE(anm.setText("SLM05", kNumber).ok && anm.setText("SLM01", "홍길동").ok);
    ASSERT_TRUE(anm.setText("SLM12", "010-1234-5678").ok);
    // The appended record stays locked until it is released; it is then committed so that the
    // window finds the customer in its own table.
    ASSERT_TRUE(anm.unlockRecord().ok && anm.commit().ok);
  }
  // The fixed time belongs to the whole process, so it is taken back here or it would reach the
  // tests that follow.
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  // A window for customer 12, shown (not modal).
  std::unique_ptr<TFormSLDays> open() {
    auto form = std::make_unique<TFormSLDays>();
    form->OwnerKey = "M" + kNumber;
    form->OwnerText = "홍길동";
    form->OpenMaster = &OpenCustomerTable;
    form->MasterTag = "SLM05";
    // The record starts as not found and gets the mobile number only when the customer exists, so
    // a failed search cannot leave an older number in it.
    form->ReadDMRecord = [](Dataset& master, const QString& number, aDMRecord& record) {
      bool found = false;
      record = aDMRecord::NotFound();
      if (master.seekExact(number, &found).ok && found) record.mobile = master.text("SLM12");
    };
    // Stands in for the solar/lunar picker. Each call uses up one queued answer, and an empty
    // queue acts like a picker closed without a choice.
    form->PickCalendar = [this](QString* choice) {
      if (calendarAnswers.isEmpty()) return false;
      *choice = calendarAnswers.takeFirst();
      return true;
    };
    form->show();
    EXPECT_TRUE(MakeActive(form.get()));
    return form;
  }
  // Types a new memorial day and saves it with F12.
  void enter(TFormSLDays& form, const char* date, const char* flag, const char* content, const char* ref) {
    QTest::keyClick(&form, Qt::Key_F2);
    ASSERT_EQ(form.StateCaption(), "신규입력");
    Child<TxEdit>(form, "xEditSLMS02")->setText(QString::fromUtf8(date));
    // Both picker answers are queued before the action that asks for them, because the click and
    // the Enter key are answered at once.
    calendarAnswers << QString::fromUtf8(flag);
    Child<ClickLabel>(form, "LabelSLMS03")->clicked();
    PickListCapture picks;
    picks.answerNext(true, QString::fromUtf8(content));
    QTest::keyClick(Child<TxEdit>(form, "xEditSLMS04"), Qt::Key_Return);
    EXPECT_EQ(picks.codes(), QStringList{"SLMS04"});
    Child<TxEdit>(form, "xEditSLMS08")->setText(QString::fromUtf8(ref));
    QTest::keyClick(&form, Qt::Key_F12);
  }
  QString cell(TFormSLDays& form, int row, int column) {
    auto* grid = Child<QTableView>(form, "DBGrid1");
    return grid->model()->index(row, column).data().toString();
  }

  TempDataFolder data;
  QStringList calendarAnswers;
};

// Lunar 1980.08.15 falls on solar 2024.09.17 in the first year and on 2025.10.06 in the next.
// Column 5 shows the solar day, column 6 the lunar date in the current year.
TEST_F(TFormSLDaysGui, ALunarYearlyDayLandsOnThisYearsAndNextYearsSolarDay) {
  MessageCapture messages;
  {
    auto form = open();
    enter(*form, "1980.08.15", "음", "생일기념", "본인");
    EXPECT_EQ(form->StateCaption(), "자료조회");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(form->RecordCount, 1);
    EXPECT_EQ(cell(*form, 0, 0), "1980.08.15");
    EXPECT_EQ(cell(*form, 0, 5), "2024.09.17");
    EXPECT_EQ(cell(*form, 0, 6), "2024.08.15");
    // The mobile number was not typed; it was copied from the customer through ReadDMRecord.
    EXPECT_EQ(form->Anniversaries().text("SLDM11"), "010-1234-5678");
    EXPECT_EQ(ScheduleDays::Read(data.data(), "2024.09.17").memo, "(생일기념/본인)홍길동");
  }
  // A year later the same day is saved again: next year's solar day.
  Clock::SetFixedForTesting(QDateTime(QDate(2025, 1, 10), QTime(9, 0)));
  // The first window is gone by now, so the row comes from the stored data. F3 and F12 without any
  // change are enough to work the solar day out again for the new year.
  auto form = open();
  QTest::keyClick(form.get(), Qt::Key_F3);
  ASSERT_EQ(form->StateCaption(), "자료수정");
  QTest::keyClick(form.get(), Qt::Key_F12);
  EXPECT_EQ(cell(*form, 0, 5), "2025.10.06");
  EXPECT_EQ(ScheduleDays::Read(data.data(), "2025.10.06").memo, "(생일기념/본인)홍길동");
}

// 2023 is no leap year, so 29 February is refused and the entry stays open. Escape then works in
// two steps: the first drops the entry, the second closes the window.
TEST_F(TFormSLDaysGui, AWrongDateKeepsTheEntryAndEscCancelsIt) {
  MessageCapture messages;
  auto form = open();
  enter(*form, "2023.02.29", "양", "결혼기념", "");
  EXPECT_EQ(form->StateCaption(), "신규입력");
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().first().contains("없는 날짜")) << messages.texts().first().toStdString();
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_EQ(form->StateCaption(), "자료조회");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->RecordCount, 0);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(TFormSLDaysGui, DeletingAsksAndTakesTheLinesAway) {
  MessageCapture messages;
  auto form = open();
  enter(*form, "2001.05.20", "양", "결혼기념", "");
  enter(*form, "2024.10.03", "양", "개업기념", "");
  ASSERT_EQ(form->RecordCount, 2);
  // The yearly day from 2001 has its schedule line in 2024, the clock's year.
  ASSERT_TRUE(ScheduleDays::Read(data.data(), "2024.05.20").exists);
  // Rows follow the tag SLMS01 (owner, content): the opening day comes first.
  ASSERT_EQ(cell(*form, 1, 2), "결혼기념");
  // Selects the wedding day, so the deletion has to take the selected row and not simply the
  // first.
  Child<QTableView>(*form, "DBGrid1")->selectRow(1);
  messages.answerNext(false);
  QTest::keyClick(form.get(), Qt::Key_F4);
  EXPECT_EQ(form->RecordCount, 2);
  messages.answerNext(true);
  QTest::keyClick(form.get(), Qt::Key_F4);
  // The refused question counts as well, which makes two.
  ASSERT_EQ(messages.count(), 2);
  EXPECT_EQ(messages.shown().last().text, "2001.05.20 / 결혼기념\r\r확실히 삭제하겠습니까?");
  EXPECT_EQ(form->RecordCount, 1);
  EXPECT_EQ(cell(*form, 0, 2), "개업기념");
  EXPECT_EQ(ScheduleDays::Read(data.data(), "2024.10.03").memo, "(개업기념)홍길동");
  // No line may be left on the original date or on this year's, while the other day's line,
  // checked above, stays.
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2001.05.20").exists);
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2024.05.20").exists);
}

// The check box is ticked and the window left with Escape, without saving any day. A second window
// still starts with it ticked, and F2 then preselects the one-time choice.
TEST_F(TFormSLDaysGui, TheOneTimeDefaultIsRemembered) {
  {
    auto form = open();
    EXPECT_FALSE(Child<QCheckBox>(*form, "CheckBoxOnce")->isChecked());
    Child<QCheckBox>(*form, "CheckBoxOnce")->setChecked(true);
    QTest::keyClick(form.get(), Qt::Key_Escape);
  }
  auto form = open();
  EXPECT_TRUE(Child<QCheckBox>(*form, "CheckBoxOnce")->isChecked());
  QTest::keyClick(form.get(), Qt::Key_F2);
  EXPECT_TRUE(Child<QRadioButton>(*form, "RadioButtonOnce")->isChecked());
  // While a new day is being entered, save is available and starting another new one is not.
  EXPECT_TRUE(Child<QPushButton>(*form, "BitBtnSave")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(*form, "BitBtnNew")->isEnabled());
}

// No window is opened, so the data folder is set by hand. "A" adds the line and "D" with the same
// values removes it. The empty reference leaves out the slash: "(만우절)홍길동" instead of
// "(생일기념/본인)홍길동".
TEST_F(TFormSLDaysGui, UpdateScheduleWorksWithoutTheWindow) {
  TFormSLDays form;
  form.DataFolder = data.data();
  ASSERT_TRUE(form.UpdateSchedule("A", "2024.04.01", "양", "홍길동", "", "만우절").ok);
  EXPECT_EQ(ScheduleDays::Read(data.data(), "2024.04.01").memo, "(만우절)홍길동");
  ASSERT_TRUE(form.UpdateSchedule("D", "2024.04.01", "양", "홍길동", "", "만우절").ok);
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2024.04.01").exists);
}

}  // namespace
