/*
 * Keeps a dataset, a grid model over it and a counter label in step for windows that list a table
 * with selection marks. Showing the window opens the tables, restores the saved order and lists
 * the rows; closing it saves the order and closes them again. The current record is the position
 * of table_: navigator steps, mark toggles and reloads move the table, then bring the grid after
 * it through GoToRecord(). A row picked in the grid goes the other way, through OnRowChanged(),
 * and syncing_ keeps the first path from setting off the second.
 */
#include "library/ui/MarkedListWindow.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/marks/SelectionMarks.h"
#include "library/settings/Folders.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

// The parameter is moved from in the initializer list, so the body must read shape_, not shape.
MarkedListWindow::MarkedListWindow(Shape shape, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), shape_(std::move(shape)) {
  setObjectName(shape_.objectName);
  setWindowTitle(shape_.caption);
  setFont(UiFonts::Fixed(10));
  resize(1180, 640);

  // The table is still closed here; the rows come with the Reload() in showEvent().
  model_ = shape_.model(table_, this);
  grid_ = xRecordGrid(this, model_);
  grid_->installEventFilter(this);
  model_->ApplyWidths(grid_);
  // A view gets a new selection model with each setModel(), so this connection lasts only while
  // the grid keeps model_.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &MarkedListWindow::OnRowChanged);
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    if (Button(QStringLiteral("BitBtnEdit"))->isEnabled()) EditCurrent();
  });
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  // The items follow the rights of whoever is logged in on this PC now.
  connect(popup_, &QMenu::aboutToShow, this, [this] { ApplyRights(); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint&) { popup_->exec(QCursor::pos()); });

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StaticTextRec"));
  status_->setMinimumWidth(140);
  auto* top = new QHBoxLayout;
  const QList<QToolButton*> nav = xAddNavigator(this, top, true, [this](int step) {
    if (!table_.isOpen()) return;
    if (!xStepTable(table_, step)) {
      RefreshList();
      return;
    }
    GoToRecord(table_.eof() ? 0 : table_.recNo());
  });
  const char* const hints[] = {"맨처음", "이전", "다음", "마지막"};
  // Pairs hints and buttons by position and stops at the shorter of the two lists.
  for (int i = 0; i < 4 && i < nav.size(); ++i) nav[i]->setToolTip(QString::fromUtf8(hints[i]));
  top->addWidget(status_);
  top->addStretch();
  top->addWidget(new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this));

  outer_ = new QVBoxLayout(this);
  outer_->addLayout(top);
  outer_->addWidget(grid_, 1);
  WindowStateKeeper::Install(this, shape_.key, 130, 12)->addGrid(grid_, shape_.key);
}

// The subclass part is already destroyed here, so the CloseMoreTables() reached is the empty one
// of this class; a subclass closes its further tables itself.
MarkedListWindow::~MarkedListWindow() { CloseTables(); }

QAction* MarkedListWindow::AddPopupItem(const char* name, const QString& caption, const std::function<void()>& action,
                                        const QKeySequence& key) {
  QAction* a = popup_->addAction(caption, this, action);
  a->setObjectName(QLatin1String(name));
  if (!key.isEmpty()) {
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    // The pop-up is closed when the key is pressed, so the window must hold the action too for the
    // shortcut to fire.
    addAction(a);
  }
  return a;
}

// With number 3 the items read "3." and "4."; the & makes the first digit the access key, so
// numbers stay distinct as keys only up to 9.
void MarkedListWindow::AddGridItems(int number) {
  popup_->addAction(QStringLiteral("&%1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다").arg(number), this,
                    [this] { shape_.changeFont(this, grid_); });
  popup_->addAction(
      QStringLiteral("&%1. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다").arg(number + 1),
      this, [this] { xResetGrid(shape_.key); });
}

QHBoxLayout* MarkedListWindow::AddButtonRow() {
  auto* row = new QHBoxLayout;
  outer_->addLayout(row);
  return row;
}

QPushButton* MarkedListWindow::AddButton(QHBoxLayout* row, const char* name, const char* caption,
                                         const QKeySequence& key, const std::function<void()>& action) {
  auto* button = new QPushButton(QString::fromUtf8(caption), this);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  // Without focus on the buttons the keyboard stays with the grid after a click, and Space goes on
  // reaching eventFilter().
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QPushButton::clicked, this, action);
  if (!key.isEmpty()) xBindKey(this, key, button);
  // Names must be unique within the window: a second insert under the same name replaces the first
  // in Button().
  buttons_.insert(button->objectName(), button);
  row->addWidget(button);
  return button;
}

void MarkedListWindow::Report(const DbResult& r) {
  if (!r && !r.message.isEmpty()) xMessage(r.message);
}

// ---- Showing and closing --------------------------------------------------------------------------

void MarkedListWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events also come when a minimised window is restored; an open table keeps its order and
  // position then.
  if (table_.isOpen()) return;
  DataFolder = xDataPath();
  DbResult r = OpenTables(table_);
  if (r) r = xDrawMark(table_, shape_.markField, &Mark);
  if (!r) {
    Report(r);
    // Also needed when table_ itself failed to open, since CloseMoreTables() runs before the
    // isOpen() test.
    CloseTables();
    // The show is still in progress, so hiding waits for the event loop.
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  MarkedCount = 0;
  int order = xReadString(shape_.key, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
  // Text that is no number reads as 0 and becomes 1, as does a saved 7 when the shape has 3
  // orders.
  if (order < 1 || order > shape_.orders) order = 1;
  table_.setOrder(order);
  // Follows the order just set, so the list starts at the end of that order.
  table_.last();
  model_->SetMark(Mark);
  Reload(table_.eof() ? 0 : table_.recNo());
  MarkOrderColumn();
  ApplyRights();
  AfterShow();
  grid_->setFocus();
}

void MarkedListWindow::closeEvent(QCloseEvent* event) {
  // Must come before CloseTables(), while the table can still tell its order; 0 is saved as 1, the
  // lowest showEvent() accepts.
  if (table_.isOpen()) xWriteString(shape_.key, QStringLiteral("SORT"), QString::number(qMax(1, table_.order())));
  CloseTables();
  QWidget::closeEvent(event);
}

void MarkedListWindow::CloseTables() {
  CloseMoreTables();
  if (!table_.isOpen()) return;
  table_.close();
  model_->Reload();
}

bool MarkedListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      ToggleMark();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Grid ------------------------------------------------------------------------------------------

void MarkedListWindow::MarkOrderColumn() {
  model_->SetOrderField(table_.isOpen() ? table_.orderName() : QString());
  UpdateCounter();
}

QString MarkedListWindow::StatusText() const { return status_->text(); }

QString MarkedListWindow::CounterText() {
  const bool shown = table_.isOpen() && !table_.eof();
  return xGridCounter(shown ? model_->RowOf(table_.recNo()) : -1, model_->rowCount());
}

void MarkedListWindow::UpdateCounter() { status_->setText(CounterText()); }

void MarkedListWindow::Reload(quint32 recno) {
  // The rows must be listed before GoToRecord() looks the record up among them.
  model_->Reload();
  GoToRecord(recno);
}

void MarkedListWindow::GoToRecord(quint32 recno) {
  if (table_.isOpen() && recno > 0) table_.go(recno);
  // Selecting a row emits currentRowChanged, and OnRowChanged() would move the table again; it
  // returns early while this is set, so the counter is updated here afterwards.
  syncing_ = true;
  xSelectGridRow(grid_, recno > 0 ? model_->RowOf(recno) : -1);
  if (recno == 0 || model_->RowOf(recno) < 0) grid_->setCurrentIndex(QModelIndex());
  syncing_ = false;
  UpdateCounter();
}

void MarkedListWindow::OnRowChanged() {
  if (syncing_ || !table_.isOpen()) return;
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  if (recno > 0) table_.go(recno);
  UpdateCounter();
}

void MarkedListWindow::RefreshList() {
  if (!table_.isOpen()) return;
  // Taken before refresh(), so the list returns to this record wherever the refresh leaves the
  // table.
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  table_.refresh();
  Reload(at);
}

void MarkedListWindow::ToggleMark() {
  if (!table_.isOpen() || table_.eof()) return;
  // Kept for the case that marking moves past the end: from a last record 7 the table reaches
  // eof() and the list goes back to 7.
  const quint32 at = table_.recNo();
  Report(xToggleMark(table_, shape_.markField, Mark, MarkedCount));
  // A mark changes cells, not rows, so forgetting the cells read is enough and the rows are not
  // listed again.
  model_->Refresh();
  GoToRecord(table_.eof() ? at : table_.recNo());
}
