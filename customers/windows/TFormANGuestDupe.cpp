/*
 * Shows the customers whose name field contains SearchText and lets the user pick one. The first
 * showing opens the window's own table, runs the query and fills the grid, so SearchText must be
 * set before that. A choice leaves its record number in ChosenRecNo and ends with Ok, and done
 * closes the table, so the caller works from that number and not from the table.
 */
#include "customers/windows/TFormANGuestDupe.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "customers/logic/CustomerLookup.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"

namespace {

const QString kKey = QStringLiteral("ANGuestDupe3");

}  // namespace

TFormANGuestDupe::TFormANGuestDupe(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANGuestDupe"));
  setWindowTitle(QStringLiteral(" 자료중복확인"));
  setFont(UiFonts::Fixed(10));
  resize(760, 360);
  auto* note = new QLabel(QStringLiteral("같은 이름이 들어 있는 고객입니다. 같은 고객이면 [해당자료로 이동]을 누르십시오."), this);
  note->setObjectName(QStringLiteral("LabelNote"));
  grid_ = NewPickGrid(this);
  // The model is built on a table that is not open yet; this fixes only the columns, and the rows
  // arrive with the Reload in showEvent.
  model_ = new DatasetGridModel(anm_,
                                {{"SLM05", "고객번호", 80, 'R'}, {"SLM07", "등록일자", 90, 'C'},
                                 {"SLM04", "고객분류", 80, 'L'}, {"SLM01", "고객성명", 110, 'L'},
                                 {"SLM02", "소개처", 110, 'L'}, {"SLM03", "성별", 40, 'C'},
                                 {"ANM01", "생년월일", 90, 'C'}, {"ANM02", "양음", 40, 'C'}},
                                this);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  auto* go = new QPushButton(QStringLiteral("해당자료로 이동[F12]"), this);
  go->setObjectName(QStringLiteral("BitBtnOk"));
  // Push buttons in a dialog are auto-default, so without this Enter could press one of them.
  go->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("확인[Esc]"), this);
  close->setObjectName(QStringLiteral("BitBtnCancel"));
  close->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(go);
  buttons->addWidget(close);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(note);
  outer->addWidget(grid_, 1);
  outer->addLayout(buttons);
  connect(go, &QPushButton::clicked, this, &TFormANGuestDupe::Choose);
  connect(close, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(grid_, &QTableView::doubleClicked, this, &TFormANGuestDupe::Choose);
  AddPickGridPopup(this, grid_, kKey);
  xBindKey(this, QKeySequence(Qt::Key_F12), go);
  grid_->installEventFilter(this);
  auto* keeper = WindowStateKeeper::Install(this, kKey, 160, 12);
  keeper->addGrid(grid_, kKey);
}

void TFormANGuestDupe::showEvent(QShowEvent* event) {
  // Later show events skip the query and keep the rows and selection. As done closes the table and
  // nothing reopens it, each search needs a new window object.
  if (!opened_) {
    opened_ = true;
    // The hits in record order (customer number order as entered): a query
    // walks its hits directly there.
    DbResult r = OpenCustomerTable(xDataPath(), anm_, false, false);
    // Each step runs only if the one before succeeded, so the message shown is that of the first
    // failure.
    if (r) r = anm_.setOrder(0);
    if (r) r = anm_.setQuery(CustomerLookup::Contains(CustomerLookup::Squeezed(SearchText), QStringLiteral("SLM65")));
    if (!r) xMessage(r.message);
    model_->Reload();
    if (model_->rowCount() > 0) grid_->selectRow(0);
  }
  ModalDialog::showEvent(event);
  // The column of the current order yellow, the second light blue.
  for (int c = 0; c < model_->columnCount(); ++c) model_->SetColumnBackground(c, QColor(Qt::white));
  model_->SetColumnBackground(model_->ColumnOf(QStringLiteral("SLM05")), QColor(Qt::yellow));
  // Column 1 is the registration date, SLM07; the colours are fixed because the order here never
  // changes.
  model_->SetColumnBackground(1, QColor(0xDA, 0xED, 0xFA));
  grid_->setFocus(Qt::OtherFocusReason);
}

// Gives 0 until the first showing has run the query.
int TFormANGuestDupe::RowCount() const { return model_->rowCount(); }

void TFormANGuestDupe::Choose() {
  const QModelIndex current = grid_->currentIndex();
  // With no current row ChosenRecNo is reset to 0 and the window stays open, so Ok always comes
  // with a usable record number.
  ChosenRecNo = current.isValid() ? model_->RecNoAt(current.row()) : 0;
  if (ChosenRecNo == 0) return;
  done(ModalResult::Ok);
}

void TFormANGuestDupe::done(int result) {
  // Choosing and the close button both end here, so the layout is saved and the table closed
  // either way.
  if (WindowStateKeeper* keeper = WindowStateKeeper::Of(this)) keeper->save();
  anm_.close();
  ModalDialog::done(result);
}

bool TFormANGuestDupe::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Choose();
      // Returning true consumes the key, so the grid does not handle it as well. Both the main and
      // the keypad Enter count.
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
