/*
 * Shows one month table in a read-only grid and copies the chosen record into the public Picked
 * fields, which the caller reads after an Ok result. Grid and table are kept on the same record: a
 * row change moves the table through Follow, and Pick then reads whatever record the table stands
 * on. Showing the dialog runs Prepare, which does its work once, so Year, Month and Day have to be
 * set before that. Closing through done closes the table.
 */
#include "tools/coin/TFormCoinBefore.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/GridLayout.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/TFormFontChange.h"
#include "tools/coin/CoinBook.h"
#include "tools/coin/CoinGrid.h"

namespace {
// The menu's reset has to use the same key as the state keeper, or it would miss the stored grid
// layout.
const QString kKey = QStringLiteral("CoinBefore");
}

TFormCoinBefore::TFormCoinBefore(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormCoinBefore"));
  setWindowTitle(QStringLiteral(" 이전달 자료에서 가져오기"));
  model_ = new DatasetGridModel(table_, CoinGridColumns(), this);
  model_->SetColumnBackground(0, QColor(Qt::yellow));
  model_->SetColumnBackground(5, QColor(0xDA, 0xEB, 0xFA));
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->installEventFilter(this);
  // Connected after setModel, because setModel gives the view a new selection model.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormCoinBefore::Follow);
  connect(grid_, &QTableView::doubleClicked, this, &TFormCoinBefore::Pick);
  connect(grid_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* font = menu.addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    QAction* reset = menu.addAction(
        QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(at));
    if (chosen == font) TFormFontChange::ChangeGridFont(this, grid_);
    if (chosen == reset) xResetGrid(kKey);
  });
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("자료선택[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("선택취소[Esc]"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TFormCoinBefore::Pick);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(buttons);
  resize(900, 420);
  auto* keeper = WindowStateKeeper::Install(this, kKey, 200, 20);
  keeper->addGrid(grid_, kKey);
}

TFormCoinBefore::~TFormCoinBefore() { table_.close(); }

// prepared_ is set before the open is tried, so a failed open shows its message once and later
// calls just return false.
bool TFormCoinBefore::Prepare() {
  if (prepared_) return table_.isOpen();
  prepared_ = true;
  const CoinBook::Month prior = CoinBook::PriorMonth({Year, Month});
  const DbResult r = CoinBook::OpenMonth(xDataPath(), table_, prior);
  if (!r) {
    xMessage(r.message);
    model_->Reload();
    return false;
  }
  bool found = false;
  // The hit flag is not needed: past the last day the table is at eof and last() steps back onto a
  // record. If eof still holds, row becomes -1 and nothing is selected.
  table_.seek(Day, &found);
  if (table_.eof()) table_.last();
  model_->Reload();
  const int row = table_.eof() ? -1 : model_->RowOf(table_.recNo());
  if (row >= 0) grid_->setCurrentIndex(model_->index(row, 0));
  return true;
}

void TFormCoinBefore::showEvent(QShowEvent* event) {
  Prepare();
  ModalDialog::showEvent(event);
  grid_->setFocus();
}

// Record number 0 counts as no record and leaves the table where it was.
void TFormCoinBefore::Follow() {
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  if (recno != 0 && table_.isOpen()) table_.go(recno);
}

void TFormCoinBefore::Pick() {
  if (!table_.isOpen() || table_.eof()) return;
  const CoinBook::Entry e = CoinBook::ReadEntry(table_);
  PickedDay = e.day;
  PickedDescription = e.description.trimmed();
  PickedExpense = e.expense;
  PickedIncome = e.income;
  PickedVat = e.vatAmount;
  // The field's text is handed over, not a flag; the cash book ticks its VAT box when it equals
  // "VAT".
  PickedVatMark = table_.text(QStringLiteral("SLB05"));
  PickedRemark = e.remark;
  PickedOther = e.other;
  PickedMemo = e.memo;
  // Comes last, since done closes the table the values are read from.
  done(ModalResult::Ok);
}

void TFormCoinBefore::done(int result) {
  table_.close();
  model_->Reload();
  ModalDialog::done(result);
}

bool TFormCoinBefore::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Pick();
      // Consuming Enter keeps it from also reaching the default button, which runs Pick too.
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}

// Up and Down outside the grid move the grid's record and give it the focus.
void TFormCoinBefore::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && !grid_->hasFocus() && model_->rowCount() > 0) {
    // With 5 rows, Down on row 4 gives 5 and is held at 4. Without a current row the index is -1,
    // so Down goes to row 0 and Up, at -2, is held at 0. The rowCount test above keeps the upper
    // bound from falling below 0.
    const int row = std::clamp(grid_->currentIndex().row() + (key == Qt::Key_Up ? -1 : 1), 0, model_->rowCount() - 1);
    grid_->setCurrentIndex(model_->index(row, 0));
    grid_->setFocus();
    return;
  }
  ModalDialog::keyPressEvent(event);
}
