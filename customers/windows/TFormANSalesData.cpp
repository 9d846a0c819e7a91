/*
 * Lists the visits of all customers in a window of its own, narrowed by four state buttons.
 * Showing the window opens the customer and visit tables and hiding it closes them; open_ tells
 * the other methods whether they may touch the data. A state button leads to ApplyStateFilter,
 * which sets the query on visits_, reloads the grid and selects a record. The grid row and the
 * position of visits_ are kept in step by syncDataset. Customer columns are not in the visit
 * record: the model asks calculated(), which gets them through facts_ from the customer table.
 */
#include "customers/windows/TFormANSalesData.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "customers/windows/VisitGridModel.h"
#include "library/data/Openers.h"
#include "library/marks/SelectionMarks.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"

TFormANSalesData* FormANSalesData = nullptr;

namespace {

const QString kFormKey = QStringLiteral("ANSalesDataX4");

QToolButton* NavButton(QWidget* parent, const QString& name, const QString& text, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  if (!hint.isEmpty()) b->setToolTip(hint);
  // Clicking a navigator button leaves the focus where it is, so the grid keeps receiving keys
  // such as Space.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

TFormANSalesData::TFormANSalesData(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormANSalesData"));
  setWindowTitle(QStringLiteral(" 전체 접수현황"));
  setFont(UiFonts::Fixed(10));
  resize(1020, 640);

  model_ = new VisitGridModel(VisitGridModel::AllVisitsColumns(), this);
  // Fields that the visit table does not hold are answered by this window, so the model depends on
  // facts_ and MarkToken being current when it draws.
  model_->setCalculator([this](const QString& field, const Dataset& record) { return calculated(field, record); });
  grid_ = NewVisitGrid(this, QStringLiteral("DBGridANSalesData"), model_);
  grid_->installEventFilter(this);

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(buildTopBar());
  outer->addWidget(grid_, 1);
  outer->addWidget(buildBottomBar());

  // buildTopBar has already run, so position_ exists by the time a row change calls ShowPosition.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    syncDataset();
    ShowPosition();
  });
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    // The first button opens the customer; its enabled state also stops a double-click while the
    // tables are closed or loading.
    if (buttons_.first()->isEnabled()) ShowCustomer();
  });
  connect(grid_, &QWidget::customContextMenuRequested, this, &TFormANSalesData::gridMenu);

  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, kFormKey, 100, 2);
  keeper->addGrid(grid_, kFormKey);
}

TFormANSalesData::~TFormANSalesData() {
  // The child model outlives the member visits_ during destruction, so it must drop its pointer
  // first.
  model_->setDataset(nullptr);
  if (FormANSalesData == this) FormANSalesData = nullptr;
}

QWidget* TFormANSalesData::buildTopBar() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  states_ = new QButtonGroup(this);
  states_->setExclusive(true);
  // The order here is the order of AllVisits::State. The index serves as button id, as state and
  // as position in stateButtons_, so a row moved here would show the wrong filter and count.
  const struct {
    const char* name;
    const char* hint;
  } states[] = {{"SpeedButtonWait", "찾은날짜가 비워있는 자료만을 표시합니다"},
                {"SpeedButtonDone", "찾은날짜가 있는 자료만을 표시합니다"},
                {"SpeedButtonAll", ""},
                {"SpeedButtonRange", "범위설정으로 지정한 자료만을 표시합니다"}};
  for (int i = 0; i < 4; ++i) {
    QPushButton* b = xButton(bar, QLatin1String(states[i].name),
                            AllVisits::StateCaption(static_cast<AllVisits::State>(i), 0), QString::fromUtf8(states[i].hint));
    b->setCheckable(true);
    states_->addButton(b, i);
    stateButtons_.append(b);
    row->addWidget(b);
  }
  stateButtons_.first()->setChecked(true);
  // Reacts to clicks only; SetState, which checks a button from code, has to apply the filter
  // itself.
  connect(states_, &QButtonGroup::idClicked, this, [this] { ApplyStateFilter(); });
  recount_ = xButton(bar, QStringLiteral("BitBtnCalc"), QStringLiteral("계산"),
                    QStringLiteral("총판매액,판매횟수,미수잔액 등을 다시 계산합니다."));
  connect(recount_, &QPushButton::clicked, this, [this] {
    // The counts come first, then the filter again, because counting works on the same visits_
    // dataset that the grid shows.
    CountStates();
    ApplyStateFilter();
  });
  row->addWidget(recount_);
  row->addStretch();

  auto* label = new QLabel(QStringLiteral("찾을 고객명+/고객번호 [F10]"), bar);
  label->setObjectName(QStringLiteral("LabelSeek"));
  label->setToolTip(QStringLiteral("고객이나 /관리번호를 입력하고 ENTER를 누르면 됩니다. 같은 조건으로 계속 찾으려면 ▷을 누르세요."));
  seek_ = new TxEdit(bar);
  seek_->setObjectName(QStringLiteral("xEditSeek"));
  seek_->setMaxLength(53);
  seek_->setKeyEnter(false);
  seek_->setKeyArrow(false);
  seek_->setFixedWidth(160);
  seekNext_ = xButton(bar, QStringLiteral("ButtonSeekNext"), QStringLiteral("▷"));
  seekNext_->setFixedWidth(36);
  // Enter and ▷ pass the same text and differ only in the flag: true for Enter, false for going on
  // with the same condition, as the hint on the label tells the user.
  connect(seek_, &QLineEdit::returnPressed, this, [this] { FindVisit(seek_->text(), true); });
  connect(seekNext_, &QPushButton::clicked, this, [this] { FindVisit(seek_->text(), false); });
  row->addWidget(label);
  row->addWidget(seek_);
  row->addWidget(seekNext_);

  const struct {
    const char* name;
    const char* text;
    const char* hint;
  } nav[] = {{"NavFirst", "|◀", "맨처음"}, {"NavPrior", "◀", "이전"},     {"NavNext", "▶", "다음"},
             {"NavLast", "▶|", "마지막"}, {"NavRefresh", "↻", "새로고침"}};
  for (const auto& n : nav) {
    QToolButton* b = NavButton(bar, QLatin1String(n.name), QString::fromUtf8(n.text), QString::fromUtf8(n.hint));
    navigator_.append(b);
    row->addWidget(b);
  }
  auto move = [this](int row) {
    if (model_->rowCount() == 0) return;
    // Keeps the target inside the list: with 10 rows, Next on row 9 asks for row 10 and stays on
    // 9. Without a current row the index is -1, so Prior asks for -2 and lands on row 0.
    row = std::clamp(row, 0, model_->rowCount() - 1);
    SelectRecord(model_->recNoAt(row));
  };
  // The lambda is captured by value because the local variable is gone when the button is clicked.
  connect(navigator_[0], &QToolButton::clicked, this, [move] { move(0); });
  connect(navigator_[1], &QToolButton::clicked, this, [this, move] { move(grid_->currentIndex().row() - 1); });
  connect(navigator_[2], &QToolButton::clicked, this, [this, move] { move(grid_->currentIndex().row() + 1); });
  connect(navigator_[3], &QToolButton::clicked, this, [this, move] { move(model_->rowCount() - 1); });
  connect(navigator_[4], &QToolButton::clicked, this, &TFormANSalesData::RefreshList);
  position_ = new QLabel(bar);
  position_->setObjectName(QStringLiteral("LabelPosition"));
  position_->setMinimumWidth(120);
  row->addWidget(position_);

  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(f10, &QShortcut::activated, this, [this] {
    // A shortcut works regardless of the field's state, so F10 is ignored while the search is
    // disabled.
    if (!seek_->isEnabled()) return;
    seek_->setFocus(Qt::ShortcutFocusReason);
    seek_->selectAll();
  });
  return bar;
}

QWidget* TFormANSalesData::buildBottomBar() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  // The positions in this table are used further down and elsewhere: 0 is the customer button, 3
  // and 4 are the print buttons, 7 is the setup and the last one closes. A key of 0 binds nothing;
  // F10 is already taken by the search field, and two shortcuts on one key would be ambiguous in
  // Qt.
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    int key;
  } defs[] = {
      {"BitBtnCustomer", "고객정보[F3]", "현재커저위치의 고객정보를 상세하게 봅니다.", Qt::Key_F3},
      {"BitBtnSort", "정렬[F6]", "화면에 보이는 자료의 정렬순서를 변경합니다.", Qt::Key_F6},
      {"BitBtnSms", "단체문자[F7]", "문자메세지(SMS)를 광고주의 휴대폰으로 전송합니다.", Qt::Key_F7},
      {"BitBtnPrint", "접수증[F8]", "현재위치의 자료에 대하여 접수증을 인쇄합니다.", Qt::Key_F8},
      {"BitBtnReport", "보고서[F9]", "선택이 인쇄로 되어있는 자료만을 관리대장을 인쇄합니다. (비선택시 전체)", Qt::Key_F9},
      {"BitBtnScope", "범위설정[F10]", "설정한 조건에 해당하는 자료만을 보여줍니다.", 0},
      {"BitBtnMulti", "다중선택[F11]", "...이면서 ..인 조건으로 선택합니다.", Qt::Key_F11},
      {"BitBtnSetup", "환경설정", "사용자업무에 맞게끔 환경설정을 하세요.", 0},
      {"BitBtnClose", "완료[Esc]", "", Qt::Key_Escape},
  };
  for (const auto& d : defs) {
    QPushButton* b = xButton(bar, QLatin1String(d.name), QString::fromUtf8(d.caption), QString::fromUtf8(d.hint));
    if (d.key) xBindKey(this, QKeySequence(d.key), b);
    buttons_.append(b);
    // The stretch pushes the close button to the right edge, away from the others.
    if (QLatin1String(d.name) == QLatin1String("BitBtnClose")) row->addStretch();
    row->addWidget(b);
  }
  print_ = buttons_[3];
  report_ = buttons_[4];
  setup_ = buttons_[7];
  connect(buttons_[0], &QPushButton::clicked, this, &TFormANSalesData::ShowCustomer);
  connect(buttons_[1], &QPushButton::clicked, this, &TFormANSalesData::ChooseSort);
  connect(buttons_[2], &QPushButton::clicked, this, &TFormANSalesData::SendSms);
  connect(print_, &QPushButton::clicked, this, &TFormANSalesData::PrintReceipts);
  connect(report_, &QPushButton::clicked, this, &TFormANSalesData::PrintReport);
  connect(buttons_[5], &QPushButton::clicked, this, [this] { notOffered(QStringLiteral("범위설정")); });
  connect(buttons_[6], &QPushButton::clicked, this, [this] { notOffered(QStringLiteral("다중선택")); });
  connect(setup_, &QPushButton::clicked, this, [this] { notOffered(QStringLiteral("환경설정")); });
  connect(buttons_[8], &QPushButton::clicked, this, &QWidget::close);
  return bar;
}

// ---- Showing and closing ------------------------------------------------------------------------

void TFormANSalesData::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for example on restoring a minimised window.
  // The tables are still open then and the list must keep its state.
  if (event->spontaneous() || open_) return;
  openTables();
  SetVisitGridCaptions(grid_);
}

void TFormANSalesData::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimising is spontaneous and keeps the tables open; only hiding or closing by the program
  // releases them.
  if (!event->spontaneous()) closeTables();
}

// Opens both tables, restores the saved sort order and draws the selection mark, stopping at the
// first failure. open_ becomes true only when everything worked, so after a failure the next
// showing tries again.
void TFormANSalesData::openTables() {
  const QString folder = xDataPath();
  MarkedCount = 0;
  DbResult r = OpenCustomerTable(folder, customers_, false, false);
  if (r) r = customers_.setOrder(QStringLiteral("SLM05"));
  if (r) r = OpenVisitTable(folder, visits_, false, false);
  // With nothing saved, or text that is no number, toInt gives 0 and that is passed as the order.
  if (r) r = visits_.setOrder(xReadSortOrder(kFormKey).toInt());
  if (r) r = xDrawMark(visits_, QStringLiteral("ANS99"), &MarkToken);
  if (!r) {
    xMessage(r.message);
    customers_.close();
    visits_.close();
    model_->setDataset(nullptr);
    DisableButtons();
    // After a failure closing is the one action left in the bottom bar.
    buttons_.last()->setEnabled(true);
    return;
  }
  open_ = true;
  facts_.setTable(&customers_);
  Reload();
}

void TFormANSalesData::closeTables() {
  if (!open_) return;
  open_ = false;
  // The order is read while the dataset is still open, and openTables takes it up at the next
  // showing.
  if (visits_.isOpen()) xWriteSortOrder(kFormKey, QString::number(visits_.order()));
  // The model and facts_ hold pointers to the two tables, so both are detached before either table
  // is closed.
  model_->setDataset(nullptr);
  facts_.setTable(nullptr);
  visits_.close();
  customers_.close();
}

// Counts, filters and shows the list from the start, with the buttons off meanwhile. There must be
// no early return between setting and restoring the cursor, or the wait cursor would stay.
void TFormANSalesData::Reload() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DisableButtons();
  MarkedCount = 0;
  CountStates();
  ApplyStateFilter();
  grid_->setFocus(Qt::OtherFocusReason);
  EnableButtons();
  QApplication::restoreOverrideCursor();
}

void TFormANSalesData::RefreshList() {
  if (!open_) return;
  // Drops the customer facts already held, so that changed names and numbers are read again. The
  // counts on the state buttons are not renewed here.
  facts_.clear();
  reloadGrid(visits_.recNo());
}

// ---- States, grid and position ------------------------------------------------------------------

AllVisits::State TFormANSalesData::CurrentState() const {
  const int id = states_->checkedId();
  // With no button checked the id is -1, which is read as Waiting, the state checked at the start.
  return id < 0 ? AllVisits::State::Waiting : static_cast<AllVisits::State>(id);
}

void TFormANSalesData::SetState(AllVisits::State state) {
  stateButtons_[static_cast<int>(state)]->setChecked(true);
  ApplyStateFilter();
}

void TFormANSalesData::CountStates() {
  if (open_) {
    const DbResult r = AllVisits::CountStates(visits_, &counts_);
    if (!r) xMessage(r.message);
  }
  ShowCounts();
}

void TFormANSalesData::ShowCounts() {
  // In the order of AllVisits::State, to match stateButtons_.
  const qint64 counts[] = {counts_.waiting, counts_.done, counts_.all, counts_.range};
  for (int i = 0; i < 4; ++i)
    stateButtons_[i]->setText(AllVisits::StateCaption(static_cast<AllVisits::State>(i), counts[i]));
}

void TFormANSalesData::ApplyStateFilter(bool toFirst) {
  if (!open_) return;
  const QString filter = AllVisits::FilterOf(CurrentState());
  // Noted before the query changes, since setting or clearing it may move the dataset.
  const quint32 at = visits_.recNo();
  DbResult r;
  if (filter.isEmpty())
    visits_.clearQuery();
  else
    r = visits_.setQuery(filter);
  if (!r) xMessage(r.message);
  if (toFirst) visits_.first();
  // Without toFirst the list stays on the same visit if it passes the new filter; otherwise
  // SelectRecord falls back to the first row.
  reloadGrid(toFirst ? visits_.recNo() : at);
}

void TFormANSalesData::reloadGrid(quint32 recno) {
  // The marked column follows the dataset's order, which may have changed since the last load.
  model_->setMarkedField(visits_.isOpen() ? visits_.orderName() : QString());
  model_->setDataset(open_ ? &visits_ : nullptr);
  SelectRecord(recno);
}

void TFormANSalesData::SelectRecord(quint32 recno) {
  if (model_->rowCount() == 0) {
    ShowPosition();
    return;
  }
  int row = recno ? model_->rowOf(recno) : -1;
  if (row < 0) row = 0;
  const QModelIndex current = grid_->currentIndex();
  // Keeps the user's column, so that a reload or a navigator step does not scroll the grid
  // sideways to the first one.
  const int column = current.isValid() ? current.column() : 0;
  grid_->setCurrentIndex(model_->index(row, column));
  grid_->scrollTo(model_->index(row, column));
  // Needed even though the row signal does the same, because selecting the row that is already
  // current sends no signal.
  syncDataset();
  ShowPosition();
}

void TFormANSalesData::syncDataset() {
  const quint32 recno = model_->recNoAt(grid_->currentIndex().row());
  if (recno && open_ && visits_.recNo() != recno) visits_.go(recno);
}

void TFormANSalesData::ShowPosition() {
  // The visits the list shows (the state chosen, never a deleted one).
  const int rows = open_ ? model_->rowCount() : 0;
  // An empty list or a dataset past its end gives -1, meaning no current row.
  position_->setText(xGridCounter(rows > 0 && !visits_.eof() ? model_->rowOf(visits_.recNo()) : -1, rows));
}

void TFormANSalesData::EnableButtons() {
  // Everything is switched on first and the rights then take back what the user may not use, so
  // the order of these lines matters.
  for (QPushButton* b : buttons_) b->setEnabled(true);
  print_->setEnabled(xCanPrint());
  report_->setEnabled(xCanPrint());
  setup_->setEnabled(xIsAdmin());
  for (QToolButton* b : navigator_) b->setEnabled(true);
  seek_->setEnabled(true);
  seekNext_->setEnabled(true);
}

// The state and recount buttons stay enabled; with closed tables CountStates only renews the
// captions and ApplyStateFilter returns at once.
void TFormANSalesData::DisableButtons() {
  for (QPushButton* b : buttons_) b->setEnabled(false);
  for (QToolButton* b : navigator_) b->setEnabled(false);
  seek_->setEnabled(false);
  seekNext_->setEnabled(false);
}

QString TFormANSalesData::calculated(const QString& field, const Dataset& record) {
  // An empty token must count as no mark at all, since every visit with a blank ANS99 would
  // otherwise equal it and show as selected. This field is answered before the customer lookup,
  // which it does not need.
  if (field == QLatin1String("ANS99_N"))
    return !MarkToken.isEmpty() && record.text(QStringLiteral("ANS99")).trimmed() == MarkToken ? QStringLiteral("선택")
                                                                                                : QString();
  const AllVisits::VisitCustomer c = facts_.of(record.raw(QStringLiteral("ANS01")));
  if (field == QLatin1String("ANS01_SLM01")) return c.name;
  if (field == QLatin1String("ANS01_SLM12")) return c.mobile;
  if (field == QLatin1String("ANS01_SLM49")) return c.consent;
  if (field == QLatin1String("ANS01_SLM49_N")) return AllVisits::ConsentMark(c.consent);
  return QString();
}

bool TFormANSalesData::eventFilter(QObject* watched, QEvent* event) {
  // Space toggles the mark of the current visit and is consumed here, so that the grid does not
  // also act on it.
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    ToggleMark();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
