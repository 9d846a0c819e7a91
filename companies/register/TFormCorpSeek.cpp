/*
 * Runs the modal company picker around one table, slc_, which the grid model, the CorpSeek helper
 * and the result fields share. The first show opens the table, builds the helper from FilterCount
 * and FilterText, restores the remembered search and fills the grid, so callers must set both
 * filter members before showing. Search runs the query and reloads the grid; a single hit clicks
 * the OK button, which leads to Choose. Choose copies the current row's company into the result
 * fields and ends in done, which saves the state and closes the table.
 */
#include "companies/register/TFormCorpSeek.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "companies/register/CorpGrids.h"
#include "companies/register/logic/CorpSeek.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"

namespace {

const QString kKey = QStringLiteral("CorpSeek");

}  // namespace

TFormCorpSeek::TFormCorpSeek(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormCorpSeek"));
  setWindowTitle(QStringLiteral(" 빠른검색"));
  setFont(UiFonts::Fixed(10));
  resize(900, 520);

  auto* itemsBox = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  itemsBox->setObjectName(QStringLiteral("GroupBoxItems"));
  auto* itemsLayout = new QVBoxLayout(itemsBox);
  const char* captions[] = {"1.업체명+대표자+담당자+전화번호+/관리번호 ( 2,3,4번 연속검색 )", "2.사업부주소+본사주소",
                            "3.기타사항"};
  for (int i = 0; i < 3; ++i) {
    items_[i] = new QRadioButton(QString::fromUtf8(captions[i]), itemsBox);
    items_[i]->setObjectName(QStringLiteral("RadioButtonR%1").arg(i));
    itemsLayout->addWidget(items_[i]);
    connect(items_[i], &QRadioButton::clicked, this, &TFormCorpSeek::Prompt);
  }

  auto* inputBox = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  inputBox->setObjectName(QStringLiteral("GroupBoxInput"));
  edit_ = new TxEdit(inputBox);
  edit_->setObjectName(QStringLiteral("xEditData"));
  // Enter, Up and Down in the input are handled by eventFilter, which searches or steps the grid.
  edit_->setKeyEnter(false);
  edit_->setKeyArrow(false);
  edit_->setMaxLength(60);
  edit_->setInputMethodHints(Qt::ImhNone);  // Korean input
  auto* go = new QToolButton(inputBox);
  go->setObjectName(QStringLiteral("SpeedButtonGO"));
  go->setText(QStringLiteral("▷"));
  // Without a focus policy a click on the button leaves the focus where it was, so Search alone
  // decides where it goes next.
  go->setFocusPolicy(Qt::NoFocus);
  next_ = new QCheckBox(QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다."), inputBox);
  next_->setObjectName(QStringLiteral("CheckBoxNext"));
  sort_ = new QCheckBox(QStringLiteral("관리번호순이 아닌 업체명순으로 정렬합니다."), inputBox);
  sort_->setObjectName(QStringLiteral("CheckBoxSort"));
  message_ = new QLabel(inputBox);
  message_->setObjectName(QStringLiteral("LabelMsg"));
  auto* inputRow = new QHBoxLayout;
  inputRow->addWidget(edit_, 1);
  inputRow->addWidget(go);
  auto* inputLayout = new QVBoxLayout(inputBox);
  inputLayout->addLayout(inputRow);
  inputLayout->addWidget(next_);
  inputLayout->addWidget(sort_);
  inputLayout->addWidget(message_);

  grid_ = NewPickGrid(this);
  // The model is bound to slc_ while the table is still closed; rows appear only after showEvent
  // has opened it and called Reload.
  model_ = new DatasetGridModel(slc_, CorpGrids::SeekColumns(), this);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);

  ok_ = xButton(this, "BitBtnOK", "선 택[F12]");
  auto* cancel = xButton(this, "BitBtnCancel", "취 소[Esc]");
  auto* top = new QHBoxLayout;
  top->addWidget(itemsBox, 1);
  top->addWidget(inputBox, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(grid_, 1);
  outer->addLayout(buttons);

  connect(go, &QToolButton::clicked, this, &TFormCorpSeek::Search);
  connect(ok_, &QPushButton::clicked, this, &TFormCorpSeek::Choose);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  // A double click goes through the OK button, so mouse, F12, Enter in the grid and a single hit
  // all end in Choose.
  connect(grid_, &QTableView::doubleClicked, ok_, &QPushButton::click);
  AddPickGridPopup(this, grid_, kKey);
  xBindKey(this, QKeySequence(Qt::Key_F12), ok_);
  auto bind = [this](const QKeySequence& key, auto action) {
    auto* s = new QShortcut(key, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, action);
  };
  for (int i = 0; i < 3; ++i)
    bind(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), [this, i] {
      // setChecked does not emit clicked, so the connection made for the mouse does not fire here
      // and Prompt has to be called by hand. With i = 1 the key is Alt+2 and the second item is
      // ticked.
      SelectItem(i);
      Prompt();
    });
  bind(QKeySequence(Qt::Key_F8), [this] { Prompt(); });
  edit_->installEventFilter(this);
  grid_->installEventFilter(this);
  auto* keeper = WindowStateKeeper::Install(this, kKey, 230, 30);
  keeper->addGrid(grid_, kKey);
}

// Defined here because the header only forward-declares CorpSeek, and the unique_ptr needs the
// complete type to delete it.
TFormCorpSeek::~TFormCorpSeek() = default;

// Bundles the result fields as they stand; until Choose has succeeded they hold their defaults, an
// empty text or record 0.
CompanyPick TFormCorpSeek::Pick() const {
  return {.recordNo = RecordNo,
          .companyNo = CompanyNo,
          .companyName = CompanyName,
          .representative = Representative,
          .contact = Contact,
          .mobile1 = Mobile1,
          .mobile2 = Mobile2,
          .email = Email,
          .dmZip = DMZip,
          .dmAddress1 = DMAddress1,
          .dmAddress2 = DMAddress2,
          .dmPhone = DMPhone,
          .phone = Phone,
          .dmFax = DMFax};
}

// Takes the item's index, 0 to 2; any other value, such as the one SelectedItem returns when
// nothing is ticked, clears all three buttons.
void TFormCorpSeek::SelectItem(int item) {
  if (item >= 0 && item < 3) {
    items_[item]->setChecked(true);
    return;
  }
  // No item: none of the three is ticked.
  for (QRadioButton* b : items_) b->setAutoExclusive(false);
  // Qt does not let the checked button of an auto-exclusive group be unticked, so exclusion is off
  // for all three during this loop and comes back on afterwards.
  for (QRadioButton* b : items_) b->setChecked(false);
  for (QRadioButton* b : items_) b->setAutoExclusive(true);
}

int TFormCorpSeek::SelectedItem() const {
  for (int i = 0; i < 3; ++i)
    if (items_[i]->isChecked()) return i;
  return CorpSeekItems::kNone;
}

void TFormCorpSeek::showEvent(QShowEvent* event) {
  // A dialog can receive more than one show event; the flag keeps the table from being opened and
  // the remembered search from being restored twice.
  if (!opened_) {
    opened_ = true;
    const DbResult opened = OpenSLCTable(xDataPath(), slc_, false, false);
    // A failed open is only reported and the window still appears. Search then returns at once,
    // Choose ends with Cancel, and done saves nothing.
    if (!opened) xMessage(opened.message);
    seek_ = std::make_unique<CorpSeek>(slc_, FilterCount, FilterText);
    const CorpSeekState state = CorpSeekState::Read(slc_.order());
    SelectItem(state.item);
    next_->setChecked(state.next);
    sort_->setChecked(state.byName);
    if (opened) {
      // The restore comes before Reload so that the grid is filled from the restored search and
      // selects the record the table then stands on.
      const DbResult restored = seek_->Restore(state, state.byName);
      if (!restored) xMessage(restored.message);
    }
    Reload();
    edit_->setText(state.input);
  }
  ModalDialog::showEvent(event);
  // The fixed cells take the form's colour.
  QPalette header = grid_->horizontalHeader()->palette();
  header.setColor(QPalette::Button, palette().color(QPalette::Window));
  grid_->horizontalHeader()->setPalette(header);
  // Runs on every show, after the remembered text has been set, so that text is fully selected and
  // typing replaces it.
  Prompt();
}

// Call this after anything that changes the table's order or selection: it refills the rows,
// repaints the sorted column and then moves the grid to the table's record, which needs the new
// rows.
void TFormCorpSeek::Reload() {
  model_->Reload();
  CorpGrids::PaintSortColumn(*model_, slc_);
  SyncGridToTable();
}

void TFormCorpSeek::SyncGridToTable() {
  // A closed table or one at its end gives -1, and the grid then falls back to its first row. With
  // no rows at all nothing is selected, and Choose treats that as no choice.
  const int row = slc_.isOpen() && !slc_.eof() ? model_->RowOf(slc_.recNo()) : -1;
  if (row >= 0) {
    grid_->selectRow(row);
    grid_->scrollTo(model_->index(row, 0));
  } else if (model_->rowCount() > 0) {
    grid_->selectRow(0);
  }
}

void TFormCorpSeek::Prompt() {
  message_->setText(CorpSeek::ReadyHint());
  edit_->setFocus(Qt::OtherFocusReason);
  edit_->selectAll();
}

void TFormCorpSeek::Search() {
  // seek_ exists only after the first show, so an earlier call does nothing.
  if (!seek_ || !slc_.isOpen()) return;
  using Kind = CorpSeek::Result::Kind;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DbResult error;
  const CorpSeek::Result r = seek_->Run(SelectedItem(), edit_->text(), next_->isChecked(), sort_->isChecked(), &error);
  // The grid is reloaded even when the search failed, so it matches whatever state the table was
  // left in. The wait cursor is removed right after, before any message box can open.
  Reload();
  QApplication::restoreOverrideCursor();
  // A failure is reported through error, not through the result, so it must be handled before r is
  // turned into a hint or a case.
  if (!error) {
    message_->setText(error.message);
    xMessage(error.message);
    edit_->setFocus(Qt::OtherFocusReason);
    edit_->selectAll();
    return;
  }
  message_->setText(CorpSeek::Hint(r));
  switch (r.kind) {
    case Kind::NumberFound:
    case Kind::One:
      // This relies on Reload having just selected the hit's row, because Choose reads the grid's
      // current row and not the search result.
      ok_->click();
      break;
    case Kind::Many:
      repaint();
      grid_->setFocus(Qt::OtherFocusReason);
      break;
    case Kind::Blank:
    case Kind::None:
    case Kind::NumberMissing:
      edit_->setFocus(Qt::OtherFocusReason);
      edit_->selectAll();
      break;
  }
}

void TFormCorpSeek::Choose() {
  // The grid's current row is the company chosen; an empty list chooses
  // none.
  const QModelIndex current = grid_->currentIndex();
  // Record number 0 stands for no choice and is refused below.
  const quint32 recNo = current.isValid() ? model_->RecNoAt(current.row()) : 0;
  // The row may be out of date: the record is fetched again, and one that is gone or marked
  // deleted ends the dialog with Cancel while the result fields stay untouched.
  if (!slc_.isOpen() || recNo == 0 || !slc_.go(recNo) || slc_.eof() || slc_.deleted()) {
    done(ModalResult::Cancel);
    return;
  }
  // Must be read before done, which may move the table and then closes it.
  const CompanyPick p = CorpSeek::Pick(slc_);
  RecordNo = p.recordNo;
  CompanyNo = p.companyNo;
  CompanyName = p.companyName;
  Representative = p.representative;
  Contact = p.contact;
  Mobile1 = p.mobile1;
  Mobile2 = p.mobile2;
  Email = p.email;
  DMZip = p.dmZip;
  DMAddress1 = p.dmAddress1;
  DMAddress2 = p.dmAddress2;
  DMPhone = p.dmPhone;
  Phone = p.phone;
  DMFax = p.dmFax;
  done(ModalResult::Ok);
}

// Reads the order and record from slc_, so it has to run while the table is open and already on
// the record to keep.
void TFormCorpSeek::SaveState() {
  CorpSeekState s;
  s.order = slc_.order();
  s.query = seek_ ? seek_->query() : QString();
  s.count = seek_ ? seek_->count() : 0;
  s.input = edit_->text();
  // At the end of the table there is no current record, so 1 is stored instead.
  s.recNo = slc_.eof() ? 1 : slc_.recNo();
  s.byName = sort_->isChecked();
  s.next = next_->isChecked();
  s.item = SelectedItem();
  QString error;
  if (!s.Write(&error)) xMessage(error);
}

void TFormCorpSeek::done(int result) {
  // Nothing is saved when the dialog was never shown or the table did not open. A repeated call
  // skips this block too, since the first one closed the table.
  if (opened_ && slc_.isOpen()) {
    // The record the grid stands on is the one kept.
    const QModelIndex current = grid_->currentIndex();
    // Moving the selection in the grid is not carried to the table elsewhere in this class except
    // in Choose, so the table is brought to the current row here, after a cancel as well.
    if (current.isValid()) slc_.go(model_->RecNoAt(current.row()));
    SaveState();
    if (WindowStateKeeper* keeper = WindowStateKeeper::Of(this)) keeper->save();
    slc_.close();
  }
  ModalDialog::done(result);
}

// Watches the input and the grid. Returning true consumes the key, so Enter does not travel on to
// the dialog's default button; a key that is not handled goes to the base class.
bool TFormCorpSeek::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == edit_ && enter) {
      Search();
      return true;
    }
    if (watched == grid_ && enter) {
      ok_->click();
      return true;
    }
    // Up and Down outside the grid move one record and give it the focus.
    if (watched == edit_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
        xStepGridFromOutside(grid_, key->key() == Qt::Key_Up))
      return true;
  }
  return ModalDialog::eventFilter(watched, event);
}
