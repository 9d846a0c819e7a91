/*
 * Shows one year's schedule and writes edits back as the user leaves them. The table year_ follows
 * the grid: FollowGrid moves it to the current row, then ShowDay fills the slots, labels and memo
 * and reads shown_, the state the slot and memo saves merge against. Leaving a slot reaches
 * TimeLeft or TextLeft through eventFilter, while typed memo text waits for SaveMemo. Actions that
 * may change rows end by reloading the grid and choosing a row again. The flags memoState_ and
 * showing_ hold back refills and saves that the window's own steps would otherwise set off.
 */
#include "tools/schedule/TFormYearMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include "library/dates/Dates.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/PickGrid.h"
#include "shell/dialogs/TFormDateAdd.h"
#include "shell/dialogs/TFormFontChange.h"
#include "tools/schedule/TFormYearMonth.h"
#include "tools/schedule/YearlyEvents.h"

TFormYearMain* FormYearMain = nullptr;

using namespace YearSchedule;

// The days of the year with the weekday letter computed from the date.
class YearGridModel : public DatasetGridModel {
 public:
  using DatasetGridModel::DatasetGridModel;
  // Column 2 ignores what the table holds there: the weekday is worked out from the date shown in
  // column 0 of the same row. A blank date gives an empty cell and is not converted.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == 2) {
      const QString date = DatasetGridModel::data(this->index(index.row(), 0), role).toString();
      return date.trimmed().isEmpty() ? QString() : xWeekdayName(xStrToDate(date));
    }
    return DatasetGridModel::data(index, role);
  }
};

namespace {

// The state keeper, the grid layout, the layout reset in the popup menu and the export window all
// get this key. The reset has to use the same key as addGrid to reach this grid's layout.
const QString kKey = QStringLiteral("YearMain");

}  // namespace

// No table is opened here; showEvent does that. BuildLayout must run before the keeper is given
// grid_, which is null until then.
TFormYearMain::TFormYearMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormYearMain"));
  setWindowTitle(QStringLiteral(" 일정계획관리"));
  setFont(UiFonts::Fixed(10));
  resize(1000, 680);
  ScheduleYear = Clock::Today().year();
  BuildLayout();
  auto* keeper = WindowStateKeeper::Install(this, kKey, 120, 12);
  keeper->addGrid(grid_, kKey);
}

TFormYearMain::~TFormYearMain() {
  for (int i = 0; i < kSlotCount; ++i) {
    times_[size_t(i)]->removeEventFilter(this);
    disconnect(times_[size_t(i)], nullptr, this, nullptr);
    disconnect(texts_[size_t(i)], nullptr, this, nullptr);
  }
  memo_->removeEventFilter(this);
}

void TFormYearMain::BuildLayout() {
  grid_ = NewPickGrid(this);
  // The column order is relied on: YearGridModel::data reads the date from column 0 and replaces
  // column 2, and the two background colours use the same numbers.
  model_ = new YearGridModel(year_,
                             {{"DATE", "양력일자", 90, 'C'},
                              {"LUNAR", "음력일자", 90, 'C'},
                              {"DATE_DAY", "요", 28, 'C'},
                              {"STR1", "오늘의 행사 및 메모", 330, 'L'}},
                             this);
  model_->SetColumnBackground(0, QColor(Qt::yellow));
  model_->SetColumnBackground(2, QColor(0xDA, 0xEB, 0xFA));
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormYearMain::FollowGrid);
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu1"));
    QAction* lunar = menu.addAction(
        QStringLiteral("&1. 음력일자 다시계산 - 전체 일정의 음력일자를 다시 계산합니다"), this, [this] { RecomputeLunar(); });
    lunar->setObjectName(QStringLiteral("PopUpLunar"));
    lunar->setEnabled(xCanChange());
    menu.addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                   [this] { TFormFontChange::ChangeGridFont(this, grid_); })
        ->setObjectName(QStringLiteral("PopUpFont"));
    menu.addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                   [] { xResetGrid(kKey); })
        ->setObjectName(QStringLiteral("PopUpReset"));
    // A scroll area reports the menu position in viewport coordinates, so it is mapped from the
    // viewport and not from the grid, whose header would shift it.
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });

  labelYear_ = new QLabel(this);
  labelYear_->setObjectName(QStringLiteral("LabelYYYY"));
  QFont big = labelYear_->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  labelYear_->setFont(big);
  auto* prior = xButton(this, QStringLiteral("SpeedButtonPriorMonth"), QStringLiteral("이전해"));
  auto* next = xButton(this, QStringLiteral("SpeedButtonNextMonth"), QStringLiteral("다음해"));
  auto* thisYear = xButton(this, QStringLiteral("SpeedButtonMonth"), QStringLiteral("올해"));
  auto* calendar = xButton(this, QStringLiteral("SpeedButtonCalendar"), QStringLiteral("달력"));
  connect(prior, &QPushButton::clicked, this, [this] { StepYear(-1); });
  connect(next, &QPushButton::clicked, this, [this] { StepYear(1); });
  connect(thisYear, &QPushButton::clicked, this, [this] { StepYear(0); });
  connect(calendar, &QPushButton::clicked, this, [this] {
    QString date;
    if (!xPickDate(date)) return;
    // The date text starts with its four-digit year: "2024.03.05" opens 2024 and then stands on
    // that day.
    ScheduleYear = date.left(4).toInt();
    OpenScheduleYear(date);
  });
  auto* yearRow = new QHBoxLayout;
  yearRow->addWidget(labelYear_);
  yearRow->addWidget(new QLabel(QStringLiteral("년"), this));
  for (QPushButton* b : {prior, next, thisYear, calendar}) yearRow->addWidget(b);
  yearRow->addStretch();

  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("StaticTextRec"));
  auto* left = new QVBoxLayout;
  left->addLayout(yearRow);
  left->addWidget(grid_, 1);
  left->addWidget(position_);

  // The day's thirty slotList.
  labelMonth_ = new QLabel(this);
  labelMonth_->setObjectName(QStringLiteral("LabelMM"));
  labelDay_ = new QLabel(this);
  labelDay_->setObjectName(QStringLiteral("LabelDD"));
  auto* dayTitle = new QHBoxLayout;
  dayTitle->addWidget(new QLabel(QStringLiteral("금일일정("), this));
  dayTitle->addWidget(labelMonth_);
  dayTitle->addWidget(new QLabel(QStringLiteral("월"), this));
  dayTitle->addWidget(labelDay_);
  dayTitle->addWidget(new QLabel(QStringLiteral("일)"), this));
  dayTitle->addStretch();
  auto* slotBox = new QWidget;
  auto* slotGrid = new QGridLayout(slotBox);
  slotGrid->setVerticalSpacing(1);
  const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (int i = 0; i < kSlotCount; ++i) {
    // Slots are counted from 0 in the code and from 01 on screen and in object names: i = 0 gives
    // "01", i = 29 gives "30".
    const QString nn = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    auto* number = new QLabel(nn, slotBox);
    number->setObjectName(QStringLiteral("Label") + nn);
    auto* time = new TxEdit(slotBox);
    time->setObjectName(QStringLiteral("xEditH") + nn);
    time->setTextFormat(QStringLiteral("##:##"));
    time->setFixedWidth(charWidth * 6 + 10);
    time->setKeyEnter(true);
    time->setKeyArrow(true);
    auto* text = new TxEdit(slotBox);
    text->setObjectName(QStringLiteral("xEditT") + nn);
    text->setMaxLength(40);
    text->setMinimumWidth(charWidth * 34);
    text->setKeyEnter(true);
    text->setKeyArrow(true);
    // Both edits report their exit through eventFilter, which finds the slot by comparing the
    // watched pointer with times_ and texts_.
    time->installEventFilter(this);
    text->installEventFilter(this);
    slotGrid->addWidget(number, i, 0);
    slotGrid->addWidget(time, i, 1);
    slotGrid->addWidget(text, i, 2);
    times_[size_t(i)] = time;
    texts_[size_t(i)] = text;
  }
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ScrollBox1"));
  // The scroll area takes ownership of slotBox, which was made without a parent.
  scroll->setWidget(slotBox);
  scroll->setWidgetResizable(true);

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoYear"));
  memo_->setMaximumHeight(130);
  memo_->installEventFilter(this);
  memoOk_ = xButton(this, QStringLiteral("BitBtnMemoOK"), QStringLiteral("메모저장"));
  memoCancel_ = xButton(this, QStringLiteral("BitBtnMemoCancel"), QStringLiteral("저장취소"));
  connect(memoOk_, &QPushButton::clicked, this, &TFormYearMain::SaveMemo);
  connect(memoCancel_, &QPushButton::clicked, this, &TFormYearMain::LeaveMemoState);
  auto* memoButtons = new QHBoxLayout;
  memoButtons->addWidget(new QLabel(QStringLiteral("오늘의 행사 및 메모"), this));
  memoButtons->addStretch();
  memoButtons->addWidget(memoOk_);
  memoButtons->addWidget(memoCancel_);

  auto* right = new QVBoxLayout;
  right->addLayout(dayTitle);
  right->addWidget(scroll, 1);
  right->addLayout(memoButtons);
  right->addWidget(memo_);

  auto* add = add_ = xButton(this, QStringLiteral("BitBtnAddDate"), QStringLiteral("일자추가[F2]"));
  auto* del = delete_ = xButton(this, QStringLiteral("BitBtnDelDate"), QStringLiteral("일자삭제[F4]"));
  auto* month = month_ = xButton(this, QStringLiteral("BitBtnMonth"), QStringLiteral("월간행사"));
  auto* yearData = yearData_ = xButton(this, QStringLiteral("BitBtnYearData"), QStringLiteral("행사등록"));
  auto* excel = excel_ = xButton(this, QStringLiteral("BitBtnExcel"), QStringLiteral("엑셀저장"));
  auto* close = xButton(this, QStringLiteral("BitBtnClose"), QStringLiteral("완료[Esc]"));
  connect(add, &QPushButton::clicked, this, &TFormYearMain::AddDate);
  connect(del, &QPushButton::clicked, this, &TFormYearMain::DeleteDate);
  connect(month, &QPushButton::clicked, this, &TFormYearMain::MonthlyEvent);
  connect(yearData, &QPushButton::clicked, this, &TFormYearMain::CopyYearlyEvents);
  connect(excel, &QPushButton::clicked, this, &TFormYearMain::ExportSheet);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  xBindKey(this, QKeySequence(Qt::Key_F2), add);
  xBindKey(this, QKeySequence(Qt::Key_F4), del);
  xBindKey(this, QKeySequence(Qt::Key_Escape), close);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add, del, month, yearData, excel}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);

  // These are switched off while a memo is typed. Controls added to the window that can change the
  // day or the year belong in this list too, or the table could move away from the day being
  // edited.
  browseControls_ = {grid_, prior, next, thisYear, calendar, add, del, yearData, month, excel, close};

  auto* body = new QHBoxLayout;
  body->addLayout(left, 3);
  body->addLayout(right, 2);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(body, 1);
  outer->addLayout(buttons);
}

// Shows the message of a failed result and passes the outcome on, so that callers can stop with a
// single test.
bool TFormYearMain::Report(const DbResult& r) {
  if (!r) xMessage(r.message);
  return r.ok;
}

void TFormYearMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event also comes when the window is shown again with its tables still open; the year
  // and the day chosen are then kept. After closeEvent has closed the tables, the next show starts
  // afresh on today.
  if (showing_ || year_.isOpen()) return;
  dataFolder_ = xDataPath();
  Report(YearlyEvents::Open(dataFolder_, events_));
  ScheduleYear = Clock::Today().year();
  OpenScheduleYear(xDateToStr(Clock::Today()));
  // Comes last because it also applies the user's rights to the buttons and puts the focus on the
  // grid.
  LeaveMemoState();
}

void TFormYearMain::closeEvent(QCloseEvent* event) {
  // Leaves the memo state without saving, so the next show starts in browsing.
  if (memoState_) LeaveMemoState();
  year_.close();
  events_.close();
  QWidget::closeEvent(event);
}

void TFormYearMain::StepYear(int step) {
  // Step 0 means the current year and does not add to ScheduleYear: from 2020, -1 gives 2019,
  // while 0 gives the year of today's date.
  ScheduleYear = step == 0 ? Clock::Today().year() : ScheduleYear + step;
  OpenScheduleYear();
}

void TFormYearMain::OpenScheduleYear(const QString& date) {
  if (dataFolder_.isEmpty()) dataFolder_ = xDataPath();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  labelYear_->setText(QString::number(ScheduleYear));
  QApplication::beep();
  const DbResult r = OpenYear(dataFolder_, year_, ScheduleYear);
  quint32 standOn = 0;
  if (r) {
    bool found = false;
    // The found flag is not tested, so a seek that stops on another day before the end of the
    // table still gives a row to stand on. Past the last day standOn stays 0, which asks for no
    // particular record.
    if (!date.trimmed().isEmpty() && year_.seek(date, &found) && !year_.eof()) standOn = year_.recNo();
  }
  // The wait cursor is taken off before Report, whose message would otherwise wait for the user
  // under an hourglass.
  QApplication::restoreOverrideCursor();
  Report(r);
  // Done after a failure too: with the table not open, ShowDay empties and disables the edits.
  Reload(standOn);
}

// Rebuilds the rows and finds the wanted one by record number, since row numbers may have shifted.
// ShowDay is called directly when there is no such row, because clearing an index that was already
// clear sends no signal.
void TFormYearMain::Reload(quint32 standOn) {
  model_->Reload();
  const int row = xRowToStandOn(*model_, standOn);
  if (row >= 0) {
    SelectRow(row);
  } else {
    grid_->selectionModel()->clearCurrentIndex();
    ShowDay();
  }
}

int TFormYearMain::RowCount() const { return model_->rowCount(); }

void TFormYearMain::SelectRow(int row) {
  // FollowGrid is called even though the selection signal is connected to it: choosing the row
  // that is already current sends no signal, and the edits would keep the old content.
  if (xSelectGridRow(grid_, row)) FollowGrid();
}

// Keeps year_ on the record of the current row, which the slot and memo saves write to. In the
// memo state the edits are not refilled, as that would overwrite the memo being typed.
void TFormYearMain::FollowGrid() {
  const QModelIndex current = grid_->currentIndex();
  if (current.isValid() && year_.isOpen()) year_.go(model_->RecNoAt(current.row()));
  if (!memoState_) ShowDay();
}

void TFormYearMain::ShowPosition() {
  // Counted from 1 for the user, with 0 for no current row: the fifth of 60 days reads "5 / 60".
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() + 1 : 0;
  position_->setText(QStringLiteral("%1 / %2").arg(row).arg(model_->rowCount()));
}

void TFormYearMain::ShowDay() {
  // Disabling an edit that has the focus makes it lose the focus, which ends in TimeLeft or
  // TextLeft. While this flag is set they return at once, so half-filled edits are not saved.
  showing_ = true;
  ShowPosition();
  const bool onDay = year_.isOpen() && model_->rowCount() > 0 && grid_->currentIndex().isValid();
  if (onDay) {
    // The refresh comes before shown_.read, so that the merge base and the edits filled below come
    // from the same state of the record.
    year_.refresh();
    shown_.read(year_);
  } else {
    shown_.clear();
  }
  const Slots slotList = onDay ? ReadSlots(year_) : Slots{};
  for (int i = 0; i < kSlotCount; ++i) {
    times_[size_t(i)]->setText(onDay ? slotList[size_t(i)].time : kEmptyTime);
    texts_[size_t(i)]->setText(onDay ? slotList[size_t(i)].text : QString());
  }
  const QString date = onDay ? year_.text(QStringLiteral("DATE")) : QString();
  // Month and day are cut by position: "2024.03.05" gives "03" and "05". With no day the text is
  // empty and so are both labels.
  labelMonth_->setText(date.mid(5, 2));
  labelDay_->setText(date.mid(8, 2));
  memo_->setPlainText(onDay ? year_.memo(QStringLiteral("MEMO1")) : QString());
  for (int i = 0; i < kSlotCount; ++i) {
    times_[size_t(i)]->setEnabled(onDay);
    texts_[size_t(i)]->setEnabled(onDay);
  }
  memo_->setEnabled(onDay);
  ApplySlotRights();
  showing_ = false;
}

bool TFormYearMain::CanRegisterEvents() { return xCanAdd() && xCanChange(); }

// Sets only the controls that depend on a right; moving through the days and years and closing
// need none. LeaveMemoState calls this after switching all browse controls on, so it has to switch
// off as well as on.
void TFormYearMain::ApplyRights() {
  add_->setEnabled(xCanAdd());
  delete_->setEnabled(xCanDelete());
  // A monthly or yearly event adds the days it lands on and changes their memo.
  const bool events = CanRegisterEvents();
  month_->setEnabled(events);
  yearData_->setEnabled(events);
  excel_->setEnabled(xCanPrint());
  ApplySlotRights();
}

void TFormYearMain::ApplySlotRights() {
  // Typing in a slot or the memo is saved at once: without the right to
  // change, the day is only read.
  const bool change = xCanChange();
  // Read-only follows the right, while ShowDay sets enabled by whether there is a day; the two are
  // kept apart so that a user without the right can still read and scroll the texts.
  for (int i = 0; i < kSlotCount; ++i) {
    times_[size_t(i)]->setReadOnly(!change);
    texts_[size_t(i)]->setReadOnly(!change);
  }
  memo_->setReadOnly(!change);
}

Slots TFormYearMain::SlotsFromEdits() const {
  Slots s;
  for (int i = 0; i < kSlotCount; ++i) {
    QString time = times_[size_t(i)]->text();
    QString digits = time;
    digits.remove(QLatin1Char(':'));
    // A time with nothing but blanks around the colon becomes kEmptyTime, the one form of "no
    // time" that TimeLeft tests for; "09:30" leaves "0930" and is kept as typed.
    if (digits.trimmed().isEmpty()) time = kEmptyTime;
    s[size_t(i)] = {time, texts_[size_t(i)]->text().trimmed()};
  }
  return s;
}

void TFormYearMain::TimeLeft(int index) {
  if (showing_ || !year_.isOpen() || !grid_->currentIndex().isValid() || !xCanChange()) return;
  const Slots before = SlotsFromEdits();
  // Taken before the save, because sorting can move the entry. If slot 3 is set to "08:00" below
  // "09:00" and "10:00", it becomes slot 1, and the focus goes to the first text.
  const QString left = before[size_t(index)].time;
  // On failure the edits are left as typed and are not refilled from the table.
  if (!Report(SaveSlots(year_, before, false, shown_, xAskMergeSide))) return;
  // The edits show the sorted slots at once, and the text of the time just
  // left gets the focus.
  ShowDay();
  const int at = SlotOfTime(ReadSlots(year_), left);
  // After an empty time the focus stays where the user moved it.
  if (at >= 0 && left != kEmptyTime) texts_[size_t(at)]->setFocus(Qt::OtherFocusReason);
}

// All slots are compared, so the index is not needed. Only a difference in the texts causes a
// save; passing through an unchanged text writes nothing.
void TFormYearMain::TextLeft(int index) {
  Q_UNUSED(index);
  if (showing_ || !year_.isOpen() || !grid_->currentIndex().isValid() || !xCanChange()) return;
  const Slots now = SlotsFromEdits();
  const Slots stored = ReadSlots(year_);
  bool changed = false;
  for (int i = 0; i < kSlotCount; ++i) changed = changed || now[size_t(i)].text != stored[size_t(i)].text;
  // What another PC saved meanwhile is shown at once, so that the edits
  // stay what the next save compares with.
  if (changed && Report(SaveSlots(year_, now, true, shown_, xAskMergeSide))) ShowDay();
}

bool TFormYearMain::eventFilter(QObject* watched, QEvent* event) {
  // The filter runs before the edit itself handles the event, and the event is passed on
  // afterwards. Switching to another window is a loss of focus too and saves in the same way.
  if (event->type() == QEvent::FocusOut) {
    for (int i = 0; i < kSlotCount; ++i) {
      if (watched == times_[size_t(i)]) TimeLeft(i);
      if (watched == texts_[size_t(i)]) TextLeft(i);
    }
  }
  // An enabled memo means a day is shown. The test of memoState_ keeps a return to the memo, for
  // example from another window, from entering the state twice.
  if (watched == memo_ && event->type() == QEvent::FocusIn && !memoState_ && memo_->isEnabled() && xCanChange())
    EnterMemoState();
  return QWidget::eventFilter(watched, event);
}

void TFormYearMain::EnterMemoState() {
  memoState_ = true;
  // With the grid, the year buttons and the actions off, the table stays on the day whose memo is
  // being typed.
  for (QWidget* w : browseControls_) w->setEnabled(false);
  memoOk_->setEnabled(true);
  memoCancel_->setEnabled(true);
}

void TFormYearMain::LeaveMemoState() {
  memoState_ = false;
  for (QWidget* w : browseControls_) w->setEnabled(true);
  // Must follow the loop, which has just enabled buttons the user may have no right to.
  ApplyRights();
  memoOk_->setEnabled(false);
  memoCancel_->setEnabled(false);
  grid_->viewport()->update();
  // The grid can take the focus only now that it is enabled again. Moving it off the memo matters
  // because only a new FocusIn enters the memo state.
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormYearMain::SaveMemo() {
  if (!xRequireRight(Right::Change)) return;
  if (year_.isOpen() && grid_->currentIndex().isValid()) {
    // The edit separates lines with a bare line feed; the table gets CR LF, so "a\nb" is stored as
    // "a\r\nb".
    const QString memo = memo_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The namespace is written out because the bare name would find this window's own method. A
    // failed save stays in the memo state, so the text can be saved again or given up.
    if (!Report(YearSchedule::SaveMemo(year_, memo, shown_, xAskMergeSide))) return;
  }
  const quint32 at = year_.recNo();
  // The state is left before reloading, since FollowGrid does not refill the edits while it lasts.
  LeaveMemoState();
  Reload(at);
}

void TFormYearMain::AddDate() {
  if (!year_.isOpen() || !xRequireRight(Right::Add)) return;
  QString monthDay;
  QString date;
  // A day the year does not have is refused and the question comes back
  // with what was typed, until a real day is given or the user cancels.
  for (;;) {
    if (AskMonthDay) {
      if (!AskMonthDay(&monthDay)) return;
    } else {
      TFormDateAdd ask(this);
      ask.MonthDay = monthDay;
      if (ask.exec() != ModalResult::Ok) return;
      monthDay = ask.MonthDay;
    }
    QString refusal;
    // The shown year decides: "02.29" is refused in 2023 and accepted in 2024. An empty result
    // means refusal, with the reason in refusal.
    date = DayOfYear(ScheduleYear, monthDay, &refusal);
    if (!date.isEmpty()) break;
    xMessage(refusal);
  }
  // Leaves year_ on the day, whether found or added, so its record number is what the grid then
  // looks up.
  if (!Report(GoToOrAddDay(year_, date))) return;
  Reload(year_.recNo());
}

void TFormYearMain::DeleteDate() {
  if (!xRequireRight(Right::Delete)) return;
  if (!year_.isOpen() || model_->rowCount() == 0 || !grid_->currentIndex().isValid()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  const QString date = year_.text(QStringLiteral("DATE"));
  if (!xMessageYN(date + QStringLiteral("\r\r자료를 삭제하면 오늘의 행사와 메모등 관련자료가\r모두 사라지게 됩니다.\r\r"
                                        "확실히 삭제하겠습니까 ?")))
    return;
  // Noted before the deletion so that the selection stays at the same place: deleting row 4 of 10
  // selects the day that moves up into row 4, and deleting the last, row 9, falls back to row 8.
  const int row = grid_->currentIndex().row();
  if (!Report(DeleteDay(year_))) return;
  model_->Reload();
  const int rows = model_->rowCount();
  if (rows == 0) {
    Reload();
    return;
  }
  const int next = std::min(row, rows - 1);
  // The same row number now holds another record; with the index cleared, choosing it counts as a
  // change of row.
  grid_->selectionModel()->clearCurrentIndex();
  SelectRow(next);
}

void TFormYearMain::CopyYearlyEvents() {
  if (!year_.isOpen() || !xRequireRight(Right::Change) || !xRequireRight(Right::Add)) return;
  // showEvent reports a failure to open the events but carries on, so the opening is tried again
  // here.
  if (!events_.isOpen() && !Report(YearlyEvents::Open(dataFolder_, events_))) return;
  const quint32 at = year_.recNo();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CopyReport report;
  // Others may have added events since the table was opened.
  DbResult r = events_.setQuery(YearlyEvents::Query());
  if (r) r = YearSchedule::CopyYearlyEvents(year_, events_, ScheduleYear, &report);
  QApplication::restoreOverrideCursor();
  // Done even when the copy failed, so that days changed before the failure show up; the message
  // comes after the grid is current.
  Reload(at);
  if (Report(r)) xMessage(CopyMessage(report));
}

void TFormYearMain::MonthlyEvent() {
  if (!year_.isOpen() || !xRequireRight(Right::Change) || !xRequireRight(Right::Add)) return;
  TFormYearMonth dialog(this);
  dialog.Year = labelYear_->text();
  // The dialog works on this window's own table and may leave it on another record. The reload
  // therefore stands where the dialog left it, or on no particular day at the end of the table.
  dialog.Table = &year_;
  if (RunMonthDialog)
    RunMonthDialog(dialog);
  else
    dialog.exec();
  Reload(year_.eof() ? 0 : year_.recNo());
}

void TFormYearMain::ExportSheet() {
  if (!year_.isOpen() || !xRequireRight(Right::Print)) return;
  const quint32 at = year_.recNo();
  year_.first();
  // Declared before the export window, which holds a pointer to it, so that it is destroyed after
  // that window.
  DbfSheetTable table(year_.table());
  TFormDBF2Excel sheet(this);
  sheet.Mode = QStringLiteral("DBF");
  sheet.SaveName = kKey;
  sheet.Table = &table;
  sheet.Fields << ExportField{QStringLiteral("DATE"), QStringLiteral("양력일자")}
               << ExportField{QStringLiteral("LUNAR"), QStringLiteral("음력일자")}
               << ExportField{QStringLiteral("STR1"), QStringLiteral("중요행사")}
               << ExportField{QStringLiteral("MEMO1"), QStringLiteral("메모내용")};
  // Adds two columns per slot after the four above, so thirty slots make 64 columns in all; the
  // headings are numbered from 01 like the slots on screen.
  for (int i = 0; i < kSlotCount; ++i) {
    const QString nn = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    sheet.Fields << ExportField{TimeField(i), QStringLiteral("시간") + nn}
                 << ExportField{TextField(i), QStringLiteral("일정") + nn};
  }
  if (RunExport)
    RunExport(sheet);
  else
    sheet.exec();
  // The grid kept its row during the export, so the table has to go back to that record, or the
  // next slot save would write to another day. A record number of 0 means there is none to return
  // to.
  if (at) year_.go(at);
}

void TFormYearMain::RecomputeLunar() {
  if (!year_.isOpen() || !xRequireRight(Right::Change)) return;
  const quint32 at = year_.recNo();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DbResult r = YearSchedule::RecomputeLunar(year_);
  QApplication::restoreOverrideCursor();
  Report(r);
  // Run whether or not the recomputation succeeded, so that the grid shows what the table now
  // holds, on the same day as before.
  Reload(at);
}
