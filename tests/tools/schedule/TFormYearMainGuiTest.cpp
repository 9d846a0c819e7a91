// The schedule window: the year made on first show and opened on today or
// the next later day, days added and refused, slots sorted when a time is
// left, the memo state, the yearly and monthly events and year stepping.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "../../library/support/RightClick.h"
#include "../../library/support/TempDataFolder.h"
#include "../../library/support/TestLogin.h"
#include "library/data/Openers.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/dates/LunarCalendar.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"
#include "tools/schedule/TFormYearMain.h"
#include "tools/schedule/TFormYearMonth.h"
#include "tools/schedule/YearSchedule.h"

namespace {

// The window is made by Show() and not in SetUp, so a test can first put days or events into the
// folder and see how the window opens on them.
class YearMainWindow : public ::testing::Test {
 protected:
  // Fixed at 15 March 2024, which decides both the year opened and the day selected on show.
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 15), QTime(10, 0))); }
  void TearDown() override {
    window.reset();
    // The window goes first, while the clock is still fixed; then the static setting is cleared
    // for the next test.
    Clock::SetFixedForTesting(QDateTime());
  }
  // Calling it again replaces the window. A failed ASSERT leaves only this helper, not the test.
  void Show() {
    window = std::make_unique<TFormYearMain>();
    window->show();
    ASSERT_TRUE(MakeActive(window.get()));
  }
  // Writes the days through a Dataset of its own, which is closed on return, before the window
  // opens the year.
  void MakeDays(std::initializer_list<const char*> dates) {
    Dataset table;
    ASSERT_TRUE(YearSchedule::OpenYear(data.data(), table, 2024).ok);
    for (const char* d : dates) ASSERT_TRUE(YearSchedule::GoToOrAddDay(table, d).ok);
  }
  QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }
  QString label(const char* name) { return window->findChild<QLabel*>(name)->text(); }
  QString currentDate() { return window->YearTable().text("DATE"); }
  // The question for the day is replaced by a fixed answer, and true stands for confirmed. The
  // hook stays in place until a test sets another.
  void AddDay(const QString& monthDay) {
    window->AskMonthDay = [monthDay](QString* md) {
      *md = monthDay;
      return true;
    };
    button("BitBtnAddDate")->click();
  }

  TempDataFolder data;
  MessageCapture messages;
  std::unique_ptr<TFormYearMain> window;
};

TEST_F(YearMainWindow, TheFirstShowMakesTheYearAndOpensOnTodayOrTheNextDay) {
  MakeDays({"2024.03.10", "2024.03.20", "2024.04.01"});
  Show();
  EXPECT_EQ(label("LabelYYYY"), "2024");
  EXPECT_EQ(window->RowCount(), 3);
  // Today, the 15th, has no row. The 10th is past, so the 20th is opened, the second of three
  // rows.
  EXPECT_EQ(currentDate(), "2024.03.20");
  EXPECT_EQ(label("LabelMM"), "03");
  EXPECT_EQ(label("LabelDD"), "20");
  EXPECT_EQ(label("StaticTextRec"), "2 / 3");
  // The weekday letter: 20 March 2024 was a Wednesday.
  const QAbstractItemModel* model = window->Grid()->model();
  EXPECT_EQ(model->data(model->index(1, 2)).toString(), "수");

  // This button steps the year, from 2024 to 2025, and the file of the new year is made on the
  // way.
  button("SpeedButtonNextMonth")->click();
  EXPECT_EQ(label("LabelYYYY"), "2025");
  EXPECT_TRUE(QFileInfo::exists(data.data() + "/TIME/SL2025.DBF"));
  EXPECT_EQ(window->RowCount(), 0);
  // A year without days has no record to write into, so the slots are disabled.
  EXPECT_FALSE(window->TimeEdit(0)->isEnabled());
  button("SpeedButtonMonth")->click();
  EXPECT_EQ(label("LabelYYYY"), "2024");
  EXPECT_EQ(window->RowCount(), 3);
}

TEST_F(YearMainWindow, DaysAreAddedOnceAndImpossibleDaysRefused) {
  Show();
  EXPECT_EQ(window->RowCount(), 0);
  AddDay("03.20");
  EXPECT_EQ(window->RowCount(), 1);
  EXPECT_EQ(currentDate(), "2024.03.20");
  // Adding a day also fills its lunar date; the expected value comes from the same conversion
  // function.
  EXPECT_EQ(window->YearTable().text("LUNAR"), LunarCalendar::ConvertDate("2024.03.20", nullptr, "N"));
  // The same day again adds no second row.
  AddDay("03.20");
  EXPECT_EQ(window->RowCount(), 1);
  // An impossible day is refused and asked again with what was typed: the
  // corrected day is added.
  QStringList asked;
  // Records what the question is preset with on each call. The first is empty and answers 02.30;
  // after the refusal the second is preset with 02.30 and answers 02.28.
  window->AskMonthDay = [&asked](QString* md) {
    asked << *md;
    *md = asked.size() == 1 ? QStringLiteral("02.30") : QStringLiteral("02.28");
    return true;
  };
  button("BitBtnAddDate")->click();
  EXPECT_EQ(asked, QStringList({QString(), QStringLiteral("02.30")}));
  EXPECT_EQ(window->RowCount(), 2);
  // The added day becomes the current one, although it sorts before the day already there.
  EXPECT_EQ(currentDate(), "2024.02.28");
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts()[0].contains("02.30")) << messages.texts()[0].toStdString();
  // Cancelled after the refusal: nothing is added.
  messages.clear();
  asked.clear();
  window->AskMonthDay = [&asked](QString* md) {
    asked << *md;
    *md = QStringLiteral("13.01");
    // True on the first call only: 13.01 is confirmed and refused, then the repeated question is
    // cancelled, leaving one message and no new day.
    return asked.size() == 1;
  };
  button("BitBtnAddDate")->click();
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(window->RowCount(), 2);
  EXPECT_EQ(messages.count(), 1);
  // Each deletion asks its own question, so an answer is set before each click.
  messages.answerNext(true);
  button("BitBtnDelDate")->click();
  messages.answerNext(true);
  button("BitBtnDelDate")->click();
  EXPECT_EQ(window->RowCount(), 0);
  messages.clear();
  // With no day left there is nothing to confirm, and a message is given instead.
  button("BitBtnDelDate")->click();
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.texts()[0], "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
}

TEST_F(YearMainWindow, LeavingATimeSortsTheSlotsAndFocusFollowsTheTime) {
  MakeDays({"2024.03.15"});
  Show();
  // The focus moves before the text is set, so the edit left behind is written first, as it is
  // when a user types.
  auto type = [this](TxEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
  };
  type(window->TimeEdit(0), "14:00");
  type(window->TextEdit(0), "검안");
  type(window->TimeEdit(1), "09:30");  // leaving the text wrote it
  window->TextEdit(1)->setFocus();      // leaves 09:30: the slots are sorted
  // Lets queued events run before the slots and the focus are checked.
  QApplication::processEvents();
  EXPECT_EQ(window->TimeEdit(0)->text(), "09:30");
  EXPECT_EQ(window->TimeEdit(1)->text(), "14:00");
  // The text travels with its time: 14:00 and its text both moved from slot 0 to slot 1.
  EXPECT_EQ(window->TextEdit(1)->text(), "검안");
  // The user went to the text of slot 1, but 09:30 now stands in slot 0, so the focus has to
  // follow it there.
  EXPECT_EQ(QApplication::focusWidget(), window->TextEdit(0));
  window->TextEdit(0)->setText("안경 수령");
  type(window->TimeEdit(2), "10:15");
  window->TextEdit(2)->setFocus();
  QApplication::processEvents();
  // 10:15 was typed in slot 2 and belongs between 09:30 and 14:00, so it lands in slot 1 and
  // pushes 14:00 to slot 2.
  EXPECT_EQ(window->TimeEdit(1)->text(), "10:15");
  EXPECT_EQ(window->TextEdit(1)->text(), "");
  EXPECT_EQ(window->TimeEdit(2)->text(), "14:00");
  EXPECT_EQ(window->TextEdit(2)->text(), "검안");
  // Unused slots stay behind the filled ones; the edit shows only its mask.
  EXPECT_EQ(window->TimeEdit(3)->text(), "  :  ");
  EXPECT_EQ(QApplication::focusWidget(), window->TextEdit(1));
  window->TextEdit(1)->setText("보청기 점검");
  // Leaving the text writes it, so the check through a second Dataset below sees it.
  window->TimeEdit(5)->setFocus();

  Dataset other;
  ASSERT_TRUE(YearSchedule::OpenYear(data.data(), other, 2024).ok);
  bool found = false;
  // The seek runs before found is read, because && evaluates its left side first.
  ASSERT_TRUE(other.seekExact("2024.03.15", &found).ok && found);
  EXPECT_EQ(other.text("H01"), "09:30");
  EXPECT_EQ(other.text("T01"), "안경 수령");
  EXPECT_EQ(other.text("H02"), "10:15");
  EXPECT_EQ(other.text("T02"), "보청기 점검");
  EXPECT_EQ(other.text("H03"), "14:00");
  EXPECT_EQ(other.text("T03"), "검안");
  // The raw field holds five blanks, not the colon that the mask shows.
  EXPECT_EQ(other.raw("H04"), QString(5, QLatin1Char(' '))) << "an empty time is stored blank";
}

TEST_F(YearMainWindow, ATimeTypedAfterAClickIntoTheEmptyBoxIsStoredAsTyped) {
  MakeDays({"2024.03.15"});
  Show();
  TxEdit* time = window->TimeEdit(0);
  // The click lands in the right part of the box, yet the digits must still fill the mask from its
  // first place, giving 10:30.
  QTest::mouseClick(time, Qt::LeftButton, {}, QPoint(time->width() * 3 / 4, time->height() / 2));
  QTest::keyClicks(time, "1030");
  window->TextEdit(0)->setFocus();
  QApplication::processEvents();
  Dataset other;
  ASSERT_TRUE(YearSchedule::OpenYear(data.data(), other, 2024).ok);
  bool found = false;
  ASSERT_TRUE(other.seekExact("2024.03.15", &found).ok && found);
  EXPECT_EQ(other.text("H01"), "10:30");
}

TEST_F(YearMainWindow, TheMemoStateSavesMemoAndSummary) {
  MakeDays({"2024.03.15"});
  Show();
  auto* memo = window->findChild<QPlainTextEdit*>("MemoYear");
  // Getting the focus is enough to enter the memo state.
  memo->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(window->memoState());
  // While the memo is open the grid and the add button are off, so the day being edited cannot
  // change underneath it.
  EXPECT_FALSE(window->Grid()->isEnabled());
  EXPECT_FALSE(button("BitBtnAddDate")->isEnabled());
  EXPECT_TRUE(button("BitBtnMemoOK")->isEnabled());
  memo->setPlainText("거래처 방문\n\n 정기 점검 ");
  button("BitBtnMemoOK")->click();
  EXPECT_FALSE(window->memoState());
  EXPECT_TRUE(window->Grid()->isEnabled());
  // Line breaks are stored as CR LF, and blanks and empty lines are kept as typed.
  EXPECT_EQ(window->YearTable().memo("MEMO1"), "거래처 방문\r\n\r\n 정기 점검 ");
  // The summary is made from the memo: lines are trimmed, the empty one is skipped and the rest
  // are joined with commas.
  EXPECT_EQ(window->YearTable().text("STR1"), "거래처 방문,정기 점검");
  const QAbstractItemModel* model = window->Grid()->model();
  EXPECT_EQ(model->data(model->index(0, 3)).toString(), "거래처 방문,정기 점검");
}

TEST_F(YearMainWindow, YearlyAndMonthlyEventsFillTheYear) {
  {
    // The block closes this Dataset before the window is shown.
    Dataset slms;
    ASSERT_TRUE(OpenSLMSTable(data.data(), slms, true, false).ok);
    ASSERT_TRUE(slms.appendBlank().ok);
    slms.setText("SLMS02M", "01.01");
    slms.setText("SLMS03", "음");
    slms.setText("SLMS04", "설날");
    slms.setText("SLMS05", "Y");
    ASSERT_TRUE(slms.unlockRecord().ok && slms.commit().ok);
  }
  Show();
  // An event added after the window opened counts too.
  {
    Dataset slms;
    ASSERT_TRUE(OpenSLMSTable(data.data(), slms, true, false).ok);
    ASSERT_TRUE(slms.appendBlank().ok);
    slms.setText("SLMS02M", "05.05");
    slms.setText("SLMS03", "양");
    slms.setText("SLMS04", "어린이날");
    slms.setText("SLMS05", "Y");
    ASSERT_TRUE(slms.unlockRecord().ok && slms.commit().ok);
  }
  button("BitBtnYearData")->click();
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.texts()[0], "연중행사에 등록된 행사를 가져왔습니다.");
  EXPECT_EQ(window->RowCount(), 2);
  const QAbstractItemModel* model = window->Grid()->model();
  // The first day of the first lunar month fell on 10 February 2024. Column 0 holds the solar date
  // and column 1 the lunar one.
  EXPECT_EQ(model->data(model->index(0, 0)).toString(), "2024.02.10");
  EXPECT_EQ(model->data(model->index(0, 1)).toString(), "2024.01.01");
  EXPECT_EQ(model->data(model->index(0, 3)).toString(), "설날");
  EXPECT_EQ(model->data(model->index(1, 0)).toString(), "2024.05.05");

  window->RunMonthDialog = [](TFormYearMonth& dialog) {
    EXPECT_EQ(dialog.Year, "2024");
    // A day beyond the month's length is taken as its last day: every month gets a row, and
    // December's is the 31st.
    dialog.DayEdit()->setText("32");
    dialog.TextEdit()->setText("월말 결산");
    EXPECT_TRUE(dialog.Register());
  };
  button("BitBtnMonth")->click();
  // Twelve month ends and the two yearly events; none of them share a date.
  EXPECT_EQ(window->RowCount(), 14);
  EXPECT_EQ(currentDate(), "2024.12.31");
  messages.clear();
  window->RunMonthDialog = [](TFormYearMonth& dialog) {
    dialog.DayEdit()->setText("15");
    // Refused with one message, and the count of 14 below shows that no month was written.
    EXPECT_FALSE(dialog.Register());  // no text
  };
  button("BitBtnMonth")->click();
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(window->RowCount(), 14);
}

// The schedule asks the rights the yearly-events window asks: adding a day
// the right to add, deleting one the right to delete, typing in a slot or
// the memo (saved at once) and the lunar dates the right to change, the
// monthly and yearly events both, the spreadsheet the right to print.
TEST_F(YearMainWindow, EveryWayToChangeTheScheduleAsksItsRight) {
  RightsInUse();
  // Takes the administrator's keys without the right to add, to tell apart the actions that need
  // only one right from those that need two.
  LoginKeys changer = AdminKeys();
  changer.add = false;
  const struct {
    const char* who;
    LoginKeys keys;
  } users[] = {{"clerk", ClerkKeys()}, {"administrator", AdminKeys()}, {"may change, not add", changer}};
  for (const auto& user : users) {
    SCOPED_TRACE(user.who);
    const LoginKeys& k = user.keys;
    // Logged in for one round of the loop, and before the window is made.
    TestLogin login(k);
    // Each round starts from the same two days, because the previous one deletes its rows at the
    // end.
    MakeDays({"2024.03.15", "2024.03.20"});
    Show();
    messages.clear();
    EXPECT_EQ(button("BitBtnAddDate")->isEnabled(), k.add);
    EXPECT_EQ(button("BitBtnDelDate")->isEnabled(), k.del);
    EXPECT_EQ(button("BitBtnMonth")->isEnabled(), k.add && k.change);
    EXPECT_EQ(button("BitBtnYearData")->isEnabled(), k.add && k.change);
    EXPECT_EQ(button("BitBtnExcel")->isEnabled(), k.print);
    EXPECT_EQ(RightClick(window->Grid()->viewport()).isEnabled("PopUpLunar"), k.change);

    // F4: "일자삭제[F4]" asks and deletes only with the right.
    messages.answerNext(true);
    // The context menu and earlier steps may have taken the activation, so it is restored before a
    // key is sent.
    ASSERT_TRUE(MakeActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(window->RowCount(), k.del ? 1 : 2);
    // Without the right the key does nothing and gives no message.
    EXPECT_EQ(messages.count(), k.del ? 1 : 0);
    // F2: a day added only with the right.
    window->AskMonthDay = [](QString* md) {
      *md = QStringLiteral("04.01");
      return true;
    };
    ASSERT_TRUE(MakeActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F2);
    // Two days to start with, less one if deleting was allowed, plus one if adding was.
    EXPECT_EQ(window->RowCount(), (k.del ? 1 : 2) + (k.add ? 1 : 0));

    // Typing in a slot is saved when the slot is left: only with the right.
    window->SelectRow(0);
    TxEdit* text = window->TextEdit(0);
    text->setFocus();
    QTest::keyClicks(text, "checkup");
    // Moving to another slot leaves the text, which is the moment it would be saved.
    window->TimeEdit(5)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(window->YearTable().text("T01"), k.change ? "checkup" : "");
    // The memo is edited (its state entered) only with the right.
    window->findChild<QPlainTextEdit*>("MemoYear")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(window->memoState(), k.change);
    // Leaves the memo state again, so the direct calls below start from the normal state.
    if (window->memoState()) button("BitBtnMemoCancel")->click();

    // The actions reached without their buttons are refused with a message.
    bool exported = false;
    // The hooks only note that a dialog would have run, so a refused action is seen by its flag
    // staying false.
    window->RunExport = [&exported](TFormDBF2Excel&) { exported = true; };
    bool monthly = false;
    window->RunMonthDialog = [&monthly](TFormYearMonth&) { monthly = true; };
    messages.clear();
    window->ExportSheet();
    window->MonthlyEvent();
    window->RecomputeLunar();
    EXPECT_EQ(exported, k.print);
    EXPECT_EQ(monthly, k.add && k.change);
    // Built in the order of the three calls. The monthly event reports only the first right
    // missing, change before add, so a user without the right to change gets that refusal twice,
    // the second time from the lunar dates.
    QStringList refusals;
    if (!k.print) refusals << xNoRightText(Right::Print);
    if (!k.change) refusals << xNoRightText(Right::Change);
    else if (!k.add) refusals << xNoRightText(Right::Add);
    if (!k.change) refusals << xNoRightText(Right::Change);
    EXPECT_EQ(messages.texts(), refusals);

    // The window is closed before its year is opened again and emptied.
    window.reset();
    Dataset year;
    ASSERT_TRUE(YearSchedule::OpenYear(data.data(), year, 2024).ok);
    // Goes back to the first remaining day after each deletion, until none is left. A failed
    // deletion ends the test, so the loop cannot run on forever.
    for (year.first(); !year.eof(); year.first()) ASSERT_TRUE(YearSchedule::DeleteDay(year).ok);
  }
}

}  // namespace
