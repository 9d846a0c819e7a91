// TFormSLCalendar: the month calendar of the system (caption " 달력").
//
// It shows one month as a grid of 42 day cells, the chosen day as
// "YYYY.MM.DD", that day's lunar date (in the Dangun era, with "(윤달)" or
// "(평달)") and the sexagenary and animal names of its lunar year. The main
// menu shows it for looking; xPickDate (library/dates/Dates.h) shows it
// modally through the picker that RegisterCalendarPicker() installs and takes
// PickedDate when the user confirms.
//
// Keys: Left/Right move one day, Up/Down one week, F12 or Enter confirm
// (result kSelect), Esc cancels (result kCancel). A click on a day of the
// shown month picks it; a double click picks it and confirms.
//
// The window keeps its position under the key "xCalendar" (first shown at
// top 120, left 12) and takes the background colour of the settings.
//
// The days shown are kept within the year edit's range (1901 to the table's
// last year + 1); days outside the lunar table show no lunar date.
// User-interface thread only.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;
class QSpinBox;

namespace calendar_detail {
class DayCell;
}

class TFormSLCalendar : public QDialog {
  Q_OBJECT
 public:
  // Modal results.
  static constexpr int kSelect = 1;
  static constexpr int kCancel = 2;

  explicit TFormSLCalendar(QWidget* parent = nullptr);

  // The current day; after a modal show, the chosen day. Set to today
  // (platform Clock) each time the window is shown.
  QDate PickedDate;

  // Solar-lunar conversion of "YYYY.MM.DD" texts (see
  // LunarCalendar::ConvertDate): mode "N" solar to lunar, setting `leap`;
  // any other mode lunar to solar, leaving `leap` alone. Outside the table
  // the result is "0000.00.00". Needs no shown window.
  QString ConvertDate(const QString& date, bool& leap, const QString& mode) const;

  // "갑자(甲子)년" style name and the animal of the year of a date text.
  static QString YearName(const QString& date);
  static QString AnimalName(const QString& date);

  // Closes the window with `result`; every way out of the window (buttons,
  // keys, the platform's close request) ends here, and a plain rejection
  // becomes kCancel.
  void done(int result) override;

  // Redraws the grid and the three lines for PickedDate.
  void ShowMonth();

  // Moves to `date` (kept within the year edit's range), updates the year and
  // month edits and redraws. Returns false when the date lies outside the range
  // and nothing changed.
  bool GoToDate(const QDate& date);

  // The text of the lunar line for a lunar date text and its leap flag
  // ("4359년 01월 01일 (평달)"), or the out-of-range notice for "0000.00.00".
  static QString LunarLine(const QString& lunar, bool leap);

  // The years the year edit offers.
  static int FirstYear();
  static int LastYear();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildControls();
  bool handleKey(int key);
  void syncEdits();
  void onYearChanged(int year);
  void onMonthChanged(int month);
  void onCellClicked(int index);
  void onCellDoubleClicked(int index);
  QDate dateOfCell(int index) const;

  QSpinBox* yearEdit_ = nullptr;
  QSpinBox* monthEdit_ = nullptr;
  QLabel* dateLine_ = nullptr;
  QLabel* yearNameLine_ = nullptr;
  QLabel* lunarLine_ = nullptr;
  QPushButton* selectButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  std::array<calendar_detail::DayCell*, 42> cells_{};
  QDate firstShown_;  // the day in cell 1
};

// Installs the calendar as the picker behind xPickDate. Call once at program
// start (Orvane and Ringwatch).
void RegisterCalendarPicker();
