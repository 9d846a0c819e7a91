/*
 * Searches an own open of the serial table and hands back one record number. The constructor only
 * lays out the controls and wires the signals; the table is opened when the window is shown and
 * closed again in done(). Typed text goes through Search, which replaces the table's query and
 * reloads the grid, and a chosen row leaves through Choose, which sets ChosenRecNo before closing.
 * FilterCount and Filter have to be set before the show, because the first list already uses them.
 */
#include "tools/serials/TFormSLModelSeek.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"
#include "tools/serials/SerialColumns.h"
#include "tools/serials/SerialRegister.h"

namespace {

const QString kPrompt = QStringLiteral(
    "일련번호,모델명,제품사양,수입원,판매점상호,맬시리얼을 입력하고 [Enter]를 누르면 검색을 시작합니다");

}  // namespace

TFormSLModelSeek::TFormSLModelSeek(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLModelSeek"));
  setWindowTitle(QStringLiteral(" 업체자료-일련번호검색"));
  setFont(UiFonts::Fixed(10));
  resize(900, 560);

  auto* group = new QGroupBox(QStringLiteral(" 찾을 자료는 [F8] "), this);
  auto* row = new QHBoxLayout(group);
  edit_ = new TxEdit(group);
  edit_->setObjectName(QStringLiteral("xEditSeek"));
  edit_->setKeyEnter(false);
  edit_->setMaxLength(40);
  auto* go = xButton(group, QStringLiteral("BitBtnSeek"), QStringLiteral("▷"));
  message_ = new QLabel(kPrompt, group);
  message_->setObjectName(QStringLiteral("LabelMsg"));
  row->addWidget(edit_);
  row->addWidget(go);
  row->addWidget(message_, 1);
  connect(go, &QPushButton::clicked, this, &TFormSLModelSeek::Search);
  connect(edit_, &QLineEdit::returnPressed, this, &TFormSLModelSeek::Search);

  auto* choose = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("선택[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  connect(choose, &QPushButton::clicked, this, &TFormSLModelSeek::Choose);

  grid_ = NewPickGrid(this);
  model_ = new DatasetGridModel(table_, SerialColumns(SerialRegister::ReadCaptions()), this);
  model_->SetColumnBackground(0, QColor(Qt::yellow));
  model_->SetColumnBackground(3, QColor(0xDA, 0xEB, 0xFA));
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  grid_->installEventFilter(this);
  AddPickGridPopup(this, grid_, QStringLiteral("SLModelSeek1"));
  connect(grid_, &QTableView::doubleClicked, this, &TFormSLModelSeek::Choose);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { xFollowGridRow(grid_, *model_, table_); });

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  outer->addWidget(grid_, 1);
  outer->addLayout(xConfirmCancelRow(this, choose, cancel));
  // The edit shares the grid's event filter so that Up and Down typed in it can move into the
  // list.
  edit_->installEventFilter(this);

  auto* focusSearch = new QAction(this);
  focusSearch->setShortcut(QKeySequence(Qt::Key_F8));
  // The prompt is put back because a hit count or a no-match text from the last search may still
  // stand there. Selecting the old text lets new typing replace it.
  connect(focusSearch, &QAction::triggered, this, [this] {
    message_->setText(kPrompt);
    edit_->setFocus();
    edit_->selectAll();
  });
  addAction(focusSearch);

  auto* keeper = WindowStateKeeper::Install(this, QStringLiteral("SLModelSeek1"), 230, 30);
  keeper->addGrid(grid_, QStringLiteral("SLModelSeek1"));
}

void TFormSLModelSeek::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // A show event can come again while the window is in use; an open table then means the running
  // search keeps its text and rows.
  if (table_.isOpen()) return;
  // Cleared so that a window used twice and then cancelled does not report the earlier choice.
  ChosenRecNo = 0;
  const DbResult r = SerialRegister::Open(xDataPath(), table_, 1, false);
  if (!r) xMessage(r.message);
  ApplyFilter();
  // The lone blank is trimmed away by Search, so Enter pressed at once counts as empty input.
  edit_->setText(QStringLiteral(" "));
  message_->setText(kPrompt);
  edit_->setFocus();
  edit_->selectAll();
}

// Either a count of 0 or an empty Filter means the whole table. The query must then be cleared,
// not left alone, because Search may have put its own there.
void TFormSLModelSeek::ApplyFilter() {
  if (!table_.isOpen()) return;
  if (FilterCount > 0 && !Filter.isEmpty())
    table_.setQuery(Filter);
  else
    table_.clearQuery();
  xReloadGrid(grid_, *model_, 0, [] {});
}

QString TFormSLModelSeek::Message() const { return message_->text(); }
int TFormSLModelSeek::RowCount() const { return model_->rowCount(); }

void TFormSLModelSeek::Search() {
  if (!table_.isOpen()) return;
  const QString typed = edit_->text().trimmed();
  // Blank input also undoes the last search: the caller's full list returns before the message
  // asks again.
  if (typed.isEmpty()) {
    ApplyFilter();
    message_->setText(QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"));
    return;
  }
  WaitCursor wait;
  // The $ operator tests whether the left text is contained in the right one, so a key of AB12
  // finds a SLMODEL66 holding XAB123 and needs no match at the start.
  QString query = QStringLiteral("%1 $ SLMODEL66").arg(xQuote(SerialRegister::SearchKey(typed)));
  if (FilterCount > 0 && !Filter.isEmpty()) query += QStringLiteral("  .and. ") + Filter;
  const DbResult r = table_.setQuery(query);
  if (!r) {
    xMessage(r.message);
    return;
  }
  xReloadGrid(grid_, *model_, 0, [] {});
  const int hits = model_->rowCount();
  if (hits == 0) {
    edit_->selectAll();
    edit_->setFocus();
    message_->setText(QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요"));
    return;
  }
  // Choose reads the grid's current index, so the only row has to be selected before the call.
  if (hits == 1) {
    xSelectGridRow(grid_, 0);
    Choose();
    return;
  }
  message_->setText(QStringLiteral("해당자료가 %1개 존재합니다.").arg(hits));
  xSelectGridRow(grid_, 0);
  // With the focus in the grid, the next Enter reaches the event filter and chooses the selected
  // row instead of searching again.
  grid_->setFocus();
}

// Without a current row, or with record number 0, the window stays open; OK is therefore given
// only together with a usable ChosenRecNo.
void TFormSLModelSeek::Choose() {
  if (!grid_->currentIndex().isValid()) return;
  ChosenRecNo = model_->RecNoAt(grid_->currentIndex().row());
  if (ChosenRecNo == 0) return;
  done(ModalResult::Ok);
}

bool TFormSLModelSeek::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == grid_ && xIsEnterPress(event)) {
      Choose();
      return true;
    }
    // The row count must be above 0 because the clamp needs an upper bound that is not below 0.
    // With 5 rows and row 4 current, Down gives 5 and is held at 4; Up from row 0 gives -1 and is
    // held at 0.
    if (watched != grid_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && model_->rowCount() > 0) {
      const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
      xSelectGridRow(grid_, std::clamp(row + (key->key() == Qt::Key_Up ? -1 : 1), 0, model_->rowCount() - 1));
      grid_->setFocus();
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}

// Closing the table here, whatever the result, lets the next show open it afresh, since showEvent
// returns early while it is open.
void TFormSLModelSeek::done(int result) {
  table_.close();
  model_->Reload();
  ModalDialog::done(result);
}
