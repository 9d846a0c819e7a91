/*
 * Opens a table of its own, narrows it to the companies matching DupeText and hands one back by
 * record number. DupeText has to be set before the first showing, because the query is made only
 * then. Choose stores RecordNo and leaves through done, which both buttons reach and which saves
 * the layout and closes the table.
 */
#include "companies/register/TFormCorpDupe.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "companies/register/CorpGrids.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"

namespace {

const QString kGridKey = QStringLiteral("CorpDupe");
const QColor kLightBlue(218, 237, 250);

}  // namespace

TFormCorpDupe::TFormCorpDupe(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormCorpDupe"));
  setWindowTitle(QStringLiteral(" 자료중복확인"));
  setFont(UiFonts::Fixed(10));
  resize(900, 380);
  grid_ = NewPickGrid(this);
  model_ = new DatasetGridModel(slc_, CorpGrids::SeekColumns(), this);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  auto* go = xButton(this, "BitBtnGO", "해당자료로 이동[F12]");
  auto* close = xButton(this, "BitBtnClose", "확인[Esc]");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(go);
  buttons->addWidget(close);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(buttons);
  connect(go, &QPushButton::clicked, this, &TFormCorpDupe::Choose);
  connect(close, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(grid_, &QTableView::doubleClicked, go, &QPushButton::click);
  AddPickGridPopup(this, grid_, kGridKey);
  xBindKey(this, QKeySequence(Qt::Key_F12), go);
  grid_->installEventFilter(this);
  auto* keeper = WindowStateKeeper::Install(this, QStringLiteral("SLCorpDupe"), 160, 12);
  keeper->addGrid(grid_, kGridKey);
}

QString TFormCorpDupe::Condition(const QString& dupeText) {
  // The text is stripped before it is quoted: "02-123 4567" becomes "021234567", which then has to
  // occur somewhere inside SLM65. Names lose their blanks and dashes in the same way.
  QString text = dupeText;
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('-'));
  return QStringLiteral("%1 $ SLM65").arg(xQuote(text));
}

void TFormCorpDupe::showEvent(QShowEvent* event) {
  // The table is opened and queried once per dialog object; a later show event only paints and
  // sets the focus.
  if (!opened_) {
    opened_ = true;
    DbResult r = OpenSLCTable(xDataPath(), slc_, true, false);
    // Each step runs only if the one before it succeeded, so r keeps the first failure and a
    // single message is shown. The model is reloaded in either case.
    if (r) r = slc_.setOrder(QStringLiteral("SLM05"));
    if (r) r = slc_.setQuery(Condition(DupeText));
    if (r) r = slc_.first();
    if (!r) xMessage(r.message);
    model_->Reload();
    if (model_->rowCount() > 0) grid_->selectRow(0);
  }
  ModalDialog::showEvent(event);
  CorpGrids::PaintSortColumn(*model_, slc_);
  // Has to follow PaintSortColumn, which colours all columns and would wipe the blue.
  model_->SetColumnBackground(1, kLightBlue);  // the second column, whatever it shows
  grid_->setFocus(Qt::OtherFocusReason);
}

int TFormCorpDupe::RowCount() const { return model_->rowCount(); }

void TFormCorpDupe::Choose() {
  const QModelIndex current = grid_->currentIndex();
  const quint32 recNo = current.isValid() ? model_->RecNoAt(current.row()) : 0;
  // Without a current row the dialog stays open and RecordNo keeps its value.
  if (recNo == 0) return;
  RecordNo = recNo;
  done(ModalResult::Ok);
}

void TFormCorpDupe::done(int result) {
  // Skipped when the table never opened or is closed already, so a repeated call does no harm to
  // the saved layout.
  if (opened_ && slc_.isOpen()) {
    if (WindowStateKeeper* keeper = WindowStateKeeper::Of(this)) keeper->save();
    slc_.close();
  }
  ModalDialog::done(result);
}

bool TFormCorpDupe::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Choose();
      // Reporting the key as handled keeps Enter from the grid, which would otherwise process it
      // as well.
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
