// " 일정계획관리": the schedule of one year. A work window created at program
// start and kept; shown modeless, stays on top.
//
// The grid on the left lists the year's days (SL<YYYY>.DBF in the TIME
// folder, made empty the first time a year is shown): solar date, lunar
// date, weekday and the memo summary. On the right the current day's
// thirty time slots and its memo. Leaving a time edit writes the day's
// slots sorted by time and gives the focus to the text of the time just
// left; leaving a text edit writes the texts. Focusing the memo enters the
// memo state (everything but the memo, "메모저장" and "저장취소" disabled).
//
// "일자추가[F2]" asks a month and day (TFormDateAdd) and stands on that day,
// making it when missing; a day the year does not have is refused.
// "행사등록" copies the yearly events of SLMS.DBF into the year;
// "월간행사" opens TFormYearMonth. Position and grid kept under "YearMain".
// Each action asks its right (ApplyRights).
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "tools/schedule/YearSchedule.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TFormDBF2Excel;
class TFormYearMonth;
class TxEdit;
class YearGridModel;

class TFormYearMain : public QWidget {
  Q_OBJECT
 public:
  explicit TFormYearMain(QWidget* parent = nullptr);
  ~TFormYearMain() override;

  // The year shown.
  int ScheduleYear = 0;

  // Opens ScheduleYear (made when missing) and stands on `date` (or the
  // next later day) when given.
  void OpenScheduleYear(const QString& date = QString());
  // Steps the year (-1, +1) or goes to the current one (0).
  void StepYear(int step);
  // The current day into the slots, labels and memo.
  void ShowDay();
  void AddDate();
  void DeleteDate();
  void CopyYearlyEvents();
  void MonthlyEvent();
  void ExportSheet();
  void RecomputeLunar();
  void EnterMemoState();
  void LeaveMemoState();
  void SaveMemo();
  // The exit handlers of the slot edits (index 0-29).
  void TimeLeft(int index);
  void TextLeft(int index);

  Dataset& YearTable() { return year_; }
  Dataset& EventTable() { return events_; }
  TxEdit* TimeEdit(int index) const { return times_[size_t(index)]; }
  TxEdit* TextEdit(int index) const { return texts_[size_t(index)]; }
  QTableView* Grid() const { return grid_; }
  int RowCount() const;
  // Moves the grid (and the table) to a row.
  void SelectRow(int row);
  bool memoState() const { return memoState_; }

  // The rights of the schedule: "일자추가[F2]" adding, "일자삭제[F4]"
  // deleting, "월간행사" and "행사등록" adding and changing, "엑셀저장"
  // printing; the slots, the memo and the lunar dates again changing (the
  // slots and the memo are only read without it).
  void ApplyRights();
  static bool CanRegisterEvents();

  // Replaceable for tests: the month-and-day question (true with "MM.DD"),
  // the monthly-event dialog and the spreadsheet window, each run modally.
  std::function<bool(QString* monthDay)> AskMonthDay;
  std::function<void(TFormYearMonth&)> RunMonthDialog;
  std::function<void(TFormDBF2Excel&)> RunExport;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void Reload(quint32 standOn = 0);
  void FollowGrid();
  void ShowPosition();
  YearSchedule::Slots SlotsFromEdits() const;
  bool Report(const DbResult& r);
  void ApplySlotRights();

  Dataset year_;
  // The current day as the edits and the memo show it: the saves write
  // only what was changed since onto what is stored now.
  RecordMerge shown_;
  Dataset events_;
  QString dataFolder_;
  QTableView* grid_ = nullptr;
  YearGridModel* model_ = nullptr;
  QLabel* labelYear_ = nullptr;
  QLabel* labelMonth_ = nullptr;
  QLabel* labelDay_ = nullptr;
  QLabel* position_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  std::array<TxEdit*, YearSchedule::kSlotCount> times_{};
  std::array<TxEdit*, YearSchedule::kSlotCount> texts_{};
  QList<QWidget*> browseControls_;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* month_ = nullptr;
  QPushButton* yearData_ = nullptr;
  QPushButton* excel_ = nullptr;
  QPushButton* memoOk_ = nullptr;
  QPushButton* memoCancel_ = nullptr;
  bool memoState_ = false;
  bool showing_ = false;  // ShowDay is filling the edits
};

extern TFormYearMain* FormYearMain;
