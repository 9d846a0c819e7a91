/*
 * Shows and edits the ledger of one owner, given by OwnerNo, OwnerKind and OwnerName, with two
 * lists on further tabs. book_ holds the open table, and the grid, the navigator and the entry
 * fields follow its current record. The title of the entry group is the state: NewEntry and
 * EditEntry set it and unlock the fields, while SaveEntry and CancelEntry lead back to browsing.
 * filling_ keeps signals quiet while code fills the grid or fields. The first show opens the book,
 * and Finish closes it and stores the settings.
 */
#include "companies/ledger/TFormSLLstMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "companies/ledger/TFormSLLstSet.h"
#include "companies/ledger/TFormSLScope01.h"
#include "companies/ledger/logic/LedgerLists.h"
#include "companies/ledger/logic/LedgerPrint.h"
#include "library/dates/Dates.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/SheetFileFilter.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/FrozenColumnTable.h"
#include "library/ui/GridLayout.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {

// These three captions are also the state values: StateCaption() reads the group title back and
// the handlers compare it with them, so they must differ from one another.
const QString kBrowse = QStringLiteral("자료조회");
const QString kNew = QStringLiteral("신규입력");
const QString kChange = QStringLiteral("자료수정");
const QString kGridKey = QStringLiteral("SLLstMain");
const QString kSection = QStringLiteral("LSTMAIN");
const QColor kGrey(235, 235, 235);
const QString kMoneyFormat = QStringLiteral("9,999,999,999,999");

// SLLST02 and SLLST09 each appear twice, near both ends of the wide row, so a field name does not
// identify a single column here. Column 0 is the one BuildDataTab paints yellow.
QList<DatasetGridModel::Column> GridColumns() {
  return {{QStringLiteral("SLLST02"), QStringLiteral("적요일자"), 90, QLatin1Char('L')},
          {QStringLiteral("SLLST03"), QStringLiteral("거래내용"), 200, QLatin1Char('L')},
          {QStringLiteral("SLLST09"), QStringLiteral("비고사항"), 160, QLatin1Char('L')},
          {QStringLiteral("SLLST10"), QStringLiteral("거래단가"), 90, QLatin1Char('R')},
          {QStringLiteral("SLLST12"), QStringLiteral("부가세"), 80, QLatin1Char('R')},
          {QStringLiteral("SLLST11"), QStringLiteral("수량"), 60, QLatin1Char('R')},
          {QStringLiteral("SLLST04"), QStringLiteral("거래금액"), 120, QLatin1Char('R')},
          {QStringLiteral("SLLST06"), QStringLiteral("입금금액"), 120, QLatin1Char('R')},
          {QStringLiteral("SLLST05"), QStringLiteral("미수금액"), 120, QLatin1Char('R')},
          {QStringLiteral("SLLST07"), QStringLiteral("미수잔액"), 130, QLatin1Char('R')},
          {QStringLiteral("SLLST09"), QStringLiteral("비고사항"), 160, QLatin1Char('L')},
          {QStringLiteral("SLLST02"), QStringLiteral("적요일자"), 90, QLatin1Char('L')},
          {QStringLiteral("SLLST08"), QStringLiteral("적요시간"), 60, QLatin1Char('L')}};
}

TxEdit* Edit(QWidget* parent, const char* name, int maxBytes, const QString& format = QString()) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QLatin1String(name));
  if (!format.isEmpty()) e->setTextFormat(format);
  // A maxBytes of 0 sets no limit; the callers pass it together with a format, which then governs
  // the input.
  if (maxBytes > 0) e->setMaxLength(maxBytes);
  e->setKeyEnter(true);
  return e;
}

QString Number(qint64 value) { return QString::number(value); }

// A missing setting counts as "Y", so the boxes start ticked until Finish has stored an "N". Any
// other text means not ticked.
bool Ticked(const QString& key) { return xReadString(kSection, key, QStringLiteral("Y")) == QLatin1String("Y"); }

}  // namespace

TFormSLLstMain::TFormSLLstMain(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLLstMain"));
  setWindowTitle(QStringLiteral(" 거래내역"));
  setFont(UiFonts::Fixed(10));
  // Has to come first: the keeper needs grid_, and EnterBrowseState touches nearly every widget
  // made here.
  BuildLayout();
  auto* keeper = WindowStateKeeper::Install(this, QStringLiteral("LstMain"), 140, 130);
  keeper->addGrid(grid_, kGridKey);
  resize(1180, 760);
  EnterBrowseState();
  // Kept in a member so that it can be replaced. The file dialog does not ask about overwriting,
  // because SaveListToExcel may still add an extension and asks about the final name itself.
  chooseSaveFile = [this](const QString& proposed) {
    return QFileDialog::getSaveFileName(this, windowTitle(), proposed, xSheetSaveFilter(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  };
}

TFormSLLstMain::~TFormSLLstMain() = default;

// ---- Layout --------------------------------------------------------------------------------

void TFormSLLstMain::BuildLayout() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // The order of the tabs is fixed by their use elsewhere: page 0 is the entry page, and page n
  // shows list n - 1.
  pages_->addTab(BuildDataTab(), QStringLiteral(" 자료관리 "));
  pages_->addTab(BuildListTab(0), QStringLiteral(" 업체별 미수잔액 "));
  pages_->addTab(BuildListTab(1), QStringLiteral(" 기간별 거래내역 "));
  // The lists are read afresh at each switch to their tab, so they include entries saved meanwhile
  // on the data tab.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1) FillReceivablesGrid();
    if (page == 2) FillPeriodGrid();
  });
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(pages_);

  // Keys: the data tab's buttons by their captions, the list tabs' own.
  const Qt::Key keys[] = {Qt::Key_F2, Qt::Key_F3, Qt::Key_F7, Qt::Key_F9, Qt::Key_F12};
  // Keys and buttons are paired by position, F2 with add_ up to F12 with save_. A new pair needs a
  // place in both arrays and a higher loop limit.
  QPushButton* const bound[] = {add_, change_, recompute_, print_, save_};
  for (int i = 0; i < 5; ++i) xBindKey(this, QKeySequence(keys[i]), bound[i]);
  auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
  connect(f4, &QShortcut::activated, this, [this] {
    switch (pages_->currentIndex()) {
      case 0:
        // The shortcut belongs to the window and not to the button, so the button's state is
        // tested here; during an entry or without the delete right F4 does nothing.
        if (delete_->isEnabled()) delete_->click();
        break;
      case 1: FillReceivablesGrid(); break;
      default: FillPeriodGrid(); break;
    }
  });
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(f5, &QShortcut::activated, this, [this] {
    // Page 1 is list 0 and page 2 is list 1; on the data tab F5 does nothing.
    if (pages_->currentIndex() > 0) SaveListToExcel(pages_->currentIndex() - 1);
  });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    // On the data tab cancel_ is enabled only during an entry and exit_ only while browsing, so
    // the first Esc drops the entry and the next one closes the window.
    if (pages_->currentIndex() == 0 && cancel_->isEnabled()) {
      cancel_->click();
    } else if (pages_->currentIndex() > 0 || exit_->isEnabled()) {
      accept();
    }
  });
}

QWidget* TFormSLLstMain::BuildDataTab() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TabSheet1"));

  name_ = new QLabel(page);
  name_->setObjectName(QStringLiteral("LabelName"));
  QFont big = font();
  big.setPointSize(14);
  big.setBold(true);
  name_->setFont(big);
  count_ = new QLabel(page);
  count_->setObjectName(QStringLiteral("LabelRec"));

  // The model is tied to the book's table before that table is opened; rows appear with the Reload
  // in showEvent.
  model_ = new DatasetGridModel(book_.table(), GridColumns(), this);
  grid_ = xRecordGrid(page, model_);
  model_->ApplyWidths(grid_);
  model_->SetColumnBackground(0, QColor(Qt::yellow));
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->setMinimumHeight(240);
  // Uses the grid's selection model, so the connection has to follow xRecordGrid, which is given
  // the model.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { OnRowChanged(); });
  connect(grid_, &QTableView::customContextMenuRequested, this, &TFormSLLstMain::ShowGridMenu);

  auto* navigation = new QHBoxLayout;
  navigator_ = xAddNavigator(page, navigation, true, [this](int how) { Navigate(how); });
  navigation->addWidget(count_);
  navigation->addStretch();

  add_ = xActionButton(page, QStringLiteral("SpeedButtonAdd"), QStringLiteral("신규입력[F2]"), [this] { NewEntry(); });
  change_ = xActionButton(page, QStringLiteral("SpeedButtonRep"), QStringLiteral("자료수정[F3]"), [this] { EditEntry(); });
  delete_ = xActionButton(page, QStringLiteral("SpeedButtonDel"), QStringLiteral("자료삭제[F4]"),
                          [this] { DeleteEntry(); });
  recompute_ = xActionButton(page, QStringLiteral("SpeedButtonVie"), QStringLiteral("잔액계산[F7]"),
                             [this] { RecomputeBalances(); });
  print_ = xActionButton(page, QStringLiteral("SpeedButtonPrt"), QStringLiteral("보 고 서[F9]"),
                         [this] { PrintLedger(); });
  settings_ = xActionButton(page, QStringLiteral("SpeedButtonSet"), QStringLiteral("환경설정"), [this] { OpenSettings(); });
  save_ = xActionButton(page, QStringLiteral("BitBtnSaveOk"), QStringLiteral("자료저장[F12]"), [this] { SaveEntry(); });
  cancel_ = xActionButton(page, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("취소[Esc]"),
                          [this] { CancelEntry(); });
  exit_ = xActionButton(page, QStringLiteral("BitBtnExit"), QStringLiteral("완료[Esc]"), [this] { accept(); });
  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {add_, change_, delete_, recompute_, print_, settings_}) tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(exit_);

  // Entry group.
  entry_ = new QGroupBox(kBrowse, page);
  entry_->setObjectName(QStringLiteral("GroupBoxEntry"));
  date_ = Edit(entry_, "xEditLST02", 0, QStringLiteral("9999.99.99"));
  content_ = Edit(entry_, "xEditLST03", 52);
  remark_ = Edit(entry_, "xEditLST09", 52);
  unitPrice_ = Edit(entry_, "xEditLST10", 0, QStringLiteral("999,999,999"));
  vat_ = Edit(entry_, "xEditLST12", 0, QStringLiteral("99,999,999"));
  quantity_ = Edit(entry_, "xEditLST11", 0, QStringLiteral("999,999"));
  amount_ = Edit(entry_, "xEditLST04", 0, kMoneyFormat);
  received_ = Edit(entry_, "xEditLST06", 0, kMoneyFormat);
  receivable_ = Edit(entry_, "xEditLST05", 0, kMoneyFormat);
  memo_ = new QPlainTextEdit(entry_);
  memo_->setObjectName(QStringLiteral("DBMemoLST88"));
  keepDate_ = new QCheckBox(QStringLiteral("적요일자를 마지막 적요일자로 자동입력"), entry_);
  keepDate_->setObjectName(QStringLiteral("CheckBoxLST02"));
  autoVat_ = new QCheckBox(QStringLiteral("거래금액의 10%를 부가세에 자동으로 할당합니다."), entry_);
  autoVat_->setObjectName(QStringLiteral("CheckBoxLST12"));
  autoReceived_ = new QCheckBox(QStringLiteral("거래금액을 입금금액에 자동으로 할당합니다."), entry_);
  autoReceived_->setObjectName(QStringLiteral("CheckBoxLST06"));
  auto* dateLabel = new ClickLabel(QStringLiteral("*적요일자"), entry_);
  dateLabel->setObjectName(QStringLiteral("LabelLST02"));
  auto* contentLabel = new ClickLabel(QStringLiteral("*거래내용"), entry_);
  contentLabel->setObjectName(QStringLiteral("LabelLST03"));
  // Browsing disables the edits but not these labels, so the state is tested at the click; without
  // it a pick would change the fields of an entry that is only shown.
  connect(dateLabel, &ClickLabel::clicked, this, [this] {
    if (StateCaption() != kBrowse) PickDate();
  });
  connect(contentLabel, &ClickLabel::clicked, this, [this] {
    if (StateCaption() != kBrowse) PickContent();
  });
  // Leaving the unit price sets the tax and then the amount. Leaving the tax or the quantity sets
  // the amount alone, so a tax typed by hand stays until the unit price is left again or the tax
  // box is clicked.
  connect(unitPrice_, &QLineEdit::editingFinished, this, &TFormSLLstMain::UnitPriceLeft);
  connect(vat_, &QLineEdit::editingFinished, this, &TFormSLLstMain::UpdateAmount);
  connect(quantity_, &QLineEdit::editingFinished, this, &TFormSLLstMain::UpdateAmount);
  connect(autoVat_, &QCheckBox::clicked, this, &TFormSLLstMain::UnitPriceLeft);
  connect(autoReceived_, &QCheckBox::clicked, this, &TFormSLLstMain::UpdateAmount);
  // The receivable follows the amount and the received amount however the
  // user leaves the received field, and at the save, unless the user typed
  // a receivable of his own after changing them.
  for (TxEdit* e : {amount_, received_})
    connect(e, &QLineEdit::textChanged, this, [this] {
      // textChanged also reports texts set by code, so an amount computed in UpdateAmount makes
      // the receivable due as well. filling_ keeps out the values ShowEntry and NewEntry put in.
      if (!filling_ && StateCaption() != kBrowse) receivableDue_ = true;
    });
  // textEdited reports only the user's typing, so the value ReceivedEntered writes does not pass
  // for one of his own.
  connect(receivable_, &QLineEdit::textEdited, this, [this] { receivableDue_ = false; });
  connect(received_, &QLineEdit::editingFinished, this, [this] {
    if (receivableDue_) ReceivedEntered();
  });
  for (QWidget* w : {static_cast<QWidget*>(date_), static_cast<QWidget*>(content_), static_cast<QWidget*>(remark_),
                     static_cast<QWidget*>(received_)})
    w->installEventFilter(this);

  auto* fields = new QGridLayout;
  int row = 0;
  // Places a label and its edit side by side in the current row. Column 2 puts a second pair into
  // the same row, so row is advanced by the caller and not here.
  auto addRow = [&](QWidget* label, QWidget* edit, int column = 0) {
    fields->addWidget(label, row, column);
    fields->addWidget(edit, row, column + 1);
  };
  addRow(dateLabel, date_);
  ++row;
  addRow(contentLabel, content_);
  ++row;
  addRow(new QLabel(QStringLiteral(" 비고사항"), entry_), remark_);
  ++row;
  addRow(new QLabel(QStringLiteral(" 거래단가"), entry_), unitPrice_);
  addRow(new QLabel(QStringLiteral(" 거래금액"), entry_), amount_, 2);
  ++row;
  addRow(new QLabel(QStringLiteral(" 부 가 세"), entry_), vat_);
  addRow(new QLabel(QStringLiteral(" 입금금액"), entry_), received_, 2);
  ++row;
  addRow(new QLabel(QStringLiteral(" 수    량"), entry_), quantity_);
  addRow(new QLabel(QStringLiteral(" 미수금액"), entry_), receivable_, 2);
  ++row;
  auto* boxes = new QVBoxLayout;
  for (QCheckBox* b : {keepDate_, autoVat_, autoReceived_}) boxes->addWidget(b);
  auto* memoBox = new QVBoxLayout;
  memoBox->addWidget(new QLabel(QStringLiteral("참고사항"), entry_));
  memoBox->addWidget(memo_);
  auto* entryButtons = new QHBoxLayout;
  entryButtons->addStretch();
  entryButtons->addWidget(save_);
  entryButtons->addWidget(cancel_);
  memoBox->addLayout(boxes);
  memoBox->addLayout(entryButtons);
  auto* entryLayout = new QHBoxLayout(entry_);
  entryLayout->addLayout(fields);
  entryLayout->addLayout(memoBox, 1);
  QWidget* order[] = {date_, content_, remark_, unitPrice_, vat_, quantity_, amount_, received_, receivable_,
                      keepDate_, autoVat_, autoReceived_, save_};
  // Each call links two neighbours, so the loop stops one short of the end. Tab therefore runs
  // down the left fields first, then the amounts, the boxes and the save button.
  for (int i = 0; i + 1 < int(std::size(order)); ++i) setTabOrder(order[i], order[i + 1]);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(name_);
  layout->addLayout(tools);
  layout->addWidget(grid_, 1);
  layout->addLayout(navigation);
  layout->addWidget(entry_);
  return page;
}

QWidget* TFormSLLstMain::BuildListTab(int which) {
  // Only the receivables page is built when which is 0; the period page additionally gets the two
  // date edits, which showEvent and FillPeriodGrid use.
  const bool corp = which == 0;
  const QString suffix = corp ? QStringLiteral("Corp") : QStringLiteral("List");
  auto* page = new QWidget(this);
  page->setObjectName(corp ? QStringLiteral("TabSheet2") : QStringLiteral("TabSheet3"));
  auto* grid = new FrozenColumnTable(page);  // 순번 stays while the grid scrolls
  grid->setObjectName(QStringLiteral("AdvStringGrid") + suffix);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->verticalHeader()->hide();
  (corp ? receivables_ : period_) = grid;
  auto* refresh = xButton(page, QStringLiteral("AdvSmoothButtonRefresh") + suffix, QStringLiteral(" 화면갱신[F4]"));
  auto* excel = xButton(page, QStringLiteral("AdvSmoothButtonExcel") + suffix, QStringLiteral(" 엑셀로 저장[F5] "));
  auto* close = xButton(page, QStringLiteral("AdvSmoothButtonExit") + suffix, QStringLiteral(" 닫기[Esc]"));
  connect(refresh, &QPushButton::clicked, this, corp ? &TFormSLLstMain::FillReceivablesGrid : &TFormSLLstMain::FillPeriodGrid);
  connect(excel, &QPushButton::clicked, this, [this, which] { SaveListToExcel(which); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* bar = new QHBoxLayout;
  if (!corp) {
    fromDate_ = Edit(page, "xEditSDate", 0, QStringLiteral("9999.99.99"));
    toDate_ = Edit(page, "xEditEDate", 0, QStringLiteral("9999.99.99"));
    auto* pickFrom = xButton(page, QStringLiteral("SpeedButtonSDate"), QStringLiteral("부터"));
    auto* pickTo = xButton(page, QStringLiteral("SpeedButtonEDate"), QStringLiteral("까지"));
    connect(pickFrom, &QPushButton::clicked, this, [this] {
      QString d;
      if (xPickDate(d)) fromDate_->setText(d);
    });
    connect(pickTo, &QPushButton::clicked, this, [this] {
      QString d;
      if (xPickDate(d)) toDate_->setText(d);
    });
    bar->addWidget(fromDate_);
    bar->addWidget(pickFrom);
    bar->addWidget(toDate_);
    bar->addWidget(pickTo);
  }
  bar->addStretch();
  bar->addWidget(refresh);
  bar->addWidget(excel);
  bar->addWidget(close);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(bar);
  layout->addWidget(grid, 1);
  return page;
}

// ---- Showing and closing -------------------------------------------------------------------

void TFormSLLstMain::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance when the window is restored
  // after being minimised. It must not reopen the book or throw away an entry in progress, and
  // neither must another show while the book is open.
  if (event->spontaneous() || book_.isOpen()) return;
  pages_->setCurrentIndex(0);
  name_->setText(OwnerName);
  const DbResult r = book_.Open(xDataPath(), OwnerNo, OwnerKind);
  if (!r) xMessage(r.message);
  // The handlers of these boxes listen to clicked, which setChecked does not send, so loading the
  // settings computes nothing.
  keepDate_->setChecked(Ticked(QStringLiteral("LST02")));
  autoVat_->setChecked(Ticked(QStringLiteral("LST12")));
  autoReceived_->setChecked(Ticked(QStringLiteral("LST06")));
  const QDate today = Clock::Today();
  // The "01" in the format is plain text, so the period runs from the first of the month to today:
  // on the 17th, from .01 to .17.
  fromDate_->setText(today.toString(QStringLiteral("yyyy.MM.01")));
  toDate_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
  xReadGrid(kGridKey, grid_);
  Reload();
  EnterBrowseState();
}

void TFormSLLstMain::closeEvent(QCloseEvent* event) {
  // QDialog::closeEvent may itself end in done, which calls Finish again; finished_ makes the
  // second call return at once.
  Finish();
  QDialog::closeEvent(event);
}

void TFormSLLstMain::done(int result) {
  Finish();
  QDialog::done(result);
}

void TFormSLLstMain::Finish() {
  if (finished_) return;
  finished_ = true;
  if (book_.isOpen()) {
    // The column layout is stored first; the model is reloaded after Close so that the grid keeps
    // no rows of a table that is no longer open.
    xWriteGrid(kGridKey, grid_);
    book_.Close();
    model_->Reload();
  }
  // The boxes are stored even when the book could not be opened.
  const auto yesNo = [](QCheckBox* b) { return b->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); };
  xWriteString(kSection, QStringLiteral("LST02"), yesNo(keepDate_));
  xWriteString(kSection, QStringLiteral("LST12"), yesNo(autoVat_));
  xWriteString(kSection, QStringLiteral("LST06"), yesNo(autoReceived_));
}

// ---- Grid and entry ----------------------------------------------------------------------------

void TFormSLLstMain::Reload() {
  // Renewing the rows can change the grid's current row, and OnRowChanged would then move the
  // table. With filling_ set the table keeps its record, and SelectCurrent brings the grid back to
  // it.
  filling_ = true;
  model_->Reload();
  filling_ = false;
  SelectCurrent();
}

void TFormSLLstMain::SelectCurrent() {
  filling_ = true;
  Dataset& t = book_.table();
  // Row -1 covers a closed table, the end of the table and a record the model does not contain;
  // the selection is then cleared.
  const int row = t.isOpen() && !t.eof() ? model_->RowOf(t.recNo()) : -1;
  if (row >= 0) {
    grid_->setCurrentIndex(model_->index(row, 0));
    grid_->scrollTo(model_->index(row, 0));
  } else {
    grid_->clearSelection();
  }
  // filling_ is a plain flag and not a counter: ShowEntry sets and clears it itself, so it is
  // finished with here before that call.
  filling_ = false;
  // Only while browsing, so that a reload does not overwrite what the user is typing.
  if (StateCaption() == kBrowse) ShowEntry();
}

void TFormSLLstMain::OnRowChanged() {
  if (filling_) return;
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  // Record number 0 means the row stands for no record, and the table then stays where it is.
  if (recno != 0 && book_.isOpen()) book_.table().go(recno);
  if (StateCaption() == kBrowse) ShowEntry();
}

void TFormSLLstMain::Navigate(int how) {
  Dataset& t = book_.table();
  if (!t.isOpen()) return;
  switch (how) {
    case 0: t.first(); break;
    // Stepping back from the first entry leaves the table before its beginning; first() brings it
    // back to a record. The step forward below does the same with last().
    case 1: t.prior(); if (t.bof()) t.first(); break;
    case 2:
      t.next();
      if (t.eof()) t.last();
      break;
    case 3: t.last(); break;
    default: Reload(); return;
  }
  // The table has moved already and the grid follows it; filling_ inside SelectCurrent stops the
  // grid from moving the table in turn.
  SelectCurrent();
}

void TFormSLLstMain::ShowEntry() {
  // Without the flag, setting the amount and the received amount would mark the receivable as due.
  filling_ = true;
  count_->setText(QStringLiteral("%1 건").arg(model_->rowCount()));
  Dataset& t = book_.table();
  // With no entry to show, the fields are emptied, so nothing of an entry shown earlier, such as a
  // deleted one, remains on screen.
  if (!t.isOpen() || t.eof() || t.recNo() == 0 || model_->rowCount() == 0) {
    for (TxEdit* e : {date_, content_, remark_, unitPrice_, vat_, quantity_, amount_, received_, receivable_})
      e->setText(QString());
    memo_->setPlainText(QString());
    filling_ = false;
    return;
  }
  const Ledger::Entry e = Ledger::ReadEntry(t);
  date_->setText(e.date);
  content_->setText(e.content);
  remark_->setText(e.remark);
  unitPrice_->setText(Number(e.unitPrice));
  vat_->setText(Number(e.vat));
  quantity_->setText(Number(e.quantity));
  amount_->setText(Number(e.amount));
  received_->setText(Number(e.received));
  receivable_->setText(Number(e.receivable));
  memo_->setPlainText(e.memo);
  filling_ = false;
}

// ---- States ------------------------------------------------------------------------------------

QString TFormSLLstMain::StateCaption() const { return entry_->title(); }

void TFormSLLstMain::EnterBrowseState() {
  // The title comes first because disabling a field that has the focus can send editingFinished;
  // the handlers then already find the browse state and leave the amounts alone.
  entry_->setTitle(kBrowse);
  receivableDue_ = false;
  grid_->setEnabled(true);
  for (QToolButton* b : navigator_) b->setEnabled(true);
  // The rights are asked for again at each return to browsing. Recomputing and leaving need no
  // right.
  add_->setEnabled(xCanAdd());
  change_->setEnabled(xCanChange());
  delete_->setEnabled(xCanDelete());
  print_->setEnabled(xCanPrint());
  settings_->setEnabled(xIsAdmin());
  recompute_->setEnabled(true);
  exit_->setEnabled(true);
  for (TxEdit* e : {date_, content_, remark_, unitPrice_, vat_, quantity_, amount_, received_, receivable_}) {
    e->setColor(kGrey);
    e->setEnabled(false);
  }
  for (QCheckBox* b : {keepDate_, autoVat_, autoReceived_}) b->setEnabled(false);
  memo_->setReadOnly(true);
  memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: blue; }"));
  save_->setEnabled(false);
  cancel_->setEnabled(false);
}

void TFormSLLstMain::EnterEntryState() {
  // An entry opened for change keeps its stored receivable until the amount or the received amount
  // changes.
  receivableDue_ = false;
  grid_->setEnabled(false);
  for (QToolButton* b : navigator_) b->setEnabled(false);
  // Everything that could move, reload or leave the table on this page is locked until the entry
  // is saved or cancelled. The title is not set here; NewEntry and EditEntry set it beforehand.
  for (QPushButton* b : {add_, change_, delete_, recompute_, print_, settings_, exit_}) b->setEnabled(false);
  for (TxEdit* e : {date_, content_, remark_, unitPrice_, vat_, quantity_, amount_, received_, receivable_}) {
    e->setColor(TxEdit::DefaultColor());
    e->setEnabled(true);
  }
  for (QCheckBox* b : {keepDate_, autoVat_, autoReceived_}) b->setEnabled(true);
  memo_->setReadOnly(false);
  memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #0000FF; color: white; }"));
  save_->setEnabled(true);
  cancel_->setEnabled(true);
  date_->setFocus();
  date_->selectAll();
}

void TFormSLLstMain::NewEntry() {
  if (!book_.isOpen()) return;
  const QString shown = date_->text();
  entry_->setTitle(kNew);
  // Emptying the amounts must not count as a change by the user, or the receivable would be due at
  // once.
  filling_ = true;
  for (TxEdit* e : {content_, remark_, unitPrice_, vat_, quantity_, amount_, received_, receivable_})
    e->setText(QString());
  memo_->setPlainText(QString());
  // The date of the entry shown stays when the box asks for it (and it is
  // a date); otherwise today.
  const bool keep = keepDate_->isChecked() && !xIsEmpty(shown) && shown >= QStringLiteral("0000.00.00");
  // The dates are compared as text. A blank sorts before "0", so a mask still filled with blanks
  // falls below "0000.00.00" and gives way to today's date.
  date_->setText(keep ? shown : Clock::Today().toString(QStringLiteral("yyyy.MM.dd")));
  filling_ = false;
  EnterEntryState();
}

void TFormSLLstMain::EditEntry() {
  Dataset& t = book_.table();
  if (!t.isOpen() || t.eof() || model_->rowCount() == 0) return;
  // The entry as stored now: the save keeps what other PCs save meanwhile
  // in the fields this PC leaves alone.
  t.refresh();
  // read_ is the state the user starts from, and SaveEntry hands it to the book for the merge. It
  // has to match what the fields show, hence the order: refresh, read, then ShowEntry.
  read_.read(t);
  entry_->setTitle(kChange);
  ShowEntry();
  EnterEntryState();
}

void TFormSLLstMain::CancelEntry() {
  // Neither starting an entry nor typing moves the table, so after the return to browsing
  // ShowEntry brings back the entry that was current before.
  EnterBrowseState();
  ShowEntry();
}

bool TFormSLLstMain::SaveEntry() {
  const QString state = StateCaption();
  if (state == kBrowse) return false;
  // F12 works while the cursor is still in the received field, which has then not been left; the
  // receivable is brought up to date here before the form is read.
  if (receivableDue_) ReceivedEntered();
  Ledger::EntryForm form;
  form.date = date_->storedText();
  form.content = content_->text();
  form.remark = remark_->text();
  form.unitPrice = unitPrice_->text();
  form.vat = vat_->text();
  form.quantity = quantity_->text();
  form.amount = amount_->text();
  form.received = received_->text();
  form.receivable = receivable_->text();
  // Pairs of CR and LF are first reduced to LF, then each LF becomes a pair. Doing only the second
  // step would turn an existing pair into CR CR LF.
  form.memo = memo_->toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(
      QLatin1Char('\n'), QStringLiteral("\r\n"));
  QString bad;
  bool written = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A new entry has no earlier state and passes a null pointer. For a change, read_ lets the book
  // tell this user's edits from those saved elsewhere, and xAskMergeSide is handed over for the
  // question which side to keep.
  const DbResult r = book_.Save(form, state == kNew, &bad, &written, state == kNew ? nullptr : &read_, xAskMergeSide);
  QApplication::restoreOverrideCursor();
  if (!r) {
    xMessage(r.message);
    // A failure can also come after the entry was written. Then the message is shown, but the
    // entry is closed and the grid reloaded as after a success; keeping a new entry open would
    // invite saving it twice.
    if (!written) {
      // Nothing was written: the entry stays, a refused field gets the focus.
      const QHash<QString, TxEdit*> edits{{"SLLST02", date_},      {"SLLST03", content_},  {"SLLST09", remark_},
                                          {"SLLST10", unitPrice_}, {"SLLST12", vat_},      {"SLLST11", quantity_},
                                          {"SLLST04", amount_},    {"SLLST06", received_}, {"SLLST05", receivable_}};
      // A field name that is not in the table, or none, gives a null pointer, and the focus stays
      // where it is.
      if (TxEdit* e = edits.value(bad)) {
        e->setFocus();
        e->selectAll();
      }
      return false;
    }
  }
  // Browsing has to be set before the reload, because SelectCurrent shows the current entry only
  // in that state.
  EnterBrowseState();
  Reload();
  // This is false too when the entry was written but a later step failed.
  return r.ok;
}

void TFormSLLstMain::DeleteEntry() {
  Dataset& t = book_.table();
  if (!t.isOpen() || model_->rowCount() == 0 || t.eof()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(t.text(QStringLiteral("SLLST02")) + QStringLiteral(" ") + t.text(QStringLiteral("SLLST03")).trimmed() +
                  QStringLiteral("\r\r") + QStringLiteral(" 확실히 삭제하겠습니까 ?")))
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DbResult r = book_.DeleteCurrent();
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
  // Reloads after a failure as well, so that the grid shows what the table really holds.
  Reload();
}

void TFormSLLstMain::RecomputeBalances() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The user cannot move to another row while the book works on the table behind this grid.
  grid_->setEnabled(false);
  const DbResult r = book_.RecomputeAll();
  grid_->setEnabled(true);
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
  Reload();
}

// ---- Entry aids --------------------------------------------------------------------------------

void TFormSLLstMain::PickDate() {
  QString d;
  if (xPickDate(d)) date_->setText(d);
}

void TFormSLLstMain::PickContent() {
  TxTable table;
  if (table.Execute(QStringLiteral("SLLST03"), this)) content_->setText(table.Value);
}

void TFormSLLstMain::UnitPriceLeft() {
  // Filling the fields and leaving them while browsing must not compute anything.
  if (filling_ || StateCaption() == kBrowse) return;
  if (autoVat_->isChecked()) {
    bool ok = false;
    const qint64 price = xToInt64(xDigitsOnly(unitPrice_->text(), true), &ok);
    // The tax is taken from the price of one unit, not from the total, and replaces a tax typed
    // before.
    vat_->setText(Number(Ledger::Vat(price)));
  }
  UpdateAmount();
}

void TFormSLLstMain::UpdateAmount() {
  if (filling_ || StateCaption() == kBrowse) return;
  const qint64 price = xToInt64(unitPrice_->text()), vat = xToInt64(vat_->text());
  const qint64 quantity = xToInt64(quantity_->text());
  qint64 amount = 0;
  // When the result would have too many digits, the amount and the received amount keep their
  // former values and the cursor goes to the quantity.
  if (!Ledger::Amount(quantity, price, vat, &amount)) {
    xMessage(QStringLiteral("거래금액이 %1자리를 넘습니다.\r\r수량과 거래단가를 확인하십시오.").arg(Ledger::kAmountDigits));
    quantity_->setFocus();
    return;
  }
  amount_->setText(Number(amount));
  // With the box ticked the whole amount counts as received: an amount of 110,000 sets received to
  // 110,000, and the receivable then comes to 0.
  if (autoReceived_->isChecked()) received_->setText(Number(amount));
}

void TFormSLLstMain::ReceivedEntered() {
  // Cleared first, so that leaving the field after Enter does not compute a second time.
  receivableDue_ = false;
  const qint64 amount = xToInt64(xDigitsOnly(amount_->text(), true));
  // Without an amount the receivable is left empty and not set to minus the received sum. With an
  // amount of 110,000 and 50,000 received it becomes 60,000; with 120,000 received, -10,000.
  if (amount == 0) {
    receivable_->setText(QString());
    return;
  }
  const qint64 received = xToInt64(xDigitsOnly(received_->text(), true));
  receivable_->setText(Number(amount - received));
}

bool TFormSLLstMain::eventFilter(QObject* watched, QEvent* event) {
  if (xIsEnterPress(event) && StateCaption() != kBrowse) {
    // Enter in an empty date opens the date picker. Returning true swallows the key, so the cursor
    // stays in the field and the user sees the date picked.
    if (watched == date_ && xIsEmpty(date_->text())) {
      PickDate();
      return true;
    }
    // The remark field asks about the content too: as long as the content is empty, Enter in
    // either field opens the content table.
    if ((watched == content_ || watched == remark_) && xIsEmpty(content_->text())) {
      PickContent();
      return true;
    }
    // The receivable is computed before the key goes on, and here even when receivableDue_ is not
    // set. The event is not swallowed, so Enter keeps its usual effect.
    if (watched == received_) ReceivedEntered();
  }
  return QDialog::eventFilter(watched, event);
}

void TFormSLLstMain::ShowGridMenu(const QPoint& at) { TFormFontChange::ShowGridMenu(this, grid_, kGridKey, at); }

// ---- Prints ------------------------------------------------------------------------------------

void TFormSLLstMain::PrintLedger() {
  if (!book_.isOpen()) return;
  TFormSLScope01 scope(this);
  scope.exec();
  LedgerPrint::Scope s;
  s.kind = scope.ScopeKind;
  // The choice is read from ScopeKind and not from the dialog's result; 0 means there is nothing
  // to print.
  if (s.kind == 0) return;
  s.from = scope.FromDate;
  s.to = scope.ToDate;
  s.content = scope.Content;
  s.remark = scope.Remark;
  Dataset& t = book_.table();
  // The report runs on the same table the grid shows, so the record is noted before the query
  // narrows and moves it.
  const quint32 here = t.recNo();
  grid_->setEnabled(false);
  const DbResult r = t.setQuery(LedgerPrint::Filter(book_.ownerKey(), s));
  if (!r) {
    xMessage(r.message);
  } else {
    // The report only borrows the table and is gone at the end of this block, before the query is
    // cleared.
    TSLPrtR0 report;
    report.Table = &t;
    report.RangeOption = true;
    report.Execute(LedgerPrint::Title(OwnerName, s));
  }
  // Cleared after a refused query as well; otherwise the grid could go on showing only the printed
  // part of the ledger.
  t.clearQuery();
  if (here != 0) t.go(here);
  grid_->setEnabled(true);
  Reload();
}

void TFormSLLstMain::OpenSettings() {
  TFormSLLstSet set(this);
  set.exec();
}

// ---- List tabs ---------------------------------------------------------------------------------

void TFormSLLstMain::FillGrid(QTableWidget* grid, const QStringList& headings, const SheetRows& rows) {
  // The kind of list is told by the grid itself: a grid other than receivables_ gets the amount
  // columns of the period list.
  const QList<int> right = LedgerLists::AmountColumns(grid == receivables_ ? LedgerLists::ListKind::kReceivables
                                                                           : LedgerLists::ListKind::kPeriod);
  grid->clear();
  grid->setColumnCount(headings.size());
  grid->setHorizontalHeaderLabels(headings);
  grid->setRowCount(rows.size());
  for (int r = 0; r < rows.size(); ++r) {
    // Bounded by the row and by the headings: cells beyond the last heading are dropped, and a
    // short row leaves its remaining cells without an item.
    for (int c = 0; c < rows[r].size() && c < headings.size(); ++c) {
      auto* item = new QTableWidgetItem(rows[r][c]);
      if (right.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table widget takes ownership of the item, so nothing here deletes it.
      grid->setItem(r, c, item);
    }
  }
  grid->resizeColumnsToContents();
  for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnWidth(c, grid->columnWidth(c) + 4);
  if (!rows.isEmpty()) {
    // Stands on the last row, which also scrolls it into view. Column 1 is used because column 0
    // is the frozen one.
    grid->setCurrentCell(rows.size() - 1, 1);
    grid->setFocus();
  }
}

void TFormSLLstMain::FillReceivablesGrid() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Only the kind of owner is passed, not OwnerNo, so the list is not limited to the owner shown
  // on the data tab. The rows stay in receivableRows_ for the export.
  const DbResult r = LedgerLists::Receivables(xDataPath(), OwnerKind, &receivableRows_);
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
  FillGrid(receivables_, LedgerLists::ReceivableHeadings(), receivableRows_);
}

void TFormSLLstMain::FillPeriodGrid() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Takes the two dates as they stand in the edits and names no owner. After a failure the message
  // is followed by whatever rows periodRows_ then holds.
  const DbResult r = LedgerLists::Period(xDataPath(), fromDate_->text(), toDate_->text(), &periodRows_);
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
  FillGrid(period_, LedgerLists::PeriodHeadings(), periodRows_);
}

void TFormSLLstMain::SaveListToExcel(int which) {
  const auto kind = which == 0 ? LedgerLists::ListKind::kReceivables : LedgerLists::ListKind::kPeriod;
  const QString proposed = LedgerLists::ExportPath(kind, Clock::Now());
  // Creates the proposed folder beforehand, so that the file dialog can open in it.
  QDir().mkpath(QFileInfo(proposed).absolutePath());
  QString path = chooseSaveFile(proposed);
  if (path.isEmpty()) return;
  // The extension is added before the test for an existing file, so the question concerns the file
  // really written: "list" becomes "list.xlsx", while "list.xls" stays as typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xlsx");
  if (QFileInfo::exists(path) &&
      !xMessageYN(QStringLiteral("파일 %1 이미 존재합니다. 덮어쓰시겠습니까  ?").arg(QDir::toNativeSeparators(path))))
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Exports the rows last read into the tab, not a fresh reading; dates changed since then take
  // effect only after a refresh.
  const SheetOutcome out = LedgerLists::Export(kind, path, which == 0 ? receivableRows_ : periodRows_);
  QApplication::restoreOverrideCursor();
  if (!out.ok) {
    xMessage(out.message);
    return;
  }
  if (xMessageYN(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + QDir::toNativeSeparators(path) +
                 QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?")))
    xShellOpen(path);
}
