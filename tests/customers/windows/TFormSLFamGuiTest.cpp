// The family window: rows typed with the pick list and the solar/lunar
// picker, saved with their birthdays and schedule lines, a wrong birth date
// keeping the window open, and the family deletion without the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "../support/ScheduleDays.h"
#include "customers/windows/TFormSLFam.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "platform/Clock.h"

namespace {

// The owner key is the letter M followed by the customer number, padded with blanks to ten
// characters.
const QString kOwner = QStringLiteral("M         7");
using Column = TFormSLFam::Column;

// Each test works in its own data folder under a clock fixed in March 2024, which decides the year
// in which birthdays get their schedule lines.
class TFormSLFamGui : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 15), QTime(10, 0))); }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  std::unique_ptr<TFormSLFam> open() {
    auto form = std::make_unique<TFormSLFam>();
    form->OwnerKey = kOwner;
    form->OwnerName = "홍길동";
    // Hands out the queued answers one by one; with none left it reports that nothing was chosen.
    form->PickCalendar = [this](QString* choice) {
      if (calendarAnswers.isEmpty()) return false;
      *choice = calendarAnswers.takeFirst();
      return true;
    };
    form->show();
    EXPECT_TRUE(MakeActive(form.get()));
    return form;
  }
  // Types one member into row `row`: the relation from the pick list and the
  // calendar from the picker, both by Enter on the empty cell.
  void type(TFormSLFam& form, int row, const char* name, const char* relation, const char* birth,
            const char* calendar) {
    // Input counts rows from 1, while Rows counts from 0, so what is typed in row 1 is found in
    // Rows[0].
    TxEdit* nameEdit = form.Input(row, Column::Name);
    nameEdit->setFocus();
    nameEdit->setText(QString::fromUtf8(name));
    QTest::keyClick(nameEdit, Qt::Key_Return);
    PickListCapture picks;
    // The pick list opens during the Enter key below, so its answer must be waiting beforehand.
    picks.answerNext(true, QString::fromUtf8(relation));
    TxEdit* relationEdit = form.Input(row, Column::Relation);
    relationEdit->setFocus();
    QTest::keyClick(relationEdit, Qt::Key_Return);
    EXPECT_EQ(picks.codes(), QStringList{"IP032"});
    TxEdit* birthEdit = form.Input(row, Column::Birth);
    birthEdit->setFocus();
    birthEdit->setText(QString::fromUtf8(birth));
    QTest::keyClick(birthEdit, Qt::Key_Return);
    // An empty calendar is queued too: the picker then returns an empty choice, which differs from
    // finding no answer and reporting a cancel.
    calendarAnswers << QString::fromUtf8(calendar);
    TxEdit* calendarEdit = form.Input(row, Column::Calendar);
    calendarEdit->setFocus();
    QTest::keyClick(calendarEdit, Qt::Key_Return);
  }

  TempDataFolder data;
  QStringList calendarAnswers;
};

// One member has a lunar birthday, the other has neither birth date nor calendar and is still
// saved. Rows 1 and 12 are used to show that members keep their row and do not move up over the
// empty ones.
TEST_F(TFormSLFamGui, TypedMembersAreSavedWithTheirBirthdaysAndShownAgain) {
  MessageCapture messages;
  {
    auto form = open();
    type(*form, 1, "홍부친", "부친", "1950.08.15", "음");
    type(*form, 12, "홍막내", "자녀", "", "");
    EXPECT_EQ(form->Rows[0], (FamilyRow{"홍부친", "부친", "1950.08.15", "음", ""}));
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_EQ(form->result(), ModalResult::Ok);
    EXPECT_FALSE(form->isVisible());
  }
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
  // Lunar 1950.08.15 falls on solar 2024.09.17, and the line names the relation and the owner, not
  // the member.
  EXPECT_EQ(ScheduleDays::Read(data.data(), "2024.09.17").memo, "(생일기념/부친)홍길동");
  auto form = open();
  EXPECT_EQ(form->Input(1, Column::Name)->text(), "홍부친");
  EXPECT_EQ(form->Input(1, Column::Relation)->text(), "부친");
  EXPECT_EQ(form->Input(1, Column::Birth)->text(), "1950.08.15");
  EXPECT_EQ(form->Input(1, Column::Calendar)->text(), "음");
  EXPECT_EQ(form->Input(12, Column::Name)->text(), "홍막내");
  // Right after loading, the rows and the copy of what was loaded are equal, so an untouched
  // window has no changes.
  EXPECT_EQ(form->LoadedRows, form->Rows);
}

TEST_F(TFormSLFamGui, TheCalendarCellTakesOnlyThePickersAnswer) {
  auto form = open();
  TxEdit* calendar = form->Input(2, Column::Calendar);
  calendar->setFocus();
  QTest::keyClicks(calendar, "x");
  // Leaving the cell gives it the chance to pass its text on, so the checks cover both the stored
  // row and what the cell shows.
  form->Input(2, Column::Remark)->setFocus();
  EXPECT_EQ(form->Rows[1].calendar, "");
  EXPECT_EQ(calendar->text(), "");
}

// 30 February does not exist, so F12 names the third row and keeps the window open. The separate
// table shows that no record was written, neither by the refused save nor by Escape afterwards.
TEST_F(TFormSLFamGui, AWrongBirthDateKeepsTheWindowOpenAndWritesNothing) {
  MessageCapture messages;
  auto form = open();
  type(*form, 3, "홍동생", "동생", "1999.02.30", "양");
  Dataset fam;
  ASSERT_TRUE(OpenSLFAMTable(data.data(), fam, false, false).ok);
  QTest::keyClick(form.get(), Qt::Key_F12);
  EXPECT_TRUE(form->isVisible());
  ASSERT_FALSE(messages.texts().isEmpty());
  EXPECT_TRUE(messages.texts().last().contains("3번째")) << messages.texts().last().toStdString();
  EXPECT_EQ(fam.recordCount(), 0u);
  // Esc closes without saving.
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_EQ(form->result(), ModalResult::Cancel);
  EXPECT_EQ(fam.recordCount(), 0u);
}

// Saves one member through FamilyStore, then deletes by the owner key alone on a window that is
// not shown. The solar birthday 1970.03.20 also made an anniversary and a schedule line on
// 2024.03.20, so all three have to go.
TEST_F(TFormSLFamGui, DeleteFamilyWorksWithoutTheWindow) {
  FamilyRows rows, none;
  rows[0] = {"홍모친", "모친", "1970.03.20", "양", ""};
  ASSERT_TRUE(FamilyStore::Save(data.data(), kOwner, "홍길동", rows, none, 2024).ok);
  TFormSLFam form;
  form.OwnerKey = kOwner;
  DeletedRows deleted;
  ASSERT_TRUE(form.DeleteFamily(&deleted).ok);
  // The deletion reports what it removed: one family record and the one anniversary made from the
  // birth date.
  EXPECT_EQ(deleted.family.size(), 1);
  EXPECT_EQ(deleted.anniversaries.size(), 1);
  FamilyRows left;
  ASSERT_TRUE(FamilyStore::Load(data.data(), kOwner, &left).ok);
  EXPECT_EQ(left, none);
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2024.03.20").exists);
}

}  // namespace
