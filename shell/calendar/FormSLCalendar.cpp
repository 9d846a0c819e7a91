/*
 * Shows one month as a 42-cell grid and keeps PickedDate, the year and month edits and the drawn
 * text in step. Keys, clicks and edit arrows become a date that goes to GoToDate, which stores it,
 * updates the edits through syncEdits and then redraws through ShowMonth. That order matters,
 * because ShowMonth reads the month edit to decide which cells are enabled. The buttons end in
 * done, whose result RegisterCalendarPicker turns into yes or no.
 */
#include "shell/calendar/FormSLCalendar.h"

#include "library/dates/Dates.h"
#include "library/dates/LunarCalendar.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

namespace calendar_detail {

// One day of the grid: a label that reports clicks while it is enabled.
class DayCell : public QLabel {
 public:
  explicit DayCell(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setMinimumSize(34, 26);
  }

  std::function<void()> onClick;
  std::function<void()> onDoubleClick;

  void setColours(const QColor& background, const QColor& text) {
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    // The Disabled group is left alone, so days outside the shown month keep the palette's
    // disabled text colour.
    p.setColor(QPalette::Active, QPalette::WindowText, text);
    p.setColor(QPalette::Inactive, QPalette::WindowText, text);
    setPalette(p);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && isEnabled() && onClick) onClick();
    QLabel::mousePressEvent(event);
  }
  // QWidget's double-click handler calls mousePressEvent, so onClick runs once more after
  // onDoubleClick.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && isEnabled() && onDoubleClick) onDoubleClick();
    QLabel::mouseDoubleClickEvent(event);
  }
};

}  // namespace calendar_detail

using calendar_detail::DayCell;

namespace {

const QColor kSundayColour(Qt::red);
const QColor kSaturdayColour(Qt::blue);

QColor ColumnColour(int column) {
  if (column == 0) return kSundayColour;
  if (column == 6) return kSaturdayColour;
  return QColor(Qt::black);
}

// "YYYY.MM.DD" of year, month and day, read back through the date reader so
// that a day beyond the month becomes its last day.
QDate ReadDate(int year, int month, int day) {
  const QString text = QStringLiteral("%1.%2.%3")
                           .arg(year, 4, 10, QLatin1Char('0'))
                           .arg(month, 2, 10, QLatin1Char('0'))
                           .arg(day, 2, 10, QLatin1Char('0'));
  return xStrToDate(text).date();
}

}  // namespace

TFormSLCalendar::TFormSLCalendar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSLCalendar"));
  setWindowTitle(QStringLiteral(" 달력"));
  setFont(UiFonts::Fixed(10));
  buildControls();
  WindowStateKeeper::Install(this, QStringLiteral("xCalendar"), 120, 12);
  PickedDate = Clock::Today();
  syncEdits();
  ShowMonth();
}

int TFormSLCalendar::FirstYear() { return LunarCalendar::kFirstYear; }
int TFormSLCalendar::LastYear() { return LunarCalendar::kLastYear + 1; }

void TFormSLCalendar::buildControls() {
  auto* top = new QVBoxLayout(this);

  auto* editRow = new QHBoxLayout;
  yearEdit_ = new QSpinBox(this);
  yearEdit_->setObjectName(QStringLiteral("SpinEditYear"));
  yearEdit_->setRange(FirstYear(), LastYear());
  // lineEdit() is protected in the spin box, so the editor is found as a child.
  yearEdit_->findChild<QLineEdit*>()->setReadOnly(true);  // arrows only, no typing
  auto* yearLabel = new QLabel(QStringLiteral("年"), this);
  monthEdit_ = new QSpinBox(this);
  monthEdit_->setObjectName(QStringLiteral("SpinEditMonth"));
  // 0 and 13 let the arrows step past January and December; onMonthChanged turns them into a month
  // of the neighbouring year.
  monthEdit_->setRange(0, 13);
  monthEdit_->findChild<QLineEdit*>()->setReadOnly(true);
  auto* monthLabel = new QLabel(QStringLiteral("月"), this);
  editRow->addWidget(yearEdit_);
  editRow->addWidget(yearLabel);
  editRow->addSpacing(12);
  editRow->addWidget(monthEdit_);
  editRow->addWidget(monthLabel);
  editRow->addStretch();
  top->addLayout(editRow);

  auto* grid = new QGridLayout;
  grid->setSpacing(1);
  static const char16_t* kHeads[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
  for (int c = 0; c < 7; ++c) {
    auto* head = new QLabel(QString::fromUtf16(kHeads[c]), this);
    head->setObjectName(QStringLiteral("LabelWeek%1").arg(c + 1));
    head->setAlignment(Qt::AlignCenter);
    QPalette p = head->palette();
    p.setColor(QPalette::WindowText, ColumnColour(c));
    head->setPalette(p);
    grid->addWidget(head, 0, c);
  }
  for (int i = 0; i < 42; ++i) {
    auto* cell = new DayCell(this);
    cell->setObjectName(QStringLiteral("PanelDay%1").arg(i + 1));
    cell->onClick = [this, i] { onCellClicked(i); };
    cell->onDoubleClick = [this, i] { onCellDoubleClicked(i); };
    // Row 0 holds the weekday heads: cell 9 goes to row 1 + 9 / 7 = 2, column 9 % 7 = 2.
    grid->addWidget(cell, 1 + i / 7, i % 7);
    cells_[i] = cell;
  }
  top->addLayout(grid);

  dateLine_ = new QLabel(this);
  dateLine_->setObjectName(QStringLiteral("LabelDate"));
  {
    QPalette p = dateLine_->palette();
    p.setColor(QPalette::WindowText, kSaturdayColour);
    dateLine_->setPalette(p);
  }
  yearNameLine_ = new QLabel(this);
  yearNameLine_->setObjectName(QStringLiteral("LabelYearName"));
  auto* lunarRow = new QHBoxLayout;
  auto* lunarLabel = new QLabel(QStringLiteral("음력"), this);
  lunarLine_ = new QLabel(this);
  lunarLine_->setObjectName(QStringLiteral("LabelLunar"));
  lunarRow->addWidget(lunarLabel);
  lunarRow->addWidget(lunarLine_, 1);
  top->addWidget(dateLine_);
  top->addWidget(yearNameLine_);
  top->addLayout(lunarRow);

  auto* buttons = new QHBoxLayout;
  selectButton_ = new QPushButton(QStringLiteral("    선택[F12]"), this);
  selectButton_->setObjectName(QStringLiteral("ButtonSelect"));
  selectButton_->setAutoDefault(false);
  cancelButton_ = new QPushButton(QStringLiteral("    취소[Esc]"), this);
  cancelButton_->setObjectName(QStringLiteral("ButtonCancel"));
  cancelButton_->setAutoDefault(false);
  buttons->addWidget(selectButton_);
  buttons->addWidget(cancelButton_);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);

  connect(selectButton_, &QPushButton::clicked, this, [this] { done(kSelect); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { done(kCancel); });
  // Connected only now, because setRange above already moved the year from 0 into its range, and
  // the slot would have run with no date picked and no cells made.
  connect(yearEdit_, &QSpinBox::valueChanged, this, &TFormSLCalendar::onYearChanged);
  connect(monthEdit_, &QSpinBox::valueChanged, this, &TFormSLCalendar::onMonthChanged);

  // The window sees every key before its controls do.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

QString TFormSLCalendar::ConvertDate(const QString& date, bool& leap, const QString& mode) const {
  return LunarCalendar::ConvertDate(date, &leap, mode);
}

QString TFormSLCalendar::YearName(const QString& date) { return LunarCalendar::YearName(date); }

QString TFormSLCalendar::AnimalName(const QString& date) {
  return LunarCalendar::AnimalName(date);
}

QString TFormSLCalendar::LunarLine(const QString& lunar, bool leap) {
  // Tested first, since "0000.00.00" would otherwise be shown as a real date in the year 0 + 2333.
  if (lunar == QLatin1String(LunarCalendar::kNoLunarDate)) {
    return QStringLiteral("음력 변환은 %1년부터 %2년까지입니다")
        .arg(LunarCalendar::kFirstYear)
        .arg(LunarCalendar::kLastYear);
  }
  // The Dangun era is 2333 years ahead: "2026.01.01" gives 4359.
  const int dangunYear = lunar.left(4).toInt() + 2333;
  return QStringLiteral("%1년 %2월 %3일 %4")
      .arg(dangunYear, 4, 10, QLatin1Char('0'))
      .arg(lunar.mid(5, 2), lunar.mid(8, 2),
           leap ? QStringLiteral("(윤달)") : QStringLiteral("(평달)"));
}

void TFormSLCalendar::ShowMonth() {
  const QDate first(PickedDate.year(), PickedDate.month(), 1);
  const int weekday = first.dayOfWeek() % 7 + 1;  // Sunday 1 ... Saturday 7
  // The 1st lands in cell index offset - 1. For a Wednesday offset is 4 and the grid starts 3 days
  // earlier; for a Sunday it is 8 and a full week of the previous month comes first. Even then 7 +
  // 31 = 38 days fit in the 42 cells.
  const int offset = weekday == 1 ? 8 : weekday;   // a month starting on Sunday begins in row 2
  firstShown_ = first.addDays(1 - offset);

  const QString dateText = xDateToStr(PickedDate);
  dateLine_->setText(dateText);
  bool leap = false;
  const QString lunar = ConvertDate(dateText, leap, QStringLiteral("N"));
  lunarLine_->setText(LunarLine(lunar, leap));
  if (lunar == QLatin1String(LunarCalendar::kNoLunarDate)) {
    yearNameLine_->clear();
  } else {
    // The names are looked up by the lunar date, because January days before the lunar new year
    // still belong to the previous lunar year.
    yearNameLine_->setText(YearName(lunar) + QStringLiteral(" / ") + AnimalName(lunar));
  }

  for (int i = 0; i < 42; ++i) {
    const QDate day = dateOfCell(i);
    DayCell* cell = cells_[i];
    cell->setText(QString::number(day.day()));
    cell->setColours(day == PickedDate ? QColor(Qt::yellow) : QColor(Qt::white),
                     ColumnColour(i % 7));
    // Comparing the month number alone is enough, as six weeks cannot reach the same month of
    // another year.
    cell->setEnabled(day.month() == monthEdit_->value());
  }
}

QDate TFormSLCalendar::dateOfCell(int index) const { return firstShown_.addDays(index); }

// The range is checked before anything is stored. Without that the year edit would clamp its value
// and show a different year from PickedDate.
bool TFormSLCalendar::GoToDate(const QDate& date) {
  if (!date.isValid() || date.year() < FirstYear() || date.year() > LastYear()) return false;
  PickedDate = date;
  syncEdits();
  ShowMonth();
  return true;
}

// The signals are blocked because setValue would otherwise call onYearChanged or onMonthChanged,
// and so GoToDate again from inside its own call.
void TFormSLCalendar::syncEdits() {
  const QSignalBlocker blockYear(yearEdit_);
  const QSignalBlocker blockMonth(monthEdit_);
  yearEdit_->setValue(PickedDate.year());
  monthEdit_->setValue(PickedDate.month());
}

// A shortened day is stored for good: 2024.02.29 one year up gives 2025.02.28, and back down
// 2024.02.28. When the date is refused the edit has already changed, so syncEdits returns it to
// PickedDate.
void TFormSLCalendar::onYearChanged(int year) {
  if (!GoToDate(ReadDate(year, PickedDate.month(), PickedDate.day()))) syncEdits();
}

// Up from 2024.12 arrives as 13 and becomes 2025.01; down from 2024.01 arrives as 0 and becomes
// 2023.12. Beyond either end of the year range GoToDate refuses, and syncEdits puts the old month
// back.
void TFormSLCalendar::onMonthChanged(int month) {
  int year = PickedDate.year();
  if (month > 12) {
    month = 1;
    ++year;
  } else if (month < 1) {
    month = 12;
    --year;
  }
  if (!GoToDate(ReadDate(year, month, PickedDate.day()))) syncEdits();
}

void TFormSLCalendar::onCellClicked(int index) {
  // Only the day number comes from the cell; the edits supply year and month, which match because
  // only cells of the shown month are enabled.
  const QDate picked = ReadDate(yearEdit_->value(), monthEdit_->value(), dateOfCell(index).day());
  if (!GoToDate(picked)) GoToDate(Clock::Today());
}

void TFormSLCalendar::onCellDoubleClicked(int index) {
  onCellClicked(index);
  selectButton_->click();
}

// Returns true for a known key even when GoToDate refuses the move, so at the ends of the range an
// arrow key is still used up.
bool TFormSLCalendar::handleKey(int key) {
  switch (key) {
    case Qt::Key_Left:
      GoToDate(PickedDate.addDays(-1));
      return true;
    case Qt::Key_Right:
      GoToDate(PickedDate.addDays(1));
      return true;
    case Qt::Key_Up:
      GoToDate(PickedDate.addDays(-7));
      return true;
    case Qt::Key_Down:
      GoToDate(PickedDate.addDays(7));
      return true;
    case Qt::Key_F12:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      selectButton_->click();
      return true;
    case Qt::Key_Escape:
      cancelButton_->click();
      return true;
    default:
      return false;
  }
}

bool TFormSLCalendar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Returning true keeps the key from the control; otherwise Up and Down would step a focused
    // year or month edit instead of moving a week.
    if (handleKey(static_cast<QKeyEvent*>(event)->key())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormSLCalendar::keyPressEvent(QKeyEvent* event) {
  // Reached when the dialog itself has the focus, as the filter sits on its children only.
  // handleKey goes first because QDialog has its own handling of Enter and Esc.
  if (handleKey(event->key())) return;
  QDialog::keyPressEvent(event);
}

void TFormSLCalendar::showEvent(QShowEvent* event) {
  // A date set before the window is shown is replaced here.
  GoToDate(Clock::Today());
  QDialog::showEvent(event);
}

void TFormSLCalendar::done(int result) {
  // QDialog's own rejection passes 0, which is neither kSelect nor kCancel; kSelect equals
  // QDialog::Accepted and passes unchanged.
  QDialog::done(result == QDialog::Rejected ? kCancel : result);
}

void RegisterCalendarPicker() {
  // The date is written on cancel too, so the caller must go by the returned flag. The incoming
  // value is not read.
  xSetDatePicker([](QDate* picked) {
    TFormSLCalendar form(QApplication::activeWindow());
    const int result = form.exec();
    *picked = form.PickedDate;
    return result == TFormSLCalendar::kSelect;
  });
}
