/*
 * Runs the cash book window around one open month table. The entry panel's title is the window's
 * state (browse, new or change); EnterEditState and EnterBrowseState switch the widgets to match,
 * and the handlers test that title. The table's current record leads: SelectCurrent moves the grid
 * to it, and OnRowChanged carries a row chosen by the user back to the table. filling_ is set
 * around changes made by the program so that their signals are not taken for user input. Work that
 * may change the records or their order ends in Reload, which refreshes grid, panel and position.
 */
#include "tools/coin/TFormCoinMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/dates/Dates.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/GridLayout.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/TFormFontChange.h"
#include "shell/dialogs/TFormSLScope93.h"
#include "tools/coin/CoinBook.h"
#include "tools/coin/CoinGrid.h"
#include "tools/coin/CoinReports.h"
#include "tools/coin/TFormCoinBefore.h"
#include "tools/coin/TFormCoinFound.h"
#include "tools/coin/TFormCoinSort.h"
#include "tools/coin/TSLCoinImport.h"

// The destructor clears this pointer only if it points to the window being destroyed, so another
// instance going away leaves it intact.
TFormCoinMain* FormCoinMain = nullptr;
// The shown month lives outside the window object. The month buttons set both values and then call
// OpenMonth; the start values here are replaced by the current month when the window is shown.
int ShownYear = 2000;
int ShownMonth = 1;

namespace {

// These three captions are also the state values: StateCaption returns the panel title and the
// handlers compare it with them. They must stay different from each other, and the title must not
// be set to anything else.
const QString kBrowse = QStringLiteral("자료조회");
const QString kNew = QStringLiteral("신규입력");
const QString kChange = QStringLiteral("자료수정");
const QString kFormKey = QStringLiteral("CoinMain");
const QColor kGrey(0xEB, 0xEB, 0xEB);
const QColor kBalanceColour(0xDA, 0xEB, 0xFA);  // $FAEBDA

// A maxBytes of 0 sets no length limit, as for the amount fields, which get a format instead.
TxEdit* Edit(QWidget* parent, const char* name, int maxBytes, const QString& format = QString()) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QLatin1String(name));
  if (!format.isEmpty()) e->setTextFormat(format);
  if (maxBytes > 0) e->setMaxLength(maxBytes);
  return e;
}

QString Amount(qint64 value) { return QString::number(value); }

}  // namespace

TFormCoinMain::TFormCoinMain(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormCoinMain"));
  setWindowTitle(QStringLiteral(" 금전관리"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  setFont(UiFonts::Fixed(10));
  // Run executes every dialog through this function, so replacing it changes how they are all
  // executed; when it is empty, Run falls back to exec.
  RunDialog = [](QDialog& d) { return d.exec(); };
  BuildLayout();
  // Has to follow BuildLayout, which creates grid_. EnterBrowseState comes last for the same
  // reason, as it touches nearly all the widgets.
  auto* keeper = WindowStateKeeper::Install(this, kFormKey, 120, 12);
  keeper->addGrid(grid_, kFormKey);
  resize(1000, 720);
  EnterBrowseState();
}

TFormCoinMain::~TFormCoinMain() {
  if (FormCoinMain == this) FormCoinMain = nullptr;
}

void TFormCoinMain::BuildLayout() {
  model_ = new DatasetGridModel(table_, CoinGridColumns(), this);
  grid_ = xRecordGrid(this, model_);
  model_->ApplyWidths(grid_);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  // Fires for changes made by the program as well; OnRowChanged drops those while filling_ is set.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { OnRowChanged(); });
  connect(grid_, &QTableView::customContextMenuRequested, this, &TFormCoinMain::ShowGridMenu);

  // Month bar.
  auto* monthBar = new QHBoxLayout;
  labelYY_ = new QLabel(this);
  labelYY_->setObjectName(QStringLiteral("LabelYY"));
  labelMM_ = new QLabel(this);
  labelMM_->setObjectName(QStringLiteral("LabelMM"));
  QFont big = font();
  big.setPointSize(16);
  big.setBold(true);
  labelYY_->setFont(big);
  labelMM_->setFont(big);
  auto* prior = xButton(this, QStringLiteral("SpeedButtonPriorMonth"), QStringLiteral("이전달"));
  auto* next = xButton(this, QStringLiteral("SpeedButtonNextMonth"), QStringLiteral("다음달"));
  auto* current = xButton(this, QStringLiteral("SpeedButtonMonth"), QStringLiteral("금월"));
  auto* calendar = xButton(this, QStringLiteral("SpeedButtonCalendar"), QStringLiteral("달력보기"));
  monthButtons_ = {prior, next, current, calendar};
  connect(prior, &QPushButton::clicked, this, &TFormCoinMain::PriorMonth);
  connect(next, &QPushButton::clicked, this, &TFormCoinMain::NextMonth);
  connect(current, &QPushButton::clicked, this, &TFormCoinMain::CurrentMonth);
  connect(calendar, &QPushButton::clicked, this, &TFormCoinMain::PickMonth);
  monthBar->addWidget(prior);
  monthBar->addWidget(labelYY_);
  monthBar->addWidget(new QLabel(QStringLiteral("년"), this));
  monthBar->addWidget(labelMM_);
  monthBar->addWidget(new QLabel(QStringLiteral("월"), this));
  monthBar->addWidget(next);
  monthBar->addWidget(current);
  monthBar->addWidget(calendar);
  monthBar->addStretch();

  // Tool buttons.
  add_ = xActionButton(this, QStringLiteral("SpeedButtonAdd"), QStringLiteral("신규입력[F2]"), [this] { NewEntry(); });
  change_ = xActionButton(this, QStringLiteral("SpeedButtonRep"), QStringLiteral("자료수정[F3]"), [this] { EditEntry(); });
  delete_ = xActionButton(this, QStringLiteral("SpeedButtonDel"), QStringLiteral("자료삭제[F4]"),
                          [this] { DeleteEntry(); });
  find_ = xActionButton(this, QStringLiteral("SpeedButtonFnd"), QStringLiteral("자료찾기[F5]"), [this] { FindEntry(); });
  sort_ = xActionButton(this, QStringLiteral("SpeedButtonSrt"), QStringLiteral("정렬순서[F6]"), [this] { SortOrder(); });
  balance_ = xActionButton(this, QStringLiteral("SpeedButtonCom"), QStringLiteral("잔액계산[F7]"),
                           [this] { RecalcMonth(); });
  print91_ = xActionButton(this, QStringLiteral("SpeedButtonP91"), QStringLiteral("기간별 세부내역서[F8]"),
                           [this] { PrintPeriod(); });
  print92_ = xActionButton(this, QStringLiteral("SpeedButtonP92"), QStringLiteral("적요별 집계현황표[F9]"),
                           [this] { PrintTotals(); });
  print97_ = xActionButton(this, QStringLiteral("SpeedButtonP97"), QStringLiteral("적요별 세부내역서[F10]"),
                           [this] { PrintDetails(); });
  // This button and the save and cancel buttons are created with the tools but are laid out inside
  // the entry panel further down.
  before_ = xActionButton(this, QStringLiteral("SpeedButtonBef"), QStringLiteral("전월자료 가져오기 [F11]"),
                          [this] { CopyPriorMonth(); });
  save_ = xActionButton(this, QStringLiteral("BitBtnSaveOk"), QStringLiteral("저장[F12]"), [this] { SaveEntry(); });
  cancel_ = xActionButton(this, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("취소[Esc]"),
                          [this] { CancelEntry(); });
  exit_ = xActionButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("작업완료[Esc]"), [this] { close(); });
  // keys and bound are paired by position, 11 each: F2 at index 0 belongs to add_, F8 at index 6
  // to print91_, F12 at index 10 to save_. A new key needs an entry at the same place in both
  // lists and a higher loop limit.
  const Qt::Key keys[] = {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7,
                          Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12};
  QPushButton* const bound[] = {add_, change_, delete_, find_, sort_, balance_, print91_, print92_, print97_,
                                before_, save_};
  for (int i = 0; i < 11; ++i) xBindKey(this, QKeySequence(keys[i]), bound[i]);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    // Editing enables cancel_ and disables exit_, browsing does the reverse, so Esc has one
    // meaning at a time: during an entry it drops the entry, and the next Esc closes the window.
    if (cancel_->isEnabled()) {
      cancel_->click();
    } else if (exit_->isEnabled()) {
      exit_->click();
    }
  });
  auto* tools = new QVBoxLayout;
  for (QPushButton* b : {add_, change_, delete_, find_, sort_, balance_, print91_, print92_, print97_})
    tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(exit_);

  // Navigator and record position.
  auto* navigation = new QHBoxLayout;
  navigator_ = xAddNavigator(this, navigation, true, [this](int how) { Navigate(how); });
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("StaticTextRec"));
  navigation->addWidget(position_);
  navigation->addStretch();

  // Entry panel.
  panel_ = new QGroupBox(kBrowse, this);
  panel_->setObjectName(QStringLiteral("GroupBoxItem"));
  day_ = Edit(panel_, "xEditSLB01", 2, QStringLiteral("99"));
  description_ = Edit(panel_, "xEditSLB02", 12);
  expense_ = Edit(panel_, "xEditSLB12", 0, QStringLiteral("999,999,999"));
  income_ = Edit(panel_, "xEditSLB11", 0, QStringLiteral("999,999,999"));
  vat_ = new QCheckBox(QStringLiteral("부가세가 포함되어있습니다."), panel_);
  vat_->setObjectName(QStringLiteral("CheckBoxSLB05"));
  vatAmount_ = Edit(panel_, "xEditSLB14", 0, QStringLiteral("99,999,999"));
  remark_ = Edit(panel_, "xEditSLB03", 26);
  other_ = Edit(panel_, "xEditSLB04", 26);
  class_ = Edit(panel_, "xEditGubun", 12);
  // Display only: SaveEntry does not read this field, and without focus it stays out of the way of
  // Tab.
  class_->setReadOnly(true);
  class_->setFocusPolicy(Qt::NoFocus);
  class_->setColor(QColor(Qt::yellow));
  memo_ = new QPlainTextEdit(panel_);
  memo_->setObjectName(QStringLiteral("Memo09"));
  for (TxEdit* e : {day_, description_, expense_, income_, vatAmount_, remark_, other_}) e->setKeyEnter(true);
  auto* dayLabel = new ClickLabel(QStringLiteral(" 적요일자"), panel_);
  dayLabel->setObjectName(QStringLiteral("StaticTextSLB01"));
  auto* descriptionLabel = new ClickLabel(QStringLiteral("*적    요"), panel_);
  descriptionLabel->setObjectName(QStringLiteral("StaticTextSLB02"));
  connect(dayLabel, &ClickLabel::clicked, this, [this] {
    // The labels stay clickable while browsing, so the field's enabled state decides whether a
    // pick may change it.
    if (day_->isEnabled()) PickDay();
  });
  connect(descriptionLabel, &ClickLabel::clicked, this, [this] {
    if (description_->isEnabled()) PickDescription();
  });
  // Finishing the day field rewrites its text through DayText. The two tests keep this from
  // running while the program fills the panel or the field is locked.
  connect(day_, &QLineEdit::editingFinished, this, [this] {
    if (!filling_ && day_->isEnabled()) day_->setText(CoinBook::DayText(day_->text()));
  });
  connect(expense_, &QLineEdit::editingFinished, this, &TFormCoinMain::UpdateVat);
  connect(income_, &QLineEdit::editingFinished, this, &TFormCoinMain::UpdateVat);
  // clicked is used, not toggled, because setChecked in ShowEntry, ClearEntry and CopyPriorMonth
  // must not recompute the VAT or move the focus.
  connect(vat_, &QCheckBox::clicked, this, [this] {
    if (StateCaption() == kBrowse) return;
    UpdateVat();
    remark_->setFocus();
    remark_->selectAll();
  });
  description_->installEventFilter(this);
  vat_->installEventFilter(this);

  auto* fields = new QGridLayout;
  int row = 0;
  auto addRow = [&](QWidget* label, QWidget* edit, QWidget* extra = nullptr) {
    fields->addWidget(label, row, 0);
    fields->addWidget(edit, row, 1);
    if (extra) fields->addWidget(extra, row, 2);
    ++row;
  };
  addRow(dayLabel, day_);
  addRow(descriptionLabel, description_, class_);
  addRow(new QLabel(QStringLiteral(" 지    출"), panel_), expense_);
  addRow(new QLabel(QStringLiteral(" 수    입"), panel_), income_);
  // The checkbox spans columns 1 and 2 and so bypasses addRow; it has to advance row itself or the
  // VAT amount would land in the same grid row.
  fields->addWidget(vat_, row++, 1, 1, 2);
  addRow(new QLabel(QStringLiteral(" 부 가 세"), panel_), vatAmount_);
  addRow(new QLabel(QStringLiteral(" 비    고"), panel_), remark_);
  addRow(new QLabel(QStringLiteral(" 기타사항"), panel_), other_);
  auto* memoBox = new QVBoxLayout;
  memoBox->addWidget(new QLabel(QStringLiteral("참고사항"), panel_));
  memoBox->addWidget(memo_);
  auto* entryButtons = new QHBoxLayout;
  entryButtons->addWidget(before_);
  entryButtons->addStretch();
  entryButtons->addWidget(save_);
  entryButtons->addWidget(cancel_);
  memoBox->addLayout(entryButtons);
  auto* panelLayout = new QHBoxLayout(panel_);
  panelLayout->addLayout(fields);
  panelLayout->addLayout(memoBox, 1);
  // Each call links one field to the next, so the order of the calls matters. Tab from other_ goes
  // straight to save_, without a stop in memo_.
  setTabOrder(day_, description_);
  setTabOrder(description_, expense_);
  setTabOrder(expense_, income_);
  setTabOrder(income_, vat_);
  setTabOrder(vat_, vatAmount_);
  setTabOrder(vatAmount_, remark_);
  setTabOrder(remark_, other_);
  setTabOrder(other_, save_);

  auto* left = new QVBoxLayout;
  left->addLayout(monthBar);
  left->addWidget(grid_, 1);
  left->addLayout(navigation);
  left->addWidget(panel_);
  auto* outer = new QHBoxLayout(this);
  outer->addLayout(left, 1);
  outer->addLayout(tools);
}

// ---- Showing and closing ------------------------------------------------------------------

void TFormCoinMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, for example on restoring a minimized window,
  // and keeps the month and any entry in progress. Only a show made by the program goes back to
  // the current month.
  if (event->spontaneous()) return;
  const CoinBook::Month now = CoinBook::ThisMonth();
  ShownYear = now.year;
  ShownMonth = now.month;
  OpenMonth();
  EnterBrowseState();
}

void TFormCoinMain::closeEvent(QCloseEvent* event) {
  // An unfinished entry is dropped without being saved or asked about. This also puts the title
  // back to browse, so a later show does not start in an edit state.
  if (StateCaption() != kBrowse) CancelEntry();
  table_.close();
  Reload();
  QWidget::closeEvent(event);
}

// The cash book takes the keys again when a dialog closes (F-keys and Esc
// go on working without a click).
int TFormCoinMain::Run(QDialog& dialog) {
  const int result = RunDialog ? RunDialog(dialog) : dialog.exec();
  // Activated only while still visible, so that a window closed in the meantime is left alone.
  if (isVisible()) activateWindow();
  return result;
}

// ---- The month --------------------------------------------------------------------------

void TFormCoinMain::OpenMonth() {
  labelYY_->setText(QString::number(ShownYear));
  labelMM_->setText(QStringLiteral("%1").arg(ShownMonth, 2, 10, QLatin1Char('0')));
  // Read before the table is reopened for the other month, so that the chosen sort order carries
  // over. 0 means there is none to carry.
  const int order = table_.isOpen() ? table_.order() : 0;
  const DbResult r = CoinBook::OpenMonth(xDataPath(), table_, {ShownYear, ShownMonth});
  if (!r) {
    xMessage(r.message);
    Reload();
    return;
  }
  if (order > 0) table_.setOrder(order);
  // Follows setOrder, so the record shown is the last one in the chosen order.
  table_.last();
  Reload();
  MarkSortColumn();
}

void TFormCoinMain::PriorMonth() {
  const CoinBook::Month m = CoinBook::PriorMonth({ShownYear, ShownMonth});
  ShownYear = m.year;
  ShownMonth = m.month;
  OpenMonth();
}

void TFormCoinMain::NextMonth() {
  const CoinBook::Month m = CoinBook::NextMonth({ShownYear, ShownMonth});
  ShownYear = m.year;
  ShownMonth = m.month;
  OpenMonth();
}

void TFormCoinMain::CurrentMonth() {
  const CoinBook::Month m = CoinBook::ThisMonth();
  ShownYear = m.year;
  ShownMonth = m.month;
  OpenMonth();
}

void TFormCoinMain::PickMonth() {
  QString date;
  if (!xPickDate(date)) return;
  // The picked date has the form "2024.03.15": position 0 gives the year 2024 and position 5 the
  // month 3. The day is not used.
  ShownYear = xToInt(date.mid(0, 4));
  ShownMonth = xToInt(date.mid(5, 2));
  OpenMonth();
}

// A column is yellow when its field name equals the name of the active order, upper and lower case
// alike. With the table closed the name is empty and no column is marked.
void TFormCoinMain::MarkSortColumn() {
  const QString tag = table_.isOpen() ? table_.orderName() : QString();
  for (int c = 0; c < model_->columnCount(); ++c)
    model_->SetColumnBackground(c, model_->columns()[c].field.compare(tag, Qt::CaseInsensitive) == 0
                                       ? QColor(Qt::yellow)
                                       : QColor(Qt::white));
  // Done after the loop, so the balance column keeps its own colour whatever the order is. The 5
  // is a position in the model's column list and has to follow any change to that list.
  model_->SetColumnBackground(5, kBalanceColour);
  grid_->viewport()->update();
}

// ---- Grid and record --------------------------------------------------------------------

void TFormCoinMain::Reload() {
  // Reloading the model can change the grid's current row. Without the flag, OnRowChanged would
  // move the table to that row and the record the user was on would be lost before SelectCurrent
  // can select it again.
  filling_ = true;
  model_->Reload();
  filling_ = false;
  SelectCurrent();
}

// Carries the table's position to the grid; OnRowChanged is the opposite direction. Without a
// current record the selection is cleared. During an entry the panel is not refilled, so typed
// values survive. filling_ is a plain flag, not a counter, so ShowEntry, which clears it as well,
// is called only after the grid is done.
void TFormCoinMain::SelectCurrent() {
  filling_ = true;
  const int row = table_.isOpen() && !table_.eof() ? model_->RowOf(table_.recNo()) : -1;
  if (row >= 0) {
    grid_->setCurrentIndex(model_->index(row, 0));
    grid_->scrollTo(model_->index(row, 0));
  } else {
    grid_->clearSelection();
  }
  filling_ = false;
  if (StateCaption() == kBrowse) ShowEntry();
  ShowPosition();
}

void TFormCoinMain::Refresh() { Reload(); }

void TFormCoinMain::OnRowChanged() {
  if (filling_) return;
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  // The table moves first, because ShowEntry and ShowPosition read its current record.
  if (recno != 0 && table_.isOpen()) table_.go(recno);
  if (StateCaption() == kBrowse) ShowEntry();
  ShowPosition();
}

// how is 0 for first, 1 for prior, 2 for next and 3 for last; other values reload the grid.
void TFormCoinMain::Navigate(int how) {
  if (!table_.isOpen()) return;
  switch (how) {
    case 0: table_.first(); break;
    case 1: table_.prior(); break;
    case 2:
      table_.next();
      // Stepping past the end would leave no current record and empty the panel, so the table goes
      // back to the last one.
      if (table_.eof()) table_.last();
      break;
    case 3: table_.last(); break;
    // Returns at once, since Reload already ends in SelectCurrent.
    default: Reload(); return;
  }
  SelectCurrent();
}

void TFormCoinMain::ShowPosition() {
  const qint64 count = table_.isOpen() ? model_->rowCount() : 0;
  // Model rows count from 0, so row 2 of 31 is shown as "3 / 31". Without a current record the
  // position is 0.
  const qint64 at = table_.isOpen() && !table_.eof() ? model_->RowOf(table_.recNo()) + 1 : 0;
  position_->setText(QStringLiteral("%1 / %2").arg(at).arg(count));
}

void TFormCoinMain::ShowEntry() {
  filling_ = true;
  // Without a current record the texts are emptied and the amounts become "0", so nothing of the
  // previous entry stays on screen.
  if (!table_.isOpen() || table_.eof()) {
    for (TxEdit* e : {day_, description_, remark_, other_, class_}) e->setText(QString());
    for (TxEdit* e : {expense_, income_, vatAmount_}) e->setText(QStringLiteral("0"));
    vat_->setChecked(false);
    memo_->setPlainText(QString());
    filling_ = false;
    return;
  }
  const CoinBook::Entry e = CoinBook::ReadEntry(table_);
  day_->setText(e.day);
  description_->setText(e.description);
  remark_->setText(e.remark);
  other_->setText(e.other);
  vat_->setChecked(e.vat);
  income_->setText(Amount(e.income));
  expense_->setText(Amount(e.expense));
  vatAmount_->setText(Amount(e.vatAmount));
  memo_->setPlainText(e.memo);
  class_->setText(CoinBook::ClassWord(e.expense));
  filling_ = false;
}

// Proposes today's day in two digits, "05" on the 5th, even if another month is shown; whether the
// day fits that month is checked in SaveEntry.
void TFormCoinMain::ClearEntry() {
  filling_ = true;
  day_->setText(Clock::Now().date().toString(QStringLiteral("dd")));
  description_->setText(QStringLiteral(" "));
  remark_->setText(QStringLiteral(" "));
  other_->setText(QStringLiteral(" "));
  income_->setText(QStringLiteral("0"));
  expense_->setText(QStringLiteral("0"));
  vatAmount_->setText(QStringLiteral("0"));
  vat_->setChecked(false);
  memo_->setPlainText(QString());
  class_->setText(QString());
  filling_ = false;
}

// ---- States -------------------------------------------------------------------------------

QString TFormCoinMain::StateCaption() const { return panel_->title(); }

// The caller sets the title to new or change itself. Grid, navigator, month buttons and the other
// tools are locked so that the table stays on the record being edited until the entry is saved or
// cancelled; a change is written to that record.
void TFormCoinMain::EnterEditState() {
  memo_->setReadOnly(false);
  memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #0000FF; color: white; }"));
  grid_->setEnabled(false);
  for (QToolButton* b : navigator_) b->setEnabled(false);
  for (QPushButton* b : {add_, change_, delete_, find_, sort_, balance_, print91_, print92_, print97_, exit_})
    b->setEnabled(false);
  for (QPushButton* b : monthButtons_) b->setEnabled(false);
  before_->setEnabled(true);
  for (TxEdit* e : {day_, description_, expense_, income_, vatAmount_, remark_, other_}) {
    e->setColor(TxEdit::DefaultColor());
    e->setEnabled(true);
  }
  vat_->setEnabled(true);
  panel_->setEnabled(true);
  save_->setEnabled(true);
  cancel_->setEnabled(true);
  day_->setFocus();
  day_->selectAll();
}

void TFormCoinMain::EnterBrowseState() {
  // The title changes first, so that a field finishing its edit while it is being disabled meets
  // the browse state, and UpdateVat leaves the amounts alone.
  panel_->setTitle(kBrowse);
  memo_->setReadOnly(true);
  memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: blue; }"));
  grid_->setEnabled(true);
  for (QToolButton* b : navigator_) b->setEnabled(true);
  grid_->viewport()->update();
  // The rights are asked each time browsing resumes. Find, sort, balance and exit do not depend on
  // them.
  add_->setEnabled(xCanAdd());
  change_->setEnabled(xCanChange());
  delete_->setEnabled(xCanDelete());
  for (QPushButton* b : {print91_, print92_, print97_}) b->setEnabled(xCanPrint());
  for (QPushButton* b : {find_, sort_, balance_, exit_}) b->setEnabled(true);
  for (QPushButton* b : monthButtons_) b->setEnabled(true);
  before_->setEnabled(false);
  for (TxEdit* e : {day_, description_, expense_, income_, vatAmount_, remark_, other_}) {
    e->setColor(kGrey);
    e->setEnabled(false);
  }
  vat_->setEnabled(false);
  save_->setEnabled(false);
  cancel_->setEnabled(false);
}

// Nothing is added to the table yet; the record is created by SaveEntry. The table keeps its
// current record, which is what CancelEntry shows again.
void TFormCoinMain::NewEntry() {
  if (!table_.isOpen()) return;
  panel_->setTitle(kNew);
  EnterEditState();
  ClearEntry();
}

void TFormCoinMain::EditEntry() {
  if (!table_.isOpen() || table_.eof()) return;
  // The entry as stored now, shown and remembered: its save keeps what
  // other PCs save meanwhile in the fields this PC leaves alone.
  const DbResult r = xBeginChange(table_, read_, CoinBook::DeletedElsewhereText());
  // On failure the window stays in the browse state, and the reload shows what the table holds
  // now.
  if (!r) {
    xMessage(r.message);
    Reload();
    return;
  }
  ShowEntry();
  panel_->setTitle(kChange);
  EnterEditState();
}

// The table was not touched during the entry, so refilling the panel from the current record is
// enough to undo the typing.
void TFormCoinMain::CancelEntry() {
  EnterBrowseState();
  ShowEntry();
}

// Ends in one of three ways: refused or failed before writing, with the entry still open; written
// in full; or written with a later step failing, which closes the entry but still returns false.
bool TFormCoinMain::SaveEntry() {
  const QString state = StateCaption();
  if (state == kBrowse) return false;
  CoinBook::Entry e;
  e.day = day_->text();
  e.description = description_->text();
  e.remark = remark_->text();
  e.other = other_->text();
  e.vat = vat_->isChecked();
  e.income = xToInt64(income_->text());
  e.expense = xToInt64(expense_->text());
  e.vatAmount = xToInt64(vatAmount_->text());
  // Line ends are first reduced to "\n" and then widened to "\r\n". Without the first step an
  // existing "\r\n" would become "\r\r\n".
  e.memo = memo_->toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(
      QLatin1Char('\n'), QStringLiteral("\r\n"));
  // An empty text means the day is accepted for the shown month; otherwise the text is the message
  // for the user.
  const QString dayProblem = CoinBook::DayProblem({ShownYear, ShownMonth}, e.day);
  if (!dayProblem.isEmpty()) {
    // Nothing is written: the entry stays on screen on the day.
    xMessage(dayProblem);
    day_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  bool written = false;
  // A new entry has no earlier state to compare with and passes null. A change passes the record
  // remembered by EditEntry, along with the function that asks which side to keep in a merge.
  const DbResult r = CoinBook::SaveEntry(table_, state == kNew, e, &written, state == kNew ? nullptr : &read_,
                                         xAskMergeSide);
  if (!r) {
    xMessage(r.message);
    // Once something was written the entry has to close despite the error: left open in the new
    // state, another save could add it a second time.
    if (!written) return false;  // nothing saved: the entry stays on screen
  }
  EnterBrowseState();
  Reload();
  return r.ok;
}

void TFormCoinMain::DeleteEntry() {
  if (!table_.isOpen() || table_.isEmpty()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // The table has records but stands on none of them, so there is nothing to ask about.
  if (table_.eof()) return;
  if (!xMessageYN(table_.text(QStringLiteral("SLB01")) + QStringLiteral("일 / ") +
                  table_.raw(QStringLiteral("SLB02")) + QStringLiteral("\r\r 확실히 삭제하겠습니까 ?")))
    return;
  const DbResult r = CoinBook::DeleteEntry(table_);
  if (!r) xMessage(r.message);
  // Runs after a failure too, so that the grid shows what the table really holds.
  Reload();
}

void TFormCoinMain::RecalcMonth() {
  const DbResult r = CoinBook::RecalcMonth(table_);
  if (!r) xMessage(r.message);
  Reload();
}

// ---- Entry aids ---------------------------------------------------------------------------

void TFormCoinMain::UpdateVat() {
  // Called when expense or income is finished or the box is clicked, and overwrites the VAT amount
  // each time. An amount typed by hand therefore lasts only until one of these three is used
  // again.
  if (filling_ || StateCaption() == kBrowse) return;
  const qint64 amount =
      CoinBook::VatAmount(vat_->isChecked(), xToInt64(expense_->text()), xToInt64(income_->text()));
  vatAmount_->setText(Amount(amount));
}

void TFormCoinMain::PickDescription() {
  TxTable table;
  // Leaving the list without a choice keeps the description and class as they were.
  if (!table.Execute(QStringLiteral("SLB021"), this)) return;
  description_->setText(table.Value);
  class_->setText(table.Value2);
  // When the chosen description is classed as income, the focus moves one step further along the
  // tab order.
  if (table.Value2 == QStringLiteral("수입")) focusNextChild();
}

void TFormCoinMain::PickDay() {
  QString date;
  // Only the day is taken, "15" from "2024.03.15". The picked year and month are ignored, since an
  // entry belongs to the shown month.
  if (xPickDate(date)) day_->setText(date.mid(8, 2));
}

bool TFormCoinMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter opens the description list only while the field is empty; with text in it the key goes
    // on as usual. Returning true keeps the key that opened the list from being handled again.
    if (enter && watched == description_ && xIsEmpty(description_->text())) {
      PickDescription();
      return true;
    }
    // Enter on the checkbox jumps to the remark, past the VAT amount that follows in the tab
    // order. Other keys, such as Space to tick the box, pass through.
    if (enter && watched == vat_) {
      remark_->setFocus();
      remark_->selectAll();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Dialogs ------------------------------------------------------------------------------

void TFormCoinMain::FindEntry() {
  if (!table_.isOpen()) return;
  TFormCoinFound dialog(this);
  dialog.Table = &table_;
  // The search moves table_ itself, so the grid only has to follow to show a hit while the dialog
  // is still open.
  dialog.OnMoved = [this] { SelectCurrent(); };
  Run(dialog);
  SelectCurrent();
}

void TFormCoinMain::SortOrder() {
  if (!table_.isOpen()) return;
  TFormCoinSort dialog(this);
  dialog.Table = &table_;
  // A new order changes the sequence of the rows, so the grid is reloaded as well as the yellow
  // column moved.
  dialog.OnChanged = [this] { Reload(); MarkSortColumn(); };
  Run(dialog);
  Reload();
  MarkSortColumn();
}

// Fills the panel only; nothing is stored until SaveEntry. In the change state the copied values
// go into the record being edited.
void TFormCoinMain::CopyPriorMonth() {
  if (StateCaption() == kBrowse) return;
  TFormCoinBefore dialog(this);
  dialog.Year = ShownYear;
  dialog.Month = ShownMonth;
  // The table's current record decides which day the list opens on; the day typed in the panel
  // counts only when there is no such record.
  dialog.Day = table_.isOpen() && !table_.eof() ? table_.raw(QStringLiteral("SLB01")) : day_->text();
  if (Run(dialog) != ModalResult::Ok) return;
  filling_ = true;
  day_->setText(dialog.PickedDay);
  description_->setText(dialog.PickedDescription);
  expense_->setText(Amount(dialog.PickedExpense));
  income_->setText(Amount(dialog.PickedIncome));
  // An expense of 0 against an income of 7000 gives "수입"; a larger expense, or two equal amounts,
  // gives "지출".
  class_->setText(dialog.PickedExpense < dialog.PickedIncome ? QStringLiteral("수입") : QStringLiteral("지출"));
  // The VAT amount is copied as it was stored, not recomputed from the two amounts.
  vatAmount_->setText(Amount(dialog.PickedVat));
  vat_->setChecked(dialog.PickedVatMark == QStringLiteral("VAT"));
  remark_->setText(dialog.PickedRemark);
  other_->setText(dialog.PickedOther);
  memo_->setPlainText(dialog.PickedMemo);
  filling_ = false;
}

// ---- Reports ------------------------------------------------------------------------------

QString TFormCoinMain::Title9x() const {
  // The month is not padded here: March 2024 gives "해당년월: 2024년 3월".
  return QStringLiteral("해당년월: %1년 %2월").arg(ShownYear).arg(ShownMonth);
}

void TFormCoinMain::PrintPeriod() {
  TFormSLScope93 scope(this);
  // Padded to two digits to fit the report's date form; February 2024 proposes 2024.02.01 to
  // 2024.02.29.
  const QString month = QStringLiteral("%1.%2").arg(ShownYear).arg(ShownMonth, 2, 10, QLatin1Char('0'));
  scope.FromDate = month + QStringLiteral(".01");
  scope.ToDate = month + QLatin1Char('.') + xDaysInMonth(month);
  Run(scope);
  // The dialog's Confirmed flag decides, not the result returned by Run.
  if (!scope.Confirmed) return;
  // This report opens month tables of its own, so it needs neither an open table_ nor a reload
  // afterwards, unlike the other two.
  TSLPrt91 report;
  report.FromDate = scope.FromDate;
  report.ToDate = scope.ToDate;
  report.VatChoice = scope.VatFilter;
  report.NoDescriptionTotals = scope.NoSummaryTotals;
  report.NoRemarkTotals = scope.NoRemarkTotals;
  report.NoBalance = scope.NoBalance;
  report.DescriptionFilter = scope.SummaryFilter;
  report.RemarkFilter = scope.RemarkFilter;
  report.AllowFromStart = true;
  report.Run(QStringLiteral("기간별 금전관리"));
  if (isVisible()) activateWindow();
}

void TFormCoinMain::PrintTotals() {
  if (!table_.isOpen()) return;
  TSLPrt92 report;
  report.Table = &table_;
  report.AllowFromStart = true;
  report.Run(Title9x());
  // The report walked table_ itself, so grid, panel and position are set to its current record
  // again.
  Reload();
  if (isVisible()) activateWindow();
}

void TFormCoinMain::PrintDetails() {
  if (!table_.isOpen()) return;
  TSLPrt97 report;
  report.Table = &table_;
  report.AllowFromStart = true;
  report.Run(Title9x());
  Reload();
  if (isVisible()) activateWindow();
}

// ---- Grid menu ----------------------------------------------------------------------------

void TFormCoinMain::ShowGridMenu(const QPoint& at) {
  QMenu menu(this);
  QAction* excel = menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
  QAction* import = menu.addAction(QStringLiteral("&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"));
  QAction* font =
      menu.addAction(QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  QAction* reset =
      menu.addAction(QStringLiteral("&4. 셀순서 초기화 - 프로그램을 다시 실행하면 설정한 셀순서가 무시됩니다"));
  excel->setObjectName(QStringLiteral("PopUpExcel"));
  import->setObjectName(QStringLiteral("PopUpImport"));
  font->setObjectName(QStringLiteral("PopUpFont"));
  reset->setObjectName(QStringLiteral("PopUpReset"));
  // An export hands the book out as a print does; an import adds entries.
  excel->setEnabled(xCanPrint());
  import->setEnabled(xCanAdd());
  // Closing the menu without a choice returns null, which matches none of the four actions.
  QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(at));
  if (chosen == excel) ExportToSheet();
  if (chosen == import) ImportSheet();
  if (chosen == font) TFormFontChange::ChangeGridFont(this, grid_);
  if (chosen == reset) xResetGrid(kFormKey);
}

void TFormCoinMain::ExportToSheet() {
  // The right is tested here as well as in the menu, so that a call from elsewhere is held to it
  // too.
  if (!table_.isOpen() || !xRequireRight(Right::Print)) return;
  // Declared before the form, which keeps a pointer to it, so that it is destroyed after the form.
  DbfSheetTable sheet(table_.table());
  TFormDBF2Excel form(this);
  form.Mode = QStringLiteral("DBF");
  form.SaveName = kFormKey;
  form.Table = &sheet;
  // Pairs of table field and column heading; a field left out of this list is not offered to the
  // export form.
  form.Fields = {{"SLB01", QStringLiteral("일자")},   {"SLB02", QStringLiteral("적요")},
                 {"SLB03", QStringLiteral("비고")},   {"SLB12", QStringLiteral("지출")},
                 {"SLB11", QStringLiteral("수입")},   {"SLB13", QStringLiteral("잔액")},
                 {"SLB14", QStringLiteral("부가세")}, {"SLB04", QStringLiteral("기타사항")},
                 {"SLB09", QStringLiteral("메 모 장")}};
  Run(form);
  Reload();
}

void TFormCoinMain::ImportSheet() {
  if (!table_.isOpen() || !xRequireRight(Right::Add)) return;
  TSLCoinImport importer;
  importer.Table = &table_;
  importer.Run(this);
  // The import works directly on table_, so both the rows and the sort marking are refreshed
  // afterwards.
  Reload();
  MarkSortColumn();
}
