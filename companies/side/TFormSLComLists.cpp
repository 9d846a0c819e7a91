/*
 * Shows the value list of one detail in two dialogs: a picker that leaves the chosen text in
 * Value, and an editor that adds, changes and deletes values. Both take FieldName and FieldLabel
 * before their first show and then open the list once through AttachList, with data_ owning the
 * list and model_ presenting it to the grid. The editor switches between Browse and Entry, and the
 * enabled state of save_ is the one mark of an entry in progress that the other methods test. Its
 * changes to the list run inside model_->change so that the grid follows them. The picker can open
 * the editor on the same list and reloads its own model afterwards.
 */
#include "companies/side/TFormSLComLists.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "companies/side/logic/CorpDetails.h"
#include "companies/side/logic/EntryFit.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/EnterKey.h"
#include "library/ui/Message.h"
#include "library/ui/PickListData.h"
#include "library/ui/PickListModel.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

const QColor kGrey(235, 235, 235);

// Editing in the cells is off, which leaves the double click free for choosing or changing a row.
// With single-row selection, the current index is enough to tell which value is meant.
QTableView* ListGrid(QWidget* parent) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(QStringLiteral("DBGrid1"));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(22);
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

// A row outside the list is ignored and the current row stays, so callers may pass the -1 that
// comes from an empty list, or an index that a deletion has put past the end.
void Select(QTableView* grid, PickListModel* model, int row) {
  if (!model || row < 0 || row >= model->rowCount()) return;
  grid->setCurrentIndex(model->index(row, 1));
  grid->scrollTo(model->index(row, 1));
}

// Opens the list `field` for `window` and shows it in `grid` under the
// window's caption + " - " + label; null when the list cannot be opened
// (the window then says so and closes).
PickListModel* AttachList(ModalDialog* window, QTableView* grid, const QString& field, const QString& caption,
                          const QString& label, std::unique_ptr<PickListData>* data) {
  QString error;
  *data = OpenDetailList(field, &error);
  if (!*data) {
    // The list is opened from showEvent, so the message is put off until the event loop runs.
    // `error` is copied because this function has returned by then, and `window` as context drops
    // the call if the dialog is destroyed first.
    QTimer::singleShot(0, window, [window, error] {
      xMessage(error);
      window->done(ModalResult::Cancel);
    });
    return nullptr;
  }
  // The model gets a bare pointer while the dialog's data_ keeps ownership, so the list must not
  // be released while the grid still uses the model.
  auto* model = new PickListModel(data->get(), window);
  grid->setModel(model);
  grid->setColumnWidth(0, 48);
  window->setWindowTitle(caption + QStringLiteral(" - ") + label);
  return model;
}

}  // namespace

// Picker and editor both open their list here, so the table, the column and the limit on the
// number of values are the same for both.
std::unique_ptr<PickListData> OpenDetailList(const QString& field, QString* error) {
  return PickListData::Open(xDataPath(), {field}, error, OpenSLCOMTTable, QStringLiteral("테이블 파일(SLCOMT.DBF)"),
                            CorpDetails::kMaxListValues);
}

// ---- Picker -------------------------------------------------------------------------------------------

TFormSLComMenu::TFormSLComMenu(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLComMenu"));
  setWindowTitle(QStringLiteral(" 테이블선택"));
  setFont(UiFonts::Fixed(10));
  setFixedSize(320, 460);  // its designed size, not a sizeable window's kept size
  grid_ = ListGrid(this);
  // The filter catches Enter before the grid handles the key.
  grid_->installEventFilter(this);
  connect(grid_, &QTableView::doubleClicked, this, &TFormSLComMenu::Choose);
  auto* table = xButton(this, QStringLiteral("SpeedButtonTable"), QStringLiteral("테이블관리"));
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("선택[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  // Opening the editor from here takes the change right; inside it, adding and deleting are
  // checked against rights of their own.
  table->setEnabled(xCanChange());
  connect(table, &QPushButton::clicked, this, &TFormSLComMenu::OpenTable);
  connect(ok, &QPushButton::clicked, this, &TFormSLComMenu::Choose);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(table);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(buttons);
  WindowStateKeeper::Install(this, QStringLiteral("SLComMenu"), 180, 320);
}

// data_ goes with the members, before the base class deletes the grid and the model as child
// objects. Detaching the grid first keeps it from asking a model whose list is already gone.
TFormSLComMenu::~TFormSLComMenu() { grid_->setModel(nullptr); }

// opened_ is set before the attempt, so a list that failed to open is not tried again at the next
// show event.
void TFormSLComMenu::Open() {
  if (opened_) return;
  opened_ = true;
  model_ = AttachList(this, grid_, FieldName, QStringLiteral(" 테이블선택"), FieldLabel, &data_);
  if (!model_) return;
  // The first value is made current at once, so Enter or F12 works without moving in the grid.
  Select(grid_, model_, 0);
}

void TFormSLComMenu::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  Open();
  grid_->setFocus(Qt::OtherFocusReason);
}

int TFormSLComMenu::RowCount() const { return model_ ? model_->rowCount() : 0; }

void TFormSLComMenu::SetCurrentRow(int row) { Select(grid_, model_, row); }

// Double click, button and Enter all end here. Without a current row, as in an empty list, nothing
// happens and the dialog stays open. Value is set before done() because the caller reads it once
// exec() returns.
void TFormSLComMenu::Choose() {
  if (!data_ || !grid_->currentIndex().isValid()) return;
  Value = data_->entry(grid_->currentIndex().row()).trimmed();
  done(ModalResult::Ok);
}

// The editor's result is not looked at, since its changes are written as they are made and not
// when it closes.
void TFormSLComMenu::OpenTable() {
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
  TFormSLComTable table(this);
  table.FieldName = FieldName;
  table.FieldLabel = FieldLabel;
  table.exec();
  if (model_) {
    model_->reload();
    // The old row is kept where possible. If row 4 was current and three values remain, min(4, 2)
    // selects row 2; an empty list gives -1, which Select ignores.
    Select(grid_, model_, std::min(row, model_->rowCount() - 1));
  }
}

bool TFormSLComMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && xIsEnterPress(event)) {
    Choose();
    // Returning true stops the key here, so neither the grid nor the base class acts on the same
    // Enter again.
    return true;
  }
  return ModalDialog::eventFilter(watched, event);
}

// ---- List editor --------------------------------------------------------------------------------------

TFormSLComTable::TFormSLComTable(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLComTable"));
  setWindowTitle(QStringLiteral(" 테이블관리"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFont(UiFonts::Fixed(10));
  setFixedSize(420, 480);  // its designed size, not a sizeable window's kept size
  grid_ = ListGrid(this);
  connect(grid_, &QTableView::doubleClicked, this, &TFormSLComTable::ChangeValue);
  group_ = new QGroupBox(QStringLiteral("자료조회"), this);
  group_->setObjectName(QStringLiteral("GroupBoxEntry"));
  entry_ = new TxEdit(group_);
  entry_->setObjectName(QStringLiteral("xEditValue"));
  entry_->setMaxLength(CorpDetails::kValueWidth);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("StaticTextRec"));
  auto* entryRow = new QHBoxLayout(group_);
  entryRow->addWidget(new QLabel(QStringLiteral("내 용"), group_));
  entryRow->addWidget(entry_, 1);

  add_ = xButton(this, QStringLiteral("SpeedButtonADD"), QStringLiteral("신규입력[F2]"));
  change_ = xButton(this, QStringLiteral("SpeedButtonREP"), QStringLiteral("자료수정[F3]"));
  delete_ = xButton(this, QStringLiteral("SpeedButtonDEL"), QStringLiteral("자료삭제[F4]"));
  blank_ = xButton(this, QStringLiteral("SpeedButtonSPC"), QStringLiteral("빈칸추가[F5] "));
  exit_ = xButton(this, QStringLiteral("BitBtnExt"), QStringLiteral("작업완료[Esc]"));
  save_ = xButton(this, QStringLiteral("BitBtnSaveOK"), QStringLiteral("저장[F12]"));
  cancel_ = xButton(this, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("취소[Esc]"));
  connect(add_, &QPushButton::clicked, this, &TFormSLComTable::NewValue);
  connect(change_, &QPushButton::clicked, this, &TFormSLComTable::ChangeValue);
  connect(delete_, &QPushButton::clicked, this, &TFormSLComTable::DeleteValue);
  connect(blank_, &QPushButton::clicked, this, &TFormSLComTable::InsertBlank);
  connect(exit_, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveValue(); });
  connect(cancel_, &QPushButton::clicked, this, &TFormSLComTable::CancelEntry);
  xBindKey(this, QKeySequence(Qt::Key_F2), add_);
  xBindKey(this, QKeySequence(Qt::Key_F3), change_);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F5), blank_);
  xBindKey(this, QKeySequence(Qt::Key_F12), save_);

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {add_, change_, delete_, blank_}) side->addWidget(b);
  side->addStretch();
  for (QPushButton* b : {save_, cancel_, exit_}) side->addWidget(b);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(grid_, 1);
  left->addWidget(count_);
  body->addLayout(left, 1);
  body->addLayout(side);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group_);
  outer->addLayout(body, 1);
  WindowStateKeeper::Install(this, QStringLiteral("SLComTable"), 280, 320);
}

// As in the picker, the grid must let go of the model before data_ is destroyed.
TFormSLComTable::~TFormSLComTable() { grid_->setModel(nullptr); }

void TFormSLComTable::Open() {
  if (opened_) return;
  opened_ = true;
  model_ = AttachList(this, grid_, FieldName, QStringLiteral(" 테이블관리"), FieldLabel, &data_);
  if (!model_) return;
  // The selection model exists only once the grid has its model, so this connection has to come
  // after AttachList.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    // During an entry the box holds typed text, and a row change caused by inserting a row must
    // not overwrite it.
    if (!save_->isEnabled()) ShowRow();
  });
  Select(grid_, model_, 0);
  Browse();
}

void TFormSLComTable::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  Open();
}

// While an entry is in progress a Cancel result only ends that entry and the dialog stays open; a
// further one closes it. On closing, the grid is detached before the list is released. Since
// opened_ stays true, the list is not opened again and each use needs a new dialog object.
void TFormSLComTable::done(int result) {
  if (result == ModalResult::Cancel && save_->isEnabled()) {
    CancelEntry();
    return;
  }
  grid_->setModel(nullptr);
  data_.reset();
  ModalDialog::done(result);
}

int TFormSLComTable::RowCount() const { return data_ ? data_->rowCount() : 0; }
// -1 stands for no current row; the methods below test for it or count on row + 1 being 0.
int TFormSLComTable::CurrentRow() const { return grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1; }
void TFormSLComTable::SetCurrentRow(int row) {
  Select(grid_, model_, row);
  // Called directly because no change signal comes when the row is already current.
  if (!save_->isEnabled()) ShowRow();
}
QString TFormSLComTable::StateCaption() const { return group_->title(); }
QString TFormSLComTable::RowValue(int row) const { return data_ ? data_->entry(row) : QString(); }

// Rows count from 0 but are shown from 1: row 2 of five reads "3 / 5". With no current row, -1 + 1
// makes an empty list read "0 / 0".
void TFormSLComTable::ShowRow() {
  const int row = CurrentRow();
  count_->setText(QStringLiteral("%1 / %2").arg(row + 1).arg(RowCount()));
  entry_->setText(data_ ? data_->entry(row).trimmed() : QString());
}

// Restores the whole browsing state, whichever way an entry ended. The buttons need both an open
// list and the matching right. The grid is enabled before it is given the focus, which a disabled
// widget cannot take.
void TFormSLComTable::Browse() {
  group_->setTitle(QStringLiteral("자료조회"));
  grid_->setEnabled(true);
  const bool ready = data_ != nullptr;
  add_->setEnabled(ready && xCanAdd());
  change_->setEnabled(ready && xCanChange());
  blank_->setEnabled(ready && xCanChange());
  delete_->setEnabled(ready && xCanDelete());
  exit_->setEnabled(true);
  save_->setEnabled(false);
  cancel_->setEnabled(false);
  entry_->setReadOnly(true);
  entry_->setColor(kGrey);
  ShowRow();
  grid_->setFocus(Qt::OtherFocusReason);
}

// The counterpart of Browse. The grid is locked so that the row to be written cannot change under
// the typed text. Callers set appending_ and fill entry_ themselves, because this method only
// switches the controls.
void TFormSLComTable::Entry(const QString& caption) {
  group_->setTitle(caption);
  grid_->setEnabled(false);
  for (QPushButton* b : {add_, change_, delete_, blank_, exit_}) b->setEnabled(false);
  save_->setEnabled(true);
  cancel_->setEnabled(true);
  entry_->setReadOnly(false);
  entry_->setColor(TxEdit::DefaultColor());
  entry_->setFocus(Qt::OtherFocusReason);
  entry_->selectAll();
}

// No row is added yet; SaveValue does that, so cancelling a new value leaves the list as it was.
// The current row stays selected for the return to Browse.
void TFormSLComTable::NewValue() {
  if (!data_ || !add_->isEnabled()) return;
  appending_ = true;
  entry_->clear();
  Entry(QStringLiteral("신규입력"));
}

// A double click in the grid arrives here without passing the button, so the check of change_ is
// what enforces the right. The box already holds the row's text from ShowRow.
void TFormSLComTable::ChangeValue() {
  if (!data_ || !change_->isEnabled() || CurrentRow() < 0) return;
  appending_ = false;
  Entry(QStringLiteral("자료수정"));
}

void TFormSLComTable::DeleteValue() {
  if (!data_) return;
  const int row = CurrentRow();
  if (RowCount() == 0 || row < 0) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(data_->entry(row).trimmed() + QStringLiteral("\r\r") + QStringLiteral("확실히 삭제하겠습니까 ?"))) return;
  grid_->setEnabled(false);
  QString error;
  bool ok = false;
  model_->change([&] { ok = data_->remove(row, &error); });
  // The same index is selected again, so whatever value now stands at that place becomes current.
  Select(grid_, model_, row);
  if (!ok) xMessage(error);
  // Runs after success and failure alike, because the grid was disabled above and has to be
  // released.
  Browse();
}

// Unlike NewValue, this adds the row to the list before the entry begins, so cancelling the entry
// leaves the blank row in place. The new row follows the current one: with row 1 current it
// becomes row 2.
void TFormSLComTable::InsertBlank() {
  if (!data_ || !blank_->isEnabled()) return;
  const int row = CurrentRow();
  QString error;
  bool ok = false;
  model_->change([&] { ok = data_->insertBlankAfter(row, &error); });
  if (!ok) {
    xMessage(error);
    Select(grid_, model_, row);
    Browse();
    return;
  }
  Select(grid_, model_, row + 1);
  // Puts the blank row's text into the box before Entry selects it, without depending on the
  // change signal.
  ShowRow();
  // The row exists already, so SaveValue must write to it and not add another.
  appending_ = false;
  Entry(QStringLiteral("자료수정"));
}

// Works in a fixed order: check the text, add a row for a new value, write the text, return to
// browsing. Each step runs only if the ones before it succeeded.
bool TFormSLComTable::SaveValue() {
  if (!data_ || !save_->isEnabled()) return false;
  QString error;
  bool ok = true;
  int row = CurrentRow();
  // A value the list cannot hold is refused before a row is added.
  const QString problem = Companies::FitMessage(QStringLiteral("내용"), entry_->text(), CorpDetails::kValueWidth);
  if (!problem.isEmpty()) {
    error = problem;
    ok = false;
  }
  if (ok && appending_) {
    // A new value always goes to the end. With five rows the blank is inserted after row 4 and the
    // text is then written to row 5; in an empty list the insert is asked for after row -1.
    model_->change([&] { ok = data_->insertBlankAfter(RowCount() - 1, &error); });
    if (ok) row = RowCount() - 1;
  }
  if (ok) model_->change([&] { ok = data_->write(row, {entry_->text()}, &error); });
  // The entry stays open with the typed text, so the user can correct it and save again.
  if (!ok) {
    xMessage(error);
    entry_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  appending_ = false;
  // The entry is ended before the row is selected, so the change signal may show the saved row
  // again.
  save_->setEnabled(false);
  Select(grid_, model_, row);
  Browse();
  return true;
}

// Also called by done(). Browse reloads the box from the current row, which discards the typed
// text.
void TFormSLComTable::CancelEntry() {
  if (!save_->isEnabled()) return;
  appending_ = false;
  save_->setEnabled(false);
  Browse();
}
