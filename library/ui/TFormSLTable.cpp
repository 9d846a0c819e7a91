/*
 * Lets the user find and choose entries of a list whose data belongs to the caller. Search, arrow
 * keys and navigation buttons all move the grid's current row, and choose() and toggleMark() read
 * the entry found there. The choice leaves through the help label, which holds one entry or the
 * marks joined by commas when the dialog closes with Ok. The event filter ties the controls
 * together, so that the list can be walked while the focus is elsewhere.
 */
#include "library/ui/TFormSLTable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/PickListData.h"
#include "library/ui/PickListModel.h"
#include "library/ui/TFormSLTableData.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

QToolButton* NavButton(QWidget* parent, const QString& name, const QString& text, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(hint);
  // A click on the button leaves the focus where it was, in the grid or in the search field.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

TFormSLTable::TFormSLTable(PickListData* data, const QString& code, bool multiSelect, QWidget* parent)
    : ModalDialog(parent), data_(data), model_(new PickListModel(data, this)), multiSelect_(multiSelect) {
  setObjectName(QStringLiteral("FormSLTable"));
  setWindowTitle(TxTable::CaptionOf(code));
  setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFont(UiFonts::Fixed(10));
  resize(420, 520);

  help_ = new QLabel(multiSelect ? QStringLiteral("SpaceBar 키를 사용하면 다중선택이 가능합니다.")
                                 : QStringLiteral("[자료관리]를 사용하여 테이블의 내용을 변경할 수 있습니다"),
                     this);
  help_->setObjectName(QStringLiteral("LabelHelp"));
  help_->setWordWrap(true);
  auto* seekLabel = new QLabel(QStringLiteral("자료찾기[F8]"), this);
  seek_ = new TxEdit(this);
  seek_->setObjectName(QStringLiteral("xEditSeek"));
  seek_->setMaxLength(30);
  seek_->setKeyEnter(false);
  seek_->setKeyArrow(false);
  seekLabel->setBuddy(seek_);
  auto* next = xButton(this, QStringLiteral("ButtonSeekNext"), QStringLiteral("▷"),
                      QStringLiteral("단어를 입력하거나  /번호를 치면 해당 자료로 이동합니다"));
  next->setFixedWidth(36);
  noSeek_ = new QCheckBox(QStringLiteral("중간문자검색을 하지 않습니다"), this);
  noSeek_->setObjectName(QStringLiteral("CheckBoxNoSeek"));

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("GridTable"));
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 48);
  // With a single data column the stretched last section takes the remaining width.
  if (data->columns().size() > 1) grid_->setColumnWidth(1, 180);

  auto* first = NavButton(this, QStringLiteral("ButtonFirst"), QStringLiteral("|◀"), QStringLiteral("맨처음"));
  auto* prior = NavButton(this, QStringLiteral("ButtonPrior"), QStringLiteral("◀"), QStringLiteral("이전"));
  auto* nextRow = NavButton(this, QStringLiteral("ButtonNext"), QStringLiteral("▶"), QStringLiteral("다음"));
  auto* last = NavButton(this, QStringLiteral("ButtonLast"), QStringLiteral("▶|"), QStringLiteral("마지막"));
  auto* refresh = NavButton(this, QStringLiteral("ButtonRefresh"), QStringLiteral("↻"), QStringLiteral("새로고침"));

  auto* select = xButton(this, QStringLiteral("ButtonSelect"), QStringLiteral("자료선택[Ent]"));
  auto* cancel = xButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("선택취소[Esc]"));
  auto* manageButton = xButton(this, QStringLiteral("ButtonManage"), QStringLiteral("자료관리[F5]"),
                              QStringLiteral("테이블 내용의 추가,변경,삭제등을 할 수 있습니다."));

  auto* seekRow = new QHBoxLayout;
  seekRow->addWidget(seekLabel);
  seekRow->addWidget(seek_, 1);
  seekRow->addWidget(next);
  auto* nav = new QHBoxLayout;
  for (QToolButton* b : {first, prior, nextRow, last, refresh}) nav->addWidget(b);
  nav->addStretch();
  nav->addWidget(manageButton);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(select);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(help_);
  outer->addLayout(seekRow);
  outer->addWidget(noSeek_);
  outer->addWidget(grid_, 1);
  outer->addLayout(nav);
  outer->addLayout(buttons);

  auto move = [this](int row) {
    // The row count is tested first because std::clamp needs a lower bound not above the upper
    // one, and an empty list would give 0 and -1. Going back from row 0 asks for -1 and stays on
    // 0.
    if (model_->rowCount() > 0) setCurrentRow(std::clamp(row, 0, model_->rowCount() - 1));
  };
  connect(first, &QToolButton::clicked, this, [move] { move(0); });
  connect(prior, &QToolButton::clicked, this, [this, move] { move(currentRow() - 1); });
  connect(nextRow, &QToolButton::clicked, this, [this, move] { move(currentRow() + 1); });
  connect(last, &QToolButton::clicked, this, [this, move] { move(model_->rowCount() - 1); });
  connect(refresh, &QToolButton::clicked, this, [this] {
    const int row = currentRow();
    model_->reload();
    // The list may have become shorter: row 9 of a list that now has 5 entries becomes row 4. An
    // empty list gives -1, which setCurrentRow ignores.
    setCurrentRow(std::min(row, model_->rowCount() - 1));
  });
  connect(next, &QPushButton::clicked, this, [this] { search(false); });
  connect(seek_, &QLineEdit::returnPressed, this, [this] {
    // showEvent puts a single blank into the field, so Enter right after opening chooses the
    // current row.
    if (seek_->text().trimmed().isEmpty())
      choose();
    else
      search(true);
  });
  connect(grid_, &QTableView::doubleClicked, this, [this] { choose(); });
  connect(select, &QPushButton::clicked, this, &TFormSLTable::choose);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(manageButton, &QPushButton::clicked, this, &TFormSLTable::manage);
  xBindKey(this, QKeySequence(Qt::Key_F5), manageButton);
  auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
  connect(f8, &QShortcut::activated, this, [this] {
    seek_->setFocus(Qt::ShortcutFocusReason);
    seek_->selectAll();
  });

  grid_->installEventFilter(this);
  for (QWidget* w : std::initializer_list<QWidget*>{seek_, noSeek_, next, select, cancel, manageButton})
    w->installEventFilter(this);
  // A tool window of its designed size: only its place is restored.
  WindowStateKeeper::Install(this, QStringLiteral("SLTable"), 200, 200)->setSizeable(0);
}

QString TFormSLTable::helpText() const { return help_->text(); }

// Without a current cell the answer is 0 as well, so the result does not prove that the row
// exists; an empty list also gives 0.
int TFormSLTable::currentRow() const { return grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0; }

void TFormSLTable::setCurrentRow(int row) {
  // Rows out of range are ignored and the current row stays, which lets callers pass the -1 they
  // compute for an empty list.
  if (row < 0 || row >= model_->rowCount()) return;
  grid_->setCurrentIndex(model_->index(row, 1));
  grid_->scrollTo(model_->index(row, 1));
}

void TFormSLTable::showEvent(QShowEvent* event) {
  // A stored value other than "Y" leaves the box unticked.
  noSeek_->setChecked(xReadString(QStringLiteral("SLTable"), QStringLiteral("NOSEEK"), QStringLiteral("N")) ==
                      QLatin1String("Y"));
  seek_->setText(QStringLiteral(" "));
  // A row set before the dialog is shown is kept; otherwise the first one becomes current.
  if (model_->rowCount() > 0 && !grid_->currentIndex().isValid()) setCurrentRow(0);
  ModalDialog::showEvent(event);
  seek_->setFocus(Qt::OtherFocusReason);
  seek_->selectAll();
}

void TFormSLTable::done(int result) {
  // The box is loaded in showEvent, so a dialog that was never shown must not store its unread
  // state. The test comes before the base call because QDialog::done hides the window.
  if (isVisible())
    xWriteString(QStringLiteral("SLTable"), QStringLiteral("NOSEEK"),
                 noSeek_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
  ModalDialog::done(result);
}

void TFormSLTable::search(bool fromStart) {
  // Searching on skips the current row: from row 4 it begins at 5, so repeated presses do not stop
  // at the same hit.
  const int from = fromStart ? 0 : currentRow() + 1;
  const int row = data_->find(seek_->text(), from, noSeek_->isChecked());
  if (row >= 0) setCurrentRow(row);
  // The grid gets the focus even without a hit, so the next Enter chooses the current row instead
  // of searching again.
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormSLTable::choose() {
  const QString entry = data_->entry(currentRow(), 0);
  // Marks win over the current row: with A and C marked and the cursor on B the label becomes
  // "A,C". Without marks the current entry counts as the only one. If that is blank too, the
  // dialog still closes with Ok and an empty label. In single mode the entry is passed on
  // untrimmed.
  if (multiSelect_) {
    if (marked_.isEmpty() && !entry.trimmed().isEmpty()) marked_.append(entry.trimmed());
    help_->setText(marked_.join(QLatin1Char(',')));
  } else {
    help_->setText(entry);
  }
  done(ModalResult::Ok);
}

void TFormSLTable::toggleMark() {
  const QString entry = data_->entry(currentRow(), 0).trimmed();
  if (entry.isEmpty()) return;
  // Sorting comes before the new mark is added, so the latest one stands last: marking C, A and B
  // in turn shows "C", "C,A" and then "A,C,B". Marks are kept as text and not as row numbers, so
  // they survive a reload, and two rows with the same entry share one mark.
  marked_.sort();
  if (marked_.contains(entry))
    marked_.removeAll(entry);
  else
    marked_.append(entry);
  help_->setText(marked_.join(QLatin1Char(',')));
}

void TFormSLTable::manage() {
  const int row = currentRow();
  {
    // The editor opens the list's data for itself, and the inner scope destroys it before this
    // dialog reads the list again. It gets the first column's name and adds a second column itself
    // where there is one.
    TFormSLTableData editor(data_->columns().first(), this);
    editor.exec();
  }
  model_->reload();
  setCurrentRow(std::min(row, model_->rowCount() - 1));
}

bool TFormSLTable::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == grid_) {
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        choose();
        return true;
      }
      // In single mode Space is left to the grid.
      if (key == Qt::Key_Space && multiSelect_) {
        toggleMark();
        return true;
      }
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
      // Outside the grid the arrows move the grid and hand it the focus.
      if (model_->rowCount() > 0)
        setCurrentRow(std::clamp(currentRow() + (key == Qt::Key_Down ? 1 : -1), 0, model_->rowCount() - 1));
      // Later arrow keys then reach the grid itself, which handles them without this branch.
      grid_->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
