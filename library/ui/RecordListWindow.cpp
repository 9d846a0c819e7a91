/*
 * Keeps three things in step: the dataset's current record, the grid's current row and the counter
 * label. Moves made on the dataset end in GoToRecord, which shows the record in the grid; a row
 * chosen in the grid goes the other way through OnRowChanged. Showing the window opens the table
 * and closing it saves the sort order and closes the table, so most actions first check that it is
 * open. Filters, marks and imports change which records are listed and then call ReloadGrid, which
 * drops the cached count and reads the rows anew.
 */
#include "library/ui/RecordListWindow.h"

#include <QAction>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/marks/SelectionMarks.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"

namespace {
constexpr int kButtonsPerRow = 8;
}  // namespace

RecordListWindow::RecordListWindow(const QString& objectName, const QString& caption, const QString& formKey,
                                       int defaultTop, int defaultLeft, const QList<ListColumn>& columns,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), formKey_(formKey) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setFont(UiFonts::Fixed(10));
  resize(1000, 600);

  model_ = new ListGridModel(table_, columns, this);
  // The count of reachable records can arrive later than the rows, so the label is written again
  // once it is known.
  reachable_.SetOnCounted([this] { UpdateCounter(); });
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->verticalHeader()->setVisible(false);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Lets eventFilter take Space and Enter before the table view handles them itself.
  grid_->installEventFilter(this);
  model_->ApplyWidths(grid_);
  model_->FetchAsShown(grid_);
  // Must come after setModel, which gives the view a new selection model; a connection made
  // earlier would stay with the old one.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RecordListWindow::OnRowChanged);
  connect(grid_, &QTableView::doubleClicked, this, [this] { ShowCurrentRecord(); });

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  // The items follow the rights of whoever is logged in on this PC now.
  connect(popup_, &QMenu::aboutToShow, this, [this] {
    for (const auto& [action, right] : rightsItems_) action->setEnabled(right());
  });
  setContextMenuPolicy(Qt::CustomContextMenu);
  const auto showPopup = [this](const QPoint&) { popup_->exec(QCursor::pos()); };
  connect(grid_, &QWidget::customContextMenuRequested, this, showPopup);
  connect(this, &QWidget::customContextMenuRequested, this, showPopup);

  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextRec"));
  counter_->setMinimumWidth(140);
  auto* navigator = new QHBoxLayout;
  const struct {
    const char* name;
    const char* text;
    std::function<void()> move;
  } moves[] = {
      {"NavFirst", "|<", [this] { table_.first(); }},
      {"NavPrior", "<", [this] { table_.prior(); }},
      {"NavNext", ">", [this] {
         // Stepping past the end leaves the table at eof, so it is brought back to the last
         // record.
         table_.next();
         if (table_.eof()) table_.last();
       }},
      {"NavLast", ">|", [this] { table_.last(); }},
      {"NavRefresh", "@", [this] {
         // The cached count goes together with the rows, otherwise the counter would go on
         // describing the table as it was before the refresh.
         table_.refresh();
         reachable_.Forget();
         model_->Reload();
       }},
  };
  for (const auto& m : moves) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(m.name));
    b->setText(QLatin1String(m.text));
    // Copied because `m` refers to an element of a local array that is gone once the constructor
    // returns, while the click handler lives on.
    const auto move = m.move;
    connect(b, &QToolButton::clicked, this, [this, move] {
      if (!table_.isOpen()) return;
      move();
      // Zero stands for no current record, as in an empty list.
      GoToRecord(table_.eof() ? 0 : table_.recNo());
    });
    navigator->addWidget(b);
  }
  navigator->addWidget(counter_);
  navigator->addStretch();

  topBar_ = new QHBoxLayout;
  buttonBar_ = new QGridLayout;
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(topBar_);
  outer->addWidget(grid_, 1);
  outer->addLayout(navigator);
  outer->addLayout(buttonBar_);

  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, formKey, defaultTop, defaultLeft);
  keeper->addGrid(grid_, formKey);
}

// The subclass part is already destroyed here, so the CloseMoreTables that runs is this class's
// empty one; a subclass with more tables has to release them itself. The model still exists, as
// child objects are deleted later by the QWidget destructor.
RecordListWindow::~RecordListWindow() { CloseTables(); }

void RecordListWindow::Report(const DbResult& r) {
  if (!r) xMessage(r.message);
}

QPushButton* RecordListWindow::AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                                           const std::function<void()>& action) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setAutoDefault(false);
  // Clicking a button leaves the keyboard focus where it was, so Space still reaches the grid
  // afterwards.
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QPushButton::clicked, this, action);
  if (!key.isEmpty()) xBindKey(this, key, button);
  // Eight buttons a row, so that the long bars of the registers stay
  // within the screen.
  const int at = buttonBar_->count();
  buttonBar_->addWidget(button, at / kButtonsPerRow, at % kButtonsPerRow);
  return button;
}

// The action of a button or item that a right enables asks the right
// again when it runs: the login of the PC may have changed since.
static std::function<void()> Guarded(const std::function<void()>& action, bool (*right)()) {
  // Without a right the action is returned as it is and runs unconditionally.
  if (!right) return action;
  return [action, right] {
    if (xRequireRight(right)) action();
  };
}

QPushButton* RecordListWindow::AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                                         const std::function<void()>& action, bool (*right)()) {
  QPushButton* button = AddButton(name, caption, key, Guarded(action, right));
  // Buttons follow their rights only when ApplyRights runs, whereas pop-up items are also updated
  // each time the menu opens.
  if (right) rightsButtons_.append({button, right});
  return button;
}

QAction* RecordListWindow::AddPopupItem(const QString& name, const QString& caption,
                                        const std::function<void()>& action, bool (*right)()) {
  QAction* item = popup_->addAction(caption, this, Guarded(action, right));
  item->setObjectName(name);
  if (right) rightsItems_.append({item, right});
  return item;
}

void RecordListWindow::ApplyRights() {
  for (const auto& [widget, right] : rightsButtons_) widget->setEnabled(right());
  for (const auto& [action, right] : rightsItems_) action->setEnabled(right());
}

void RecordListWindow::ExportTable(const QString& saveName, const QList<QPair<QString, QString>>& columns,
                                   const std::function<int(QDialog&)>& run) {
  // The dialog holds a pointer to this local adapter, so the adapter is declared first and
  // outlives it. For the same reason `run` must not return before the dialog is finished.
  DbfSheetTable sheet(table_.table());
  TFormDBF2Excel dialog(this);
  dialog.Mode = QStringLiteral("DBF");
  dialog.SaveName = saveName;
  dialog.Table = &sheet;
  for (const auto& [field, caption] : columns) dialog.Fields.append({field, caption});
  run ? run(dialog) : dialog.exec();
}

void RecordListWindow::AddFontItem(const QString& caption, const std::function<void()>& changeFont) {
  QAction* a = popup_->addAction(caption, this, changeFont);
  a->setObjectName(QStringLiteral("PopUpFont"));
}

void RecordListWindow::AddResetItem(const QString& caption) {
  QAction* a = popup_->addAction(caption, this, [this] { xResetGrid(formKey_); });
  a->setObjectName(QStringLiteral("PopUpReset"));
}

// ---- Showing and closing --------------------------------------------------------------------------

void RecordListWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event can also come while the list is already open, for example when the window is
  // restored from minimised; the record, filter and order are then left alone.
  if (table_.isOpen()) return;
  DataFolder = xDataPath();
  DbResult r = OpenListTable(DataFolder, table_, fullCommit_);
  if (!r || !OpenMoreTables()) {
    // When only OpenMoreTables failed, `r` is a success and nothing is shown here, so that hook
    // has to give its own message.
    Report(r);
    CloseTables();
    // Hiding waits for the event loop, so that the show in progress can finish first.
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  filter_.clear();
  hits_ = 0;
  int order = xReadSortOrder(formKey_).toInt();
  // A missing or unreadable setting converts to 0 and falls back to the first order, as does a
  // saved 5 when the table has only 3 tags.
  if (order < 1 || order > table_.tagCount()) order = 1;
  table_.setOrder(order);
  // Comes after setOrder, because first and last are meant in the chosen order.
  startAtLast_ ? table_.last() : table_.first();
  ReloadGrid();
  ColourSortColumn();
  AfterShow();
}

void RecordListWindow::closeEvent(QCloseEvent* event) {
  // Has to run before CloseTables, since the order is read from the open table. Order 0 is saved
  // as 1.
  if (table_.isOpen()) xWriteSortOrder(formKey_, QString::number(qMax(1, table_.order())));
  CloseTables();
  QWidget::closeEvent(event);
}

void RecordListWindow::CloseTables() {
  CloseMoreTables();
  if (table_.isOpen()) {
    table_.close();
    // Makes the model drop the rows of the table just closed.
    model_->Reload();
  }
}

bool RecordListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space) {
      GridSpace();
      return true;
    }
    // Enter is swallowed, so neither the grid nor the window acts on it.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Grid and dataset ------------------------------------------------------------------------------

void RecordListWindow::ReloadGrid() {
  reachable_.Forget();
  model_->Reload();
  GoToRecord(table_.eof() ? 0 : table_.recNo());
}

void RecordListWindow::RereadInPlace() {
  // The following record is noted before the refresh, because the current one may have vanished.
  // With records 5 and 8 in sequence and 5 current, going to 8 and one back lands on 5 if it is
  // still there, else on the one before it. No following record means the list stood at its end,
  // so the last one is taken.
  table_.next();
  const quint32 following = table_.eof() ? 0 : table_.recNo();
  table_.refresh();
  if (following) {
    table_.go(following);
    table_.prior();
  } else {
    table_.last();
  }
  reachable_.Forget();
  model_->Refresh();
}

void RecordListWindow::GoToRecord(quint32 recno) {
  if (table_.isOpen() && recno > 0) table_.go(recno);
  // Showing the record can change the grid's current row, which would call OnRowChanged and move
  // the table a second time; the flag makes that call return at once.
  syncing_ = true;
  model_->ShowRecord(grid_, recno);
  syncing_ = false;
  UpdateCounter();
}

void RecordListWindow::OnRowChanged() {
  if (syncing_ || !table_.isOpen()) return;
  // Record number 0 means that the row has no record; the table then stays where it is.
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  if (recno > 0) table_.go(recno);
  UpdateCounter();
}

QString RecordListWindow::CounterText() const {
  // The cast is needed because this method is const while the dataset is passed on and queried as
  // a non-const object; the table is not moved here.
  auto& ds = const_cast<Dataset&>(table_);
  // A long list read as it is shown does not know its hidden records yet:
  // they are found on their own.
  if (!model_->EveryRowListed()) return reachable_.Text(ds);
  // With a filter in force the text is the bare number of rows, such as "12"; without one it is a
  // position, such as "3 / 40".
  if (hits_ > 0) return QString::number(model_->rowCount());
  return xGridCounter(ds.isOpen() && !ds.eof() ? model_->RowOf(ds.recNo()) : -1, model_->rowCount());
}

void RecordListWindow::UpdateCounter() { counter_->setText(CounterText()); }

// A closed table gives an empty name, so no column counts as the order's. Code that changes the
// order while the window is open has to call this afterwards.
void RecordListWindow::ColourSortColumn() { model_->SetOrderField(table_.isOpen() ? table_.orderName() : QString()); }

// ---- Filters ---------------------------------------------------------------------------------------

void RecordListWindow::SetFilterState(const QString& filter, qint64 hits) {
  // The filter text is kept only together with a hit count above zero; OnSelection later hands
  // both back to restore the list.
  filter_ = hits > 0 ? filter : QString();
  hits_ = hits;
}

bool RecordListWindow::ApplyFilter(const QString& filter) {
  if (filter.isEmpty()) {
    table_.clearQuery();
    SetFilterState(QString(), 0);
    table_.first();
    ReloadGrid();
    return true;
  }
  const DbResult r = table_.setQuery(filter);
  // A rejected filter leaves the remembered filter, the hit count and the listed rows as they
  // were.
  if (!r) {
    Report(r);
    return false;
  }
  // Set before ReloadGrid, whose counter update reads the hit count.
  SetFilterState(filter, table_.queryCount());
  table_.first();
  ReloadGrid();
  return true;
}

void RecordListWindow::ClearFilter() {
  table_.clearQuery();
  SetFilterState(QString(), 0);
  // Unlike ApplyFilter with an empty filter, which goes to the first record, this ends on the
  // last.
  table_.last();
  ReloadGrid();
}

// ---- Work on the engine's table --------------------------------------------------------------------

bool RecordListWindow::RunOnEngineTable(
    const std::function<void(std::unique_ptr<dbf::Table>* table, const EngineOpener& opener)>& work) {
  if (!table_.isOpen()) return false;
  // Order, record number and path are taken while the dataset is open, as they are needed after it
  // is closed.
  const int order = table_.order();
  const quint32 at = table_.recNo();
  const QString path = table_.filePath();
  const QString folder = DataFolder;
  table_.close();
  model_->Reload();
  {
    // Opening through the list's opener first makes sure the index file
    // with its tags exists.
    EngineOpener opener = [this, folder](const std::string& file, const dbf::OpenOptions& options,
                                         std::unique_ptr<dbf::Table>* out) -> dbf::Status {
      Dataset probe;
      OpenListTable(folder, probe, false);
      probe.close();
      dbf::Status s = dbf::Table::Open(file, options, out);
      if (s.ok()) s = dbf::NsxIndexSet::Attach(out->get());
      // On failure the caller gets an empty pointer, never a table without its index attached.
      if (!s.ok()) out->reset();
      return s;
    };
    dbf::OpenOptions shared;
    shared.engine = Dataset::Environment();
    std::unique_ptr<dbf::Table> table;
    const dbf::Status s = opener(QFile::encodeName(path).toStdString(), shared, &table);
    // A failed engine open skips the work but still goes on to reopen the list. The return value
    // therefore tells whether the list is open again, not whether `work` ran.
    if (!s.ok()) Report(xTableOpenResult(s, path));
    else work(&table, opener);
  }
  // The block above has ended, so the engine's table, unless `work` took it over, is released
  // before the list opens the file again.
  const DbResult r = OpenListTable(folder, table_, fullCommit_);
  if (!r) {
    Report(r);
    close();
    return false;
  }
  table_.setOrder(order);
  SetFilterState(QString(), 0);
  // The work may have removed or deleted the old record; both cases lead to the last one.
  if (!table_.go(at).ok || table_.deleted()) table_.last();
  ReloadGrid();
  return true;
}

// ---- Marks -----------------------------------------------------------------------------------------------

// No record carries a mark just drawn, so none shows as marked until the
// mark is drawn at its first use.
void RecordListWindow::DrawMark() {
  marked_ = 0;
  mark_.clear();
  markPending_ = true;
  model_->SetMark(mark_);
}

const QString& RecordListWindow::Mark() {
  if (markPending_ && table_.isOpen()) {
    // Cleared before the attempt, so a failed draw is reported once and not repeated on every
    // call; only DrawMark sets it again.
    markPending_ = false;
    Report(xDrawMark(table_, markField_, &mark_));
    model_->SetMark(mark_);
  }
  return mark_;
}

void RecordListWindow::ToggleMark() {
  if (!table_.isOpen() || table_.eof()) return;
  Report(xToggleMark(table_, markField_, Mark(), marked_));
  // The toggle may leave the table past its end, and there would be no record number to show.
  if (table_.eof()) table_.last();
  model_->Refresh();
  GoToRecord(table_.recNo());
}

void RecordListWindow::MarkAll(const QString& condition) {
  if (!table_.isOpen()) return;
  QString saved;
  qint64 hits = 0;
  const DbResult r = xMarkAll(table_, markField_, condition, mark_, marked_, saved, hits);
  // A drawing still owed is settled as soon as a mark exists; if none came back, the next call of
  // Mark draws it.
  markPending_ = markPending_ && mark_.isEmpty();
  Report(r);
  // The remembered filter is replaced only on success, although the list goes to its first record
  // either way.
  if (r) SetFilterState(saved, hits);
  model_->SetMark(mark_);
  table_.first();
  ReloadGrid();
}

void RecordListWindow::ForgetMarks() {
  if (!table_.isOpen()) return;
  qint64 hits = 0;
  Report(xClearMarks(table_, markField_, mark_, marked_, hits));
  markPending_ = markPending_ && mark_.isEmpty();
  SetFilterState(QString(), 0);
  model_->SetMark(mark_);
  ReloadGrid();
}

void RecordListWindow::OnSelection(const std::function<void()>& action) {
  if (!table_.isOpen()) return;
  quint32 saved = 0;
  // `saved` is filled here and handed to xRestoreFilter below, so the two calls belong together;
  // when this one fails, the action does not run.
  DbResult r = xShowMarked(table_, markField_, mark_, marked_, filter_, saved);
  if (!r) {
    Report(r);
    return;
  }
  action();
  r = xRestoreFilter(table_, filter_, hits_, saved);
  Report(r);
  model_->Refresh();
  ReloadGrid();
}
