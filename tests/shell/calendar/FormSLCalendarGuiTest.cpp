/*
 * Drives the calendar window through its named child widgets and checks what it shows, how keys,
 * clicks and the two spin boxes move PickedDate, and with which result it closes. A new form opens
 * on the clock's day, so a test that depends on the day fixes the clock before it builds the form.
 * Tests of the modal window queue their input with WhenModal before they call exec() or
 * xPickDate(), because both block until the window closes. Day cells are numbered from 1, row by
 * row, with Sunday first.
 */
#include "shell/calendar/FormSLCalendar.h"

#include "library/dates/Dates.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class FormSLCalendarTest : public ::testing::Test {
 protected:
  // The program folder is redirected before the settings folder is ensured, so that the latter is
  // worked out from the temporary folder. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Paths::SetProgramFolderForTesting(dir.path());
    xEnsureLocalSettingsFolder();
  }
  // The clock, the date picker and the program folder are set for the whole process and would
  // carry over into the next test, so all three are handed an empty value. The temporary folder
  // itself goes later, when the fixture is destroyed.
  void TearDown() override {
    Clock::SetFixedForTesting(QDateTime());
    xSetDatePicker({});
    Paths::SetProgramFolderForTesting(QString());
  }

  QTemporaryDir dir;

  static void SetToday(const QDate& day) {
    Clock::SetFixedForTesting(QDateTime(day, QTime(9, 30)));
  }

  // EXPECT reports a missing child by name but does not stop the test, so a null pointer still
  // comes back. Text() copes with that; a caller that uses the result directly relies on the
  // widget being there.
  template <typename T>
  static T* Find(QWidget& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  static QString Text(QWidget& form, const char* name) {
    QLabel* label = Find<QLabel>(form, name);
    return label ? label->text() : QString();
  }

  // The index is the place in the grid, not the day of the month: in February 2026, after a full
  // row of January days, day 17 is in cell 17 + 7 = 24.
  static QLabel* Cell(QWidget& form, int index) {
    return form.findChild<QLabel*>(QStringLiteral("PanelDay%1").arg(index));
  }

  // Runs `step` on the calendar once its modal loop is running. Should the
  // step leave the window open, it is cancelled after a while so that a
  // failing test cannot hang.
  static void WhenModal(std::function<void(TFormSLCalendar*)> step) {
    // A zero timer fires once an event loop runs, which is the loop that exec() starts after this
    // function has returned. Calling this after exec() would be too late.
    QTimer::singleShot(0, [step] {
      auto* form = qobject_cast<TFormSLCalendar*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      // The form usually lives on the test's stack and may be gone when the five seconds are over;
      // the QPointer is then null and the timer does nothing.
      QPointer<TFormSLCalendar> guard(form);
      QTimer::singleShot(5000, [guard] {
        if (guard && guard->isVisible()) {
          ADD_FAILURE() << "the calendar stayed open";
          guard->done(TFormSLCalendar::kCancel);
        }
      });
      step(form);
    });
  }
};

// The lunar year on the label runs 2333 ahead of the Western one, so the year that begins on this
// day reads 2026 + 2333 = 4359.
TEST_F(FormSLCalendarTest, ShowsTodayWithItsLunarDateAndYearName) {
  SetToday(QDate(2026, 2, 17));  // Seollal of 2026, a Tuesday
  TFormSLCalendar form;
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral(" 달력"));
  // Korean captions in the fixed-pitch Hangul font of the other windows.
  EXPECT_EQ(Find<QPushButton>(form, "ButtonSelect")->font().family(), QStringLiteral("NanumGothicCoding"));
  EXPECT_EQ(form.PickedDate, QDate(2026, 2, 17));
  EXPECT_EQ(Find<QSpinBox>(form, "SpinEditYear")->value(), 2026);
  EXPECT_EQ(Find<QSpinBox>(form, "SpinEditMonth")->value(), 2);
  EXPECT_EQ(Text(form, "LabelDate"), "2026.02.17");
  EXPECT_EQ(Text(form, "LabelLunar"), QStringLiteral("4359년 01월 01일 (평달)"));
  EXPECT_EQ(Text(form, "LabelYearName"), QStringLiteral("병오(丙午)년 / 말  "));

  // February 2026 begins on a Sunday, so the first row holds the end of January.
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(Cell(form, i)->text(), QString::number(24 + i)) << i;
    EXPECT_FALSE(Cell(form, i)->isEnabled()) << i;
  }
  EXPECT_EQ(Cell(form, 8)->text(), "1");
  EXPECT_TRUE(Cell(form, 8)->isEnabled());
  EXPECT_EQ(Cell(form, 35)->text(), "28");
  EXPECT_FALSE(Cell(form, 36)->isEnabled());
  EXPECT_EQ(Cell(form, 24)->text(), "17");
  // Yellow marks the picked day; its neighbour, the 16th in cell 23, stays white.
  EXPECT_EQ(Cell(form, 24)->palette().color(QPalette::Window), QColor(Qt::yellow));
  EXPECT_EQ(Cell(form, 23)->palette().color(QPalette::Window), QColor(Qt::white));
}

// The label tells a leap month (윤달) from a plain one (평달). The year's name follows the lunar year
// shown: 16 February 2026 still belongs to 4358, one day before the change that the previous test
// checks.
TEST_F(FormSLCalendarTest, ShowsLeapMonthsAndTheYearOfTheLunarDate) {
  SetToday(QDate(2025, 7, 25));
  TFormSLCalendar form;
  form.show();
  EXPECT_EQ(Text(form, "LabelLunar"), QStringLiteral("4358년 06월 01일 (윤달)"));
  EXPECT_EQ(Text(form, "LabelYearName"), QStringLiteral("을사(乙巳)년 / 뱀  "));

  // Before Seollal the lunar year, and so the name, is still the old one.
  form.GoToDate(QDate(2026, 2, 16));
  EXPECT_EQ(Text(form, "LabelLunar"), QStringLiteral("4358년 12월 29일 (평달)"));
  EXPECT_EQ(Text(form, "LabelYearName"), QStringLiteral("을사(乙巳)년 / 뱀  "));
}

// The counterpart of February 2026: a month that starts on Monday leaves just one cell, for 31
// May, in front of day 1, so day n is in cell n + 1.
TEST_F(FormSLCalendarTest, MonthStartingOnMondayUsesTheFirstRow) {
  SetToday(QDate(2026, 6, 10));  // 1 June 2026 is a Monday
  TFormSLCalendar form;
  form.show();
  EXPECT_EQ(Cell(form, 1)->text(), "31");
  EXPECT_FALSE(Cell(form, 1)->isEnabled());
  EXPECT_EQ(Cell(form, 2)->text(), "1");
  EXPECT_TRUE(Cell(form, 2)->isEnabled());
}

// Left and Right move by one day, Up and Down by a week, and a move over the end of the month
// takes the month edit and the date label along.
TEST_F(FormSLCalendarTest, KeysMoveThePickedDay) {
  SetToday(QDate(2026, 2, 27));
  TFormSLCalendar form;
  form.show();
  struct Step {
    Qt::Key key;
    QDate expected;
  } steps[] = {
      {Qt::Key_Right, QDate(2026, 2, 28)}, {Qt::Key_Right, QDate(2026, 3, 1)},
      {Qt::Key_Down, QDate(2026, 3, 8)},   {Qt::Key_Up, QDate(2026, 3, 1)},
      {Qt::Key_Left, QDate(2026, 2, 28)},
  };
  for (const auto& s : steps) {
    QTest::keyClick(&form, s.key);
    EXPECT_EQ(form.PickedDate, s.expected);
    EXPECT_EQ(Find<QSpinBox>(form, "SpinEditMonth")->value(), s.expected.month());
    EXPECT_EQ(Text(form, "LabelDate"), xDateToStr(s.expected));
  }
  // Keys reach the window also while an edit has the focus.
  QSpinBox* month = Find<QSpinBox>(form, "SpinEditMonth");
  // A spin box would normally step to 3 on Up. Here the key moves the picked day back a week
  // instead, from 28 to 21 February, and the month stays 2.
  QTest::keyClick(month, Qt::Key_Up);
  EXPECT_EQ(form.PickedDate, QDate(2026, 2, 21));
  EXPECT_EQ(month->value(), 2);
}

TEST_F(FormSLCalendarTest, MonthEditWrapsIntoTheNeighbouringYears) {
  SetToday(QDate(2026, 1, 31));
  TFormSLCalendar form;
  form.show();
  QSpinBox* month = Find<QSpinBox>(form, "SpinEditMonth");
  QSpinBox* year = Find<QSpinBox>(form, "SpinEditYear");
  // Stepping below 1 must reach December of the year before, so the edit cannot simply stop at its
  // first month; the year edit has to follow to 2025.
  month->stepDown();
  EXPECT_EQ(form.PickedDate, QDate(2025, 12, 31));
  EXPECT_EQ(month->value(), 12);
  EXPECT_EQ(year->value(), 2025);
  month->stepUp();
  EXPECT_EQ(form.PickedDate, QDate(2026, 1, 31));
  month->stepUp();  // 31 February becomes the last day of February
  EXPECT_EQ(form.PickedDate, QDate(2026, 2, 28));
  EXPECT_EQ(month->value(), 2);
}

// The day is cut to the length of the new month and not restored later: 29 February 2024 becomes
// 28 February 2025, and going on to 2030 keeps the 28th.
TEST_F(FormSLCalendarTest, YearEditKeepsMonthAndDay) {
  SetToday(QDate(2024, 2, 29));
  TFormSLCalendar form;
  form.show();
  QSpinBox* year = Find<QSpinBox>(form, "SpinEditYear");
  year->stepUp();
  EXPECT_EQ(form.PickedDate, QDate(2025, 2, 28));
  year->setValue(2030);
  EXPECT_EQ(form.PickedDate, QDate(2030, 2, 28));
  EXPECT_EQ(Text(form, "LabelDate"), "2030.02.28");
}

// Moves that would leave 1901 to 2051 are refused and PickedDate stays as it was. A refused month
// step must also put the edit back to 12, or it would disagree with the picked day.
TEST_F(FormSLCalendarTest, StaysWithinTheYearRange) {
  SetToday(QDate(2026, 5, 5));
  TFormSLCalendar form;
  form.show();
  QSpinBox* year = Find<QSpinBox>(form, "SpinEditYear");
  EXPECT_EQ(year->minimum(), 1901);
  EXPECT_EQ(year->maximum(), 2051);

  ASSERT_TRUE(form.GoToDate(QDate(2051, 12, 31)));
  EXPECT_TRUE(Text(form, "LabelLunar").contains(QStringLiteral("2050")));
  // On this last day the year's name is empty, although the lunar label still has a year to show.
  EXPECT_EQ(Text(form, "LabelYearName"), QString());
  QTest::keyClick(&form, Qt::Key_Right);
  EXPECT_EQ(form.PickedDate, QDate(2051, 12, 31));
  Find<QSpinBox>(form, "SpinEditMonth")->stepUp();
  EXPECT_EQ(form.PickedDate, QDate(2051, 12, 31));
  EXPECT_EQ(Find<QSpinBox>(form, "SpinEditMonth")->value(), 12);

  ASSERT_TRUE(form.GoToDate(QDate(1901, 1, 3)));
  EXPECT_EQ(Text(form, "LabelLunar"), QStringLiteral("4233년 11월 13일 (평달)"));
  // A week before 3 January 1901 is 27 December 1900, outside the range.
  QTest::keyClick(&form, Qt::Key_Up);
  EXPECT_EQ(form.PickedDate, QDate(1901, 1, 3));
}

TEST_F(FormSLCalendarTest, ClickPicksAndDoubleClickConfirms) {
  SetToday(QDate(2026, 2, 17));
  TFormSLCalendar form;
  form.show();
  QTest::mouseClick(Cell(form, 10), Qt::LeftButton);  // 3 February
  EXPECT_EQ(form.PickedDate, QDate(2026, 2, 3));
  QTest::mouseClick(Cell(form, 3), Qt::LeftButton);  // disabled: 27 January
  EXPECT_EQ(form.PickedDate, QDate(2026, 2, 3));

  form.hide();  // shown again, now modally
  int result = -1;
  // With February's offset of 7, cell 12 is 5 February. The double click both picks that day and
  // ends the modal loop with kSelect.
  WhenModal([](TFormSLCalendar* f) {
    QTest::mouseDClick(f->findChild<QLabel*>(QStringLiteral("PanelDay12")), Qt::LeftButton);
  });
  result = form.exec();
  EXPECT_EQ(result, TFormSLCalendar::kSelect);
  EXPECT_EQ(form.PickedDate, QDate(2026, 2, 5));
}

// The same form is run three times, so closing it must leave it fit to be shown again. A plain
// reject() has to come back as kCancel too, the same result as Escape.
TEST_F(FormSLCalendarTest, ButtonsAndModalResults) {
  SetToday(QDate(2026, 3, 3));
  TFormSLCalendar form;
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(Find<QPushButton>(form, "ButtonSelect")->text(), QStringLiteral("    선택[F12]"));
  EXPECT_EQ(Find<QPushButton>(form, "ButtonCancel")->text(), QStringLiteral("    취소[Esc]"));

  WhenModal([](TFormSLCalendar* f) { QTest::keyClick(f, Qt::Key_Escape); });
  EXPECT_EQ(form.exec(), TFormSLCalendar::kCancel);
  WhenModal([](TFormSLCalendar* f) { QTest::keyClick(f, Qt::Key_Return); });
  EXPECT_EQ(form.exec(), TFormSLCalendar::kSelect);
  WhenModal([](TFormSLCalendar* f) { f->reject(); });
  EXPECT_EQ(form.exec(), TFormSLCalendar::kCancel);
}

// "N" turns a solar date into a lunar one and reports a leap month through the flag; "R" goes the
// other way. The two do not undo each other for a leap month: 2023.03.22 gives 2023.02.01 with
// leap set, but that lunar date goes back to 2023.02.20, the start of the plain second month.
TEST_F(FormSLCalendarTest, ConvertDateDelegatesToTheLunarCalendar) {
  TFormSLCalendar form;  // never shown
  bool leap = false;
  EXPECT_EQ(form.ConvertDate("2023.03.22", leap, "N"), "2023.02.01");
  EXPECT_TRUE(leap);
  EXPECT_EQ(form.ConvertDate("2023.02.01", leap, "R"), "2023.02.20");
  // A date that cannot be converted comes back as zeros, not as an empty string.
  EXPECT_EQ(form.ConvertDate("2051.01.01", leap, "N"), "0000.00.00");
  EXPECT_EQ(TFormSLCalendar::YearName("1984.05.05"), QStringLiteral("갑자(甲子)년"));
  EXPECT_EQ(TFormSLCalendar::AnimalName("1984.05.05"), QStringLiteral("쥐  "));
}

TEST_F(FormSLCalendarTest, PickDateReturnsTheChosenDay) {
  SetToday(QDate(2026, 4, 15));
  RegisterCalendarPicker();
  QString result = "1999.01.01";  // not shown to the calendar
  WhenModal([](TFormSLCalendar* f) {
    EXPECT_EQ(f->PickedDate, QDate(2026, 4, 15));
    QTest::keyClick(f, Qt::Key_Right);
    QTest::keyClick(f, Qt::Key_F12);
  });
  EXPECT_TRUE(xPickDate(result));
  EXPECT_EQ(result, "2026.04.16");

  // The second run starts from the clock's day again, not from the day chosen before: 15 April
  // plus a week is the 22nd, where the 16th would have led to the 23rd.
  WhenModal([](TFormSLCalendar* f) {
    QTest::keyClick(f, Qt::Key_Down);
    QTest::keyClick(f, Qt::Key_Escape);
  });
  EXPECT_FALSE(xPickDate(result));
  EXPECT_EQ(result, "2026.04.22");  // written even when cancelled
}

// The position is written when the window closes, even by Escape, and a newly built form takes it
// up when shown. The "-" default would show up if a key had not been written.
TEST_F(FormSLCalendarTest, KeepsItsPositionUnderItsKey) {
  SetToday(QDate(2026, 3, 3));
  {
    TFormSLCalendar form;
    WhenModal([](TFormSLCalendar* f) {
      EXPECT_EQ(f->pos(), QPoint(12, 120));  // first showing: the design place
      f->move(200, 150);
      QTest::keyClick(f, Qt::Key_Escape);
    });
    form.exec();
  }
  IniFile positions(xLocalSettingsFile("SLPOSITION.INI"));
  EXPECT_EQ(positions.readString("xCalendar", "TOP", "-"), "150");
  EXPECT_EQ(positions.readString("xCalendar", "LEFT", "-"), "200");

  TFormSLCalendar again;
  WhenModal([](TFormSLCalendar* f) {
    EXPECT_EQ(f->pos(), QPoint(200, 150));
    QTest::keyClick(f, Qt::Key_Escape);
  });
  again.exec();
}

}  // namespace
