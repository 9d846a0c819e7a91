/*
 * Runs the event log window: it opens the table when shown, copies its entries into the grid
 * model, and closes the table again in done. The open dataset and the model are two views of the
 * same log, tied together by record number, since row positions change with the order. Whatever
 * changes the order, the query or an entry therefore ends in reload, which reads the entries
 * afresh and finds the row again by that number. Selection feeds back through CurrentEntry, which
 * decides whether the recall button is enabled and which entry a recall or a reload keeps hold of.
 */
#include "shell/events/TFormSLEvent.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/TFormFontChange.h"
#include "shell/dialogs/TFormSLScope92.h"
#include "shell/events/EventLogModel.h"

namespace {

// Window state, grid layout and ResetGrid share this key; if they differed, the reset would miss
// the layout kept for this grid.
const QString kFormKey = QStringLiteral("uSLEvent");

// On cancel the three outputs are left as they were, so the caller must look at the result first.
bool AskRangeWithDialog(QWidget* owner, int* scope, QString* from, QString* to) {
  TFormSLScope92 dialog(owner);
  if (dialog.exec() != ModalResult::Ok) return false;
  *scope = dialog.ScopeKind;
  *from = dialog.FromDate;
  *to = dialog.ToDate;
  return true;
}

}  // namespace

// The order matters in places: column widths and the selection model's signal need the model set
// on the grid first, and the final updateButtons disables the recall while no entry is loaded.
TFormSLEvent::TFormSLEvent(QWidget* parent) : QDialog(parent), events_(std::make_unique<Dataset>()) {
  setObjectName(QStringLiteral("FormSLEvent"));
  setWindowTitle(QStringLiteral(" 이벤트관리자"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  model_ = new EventLogModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("GridEvent"));
  grid_->setModel(model_);
  grid_->setItemDelegate(new EventLogDelegate(grid_));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(20);
  // One width per model column, in the order of EventLogModel::Column; a new column needs a width
  // here too, or the loop reads past the array.
  const int widths[] = {84, 50, 40, 44, 90, 90, 110};
  for (int c = 0; c < EventLogModel::kColumnCount; ++c) grid_->setColumnWidth(c, widths[c]);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("PopupMenu1"));
  const std::pair<const char*, const char*> entries[] = {
      {"MenuOrderDate", "&1. 작업일자순 정렬"},
      {"MenuOrderNumber", "&2. 고객번호순 정렬"},
      {"MenuExport", "&3. 범위설정 후 엑셀저장"},
      {"MenuFont", "&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"},
      {"MenuResetGrid", "&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"}};
  // Paired with the entries above by index, so both lists must keep the same order and length.
  void (TFormSLEvent::*handlers[])() = {&TFormSLEvent::OrderByDate, &TFormSLEvent::OrderByNumber,
                                        &TFormSLEvent::ExportRange, &TFormSLEvent::ChooseFont,
                                        &TFormSLEvent::ResetGrid};
  for (int i = 0; i < 5; ++i) {
    QAction* action = menu_->addAction(QString::fromUtf8(entries[i].second));
    action->setObjectName(QString::fromLatin1(entries[i].first));
    connect(action, &QAction::triggered, this, handlers[i]);
  }
  // The export hands the log out as a print does.
  connect(menu_, &QMenu::aboutToShow, this,
          [this] { menu_->findChild<QAction*>(QStringLiteral("MenuExport"))->setEnabled(xCanPrint()); });
  // A scroll area reports this position in viewport coordinates, so it is mapped through the
  // viewport and not the grid.
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { menu_->popup(grid_->viewport()->mapToGlobal(pos)); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { menu_->popup(mapToGlobal(pos)); });

  recall_ = new QPushButton(QStringLiteral("삭제자료복구[F2]"), this);
  recall_->setObjectName(QStringLiteral("BitBtnRecall"));
  recall_->setToolTip(QStringLiteral("(작업) 항목이 '삭제'로 되어있는 자료를 복구합니다"));
  close_ = new QPushButton(QStringLiteral("확인[Esc]"), this);
  close_->setObjectName(QStringLiteral("BitBtnClose"));
  // Without this, Enter in the dialog could press a button and start a recall.
  for (QPushButton* b : {recall_, close_}) b->setAutoDefault(false);
  connect(recall_, &QPushButton::clicked, this, &TFormSLEvent::RecallCurrent);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(recall_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  resize(560, 460);

  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateButtons(); });
  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, kFormKey, 200, 200);
  keeper->addGrid(grid_, kFormKey);
  updateButtons();
}

// Defined here because unique_ptr needs the complete Dataset, which the header only
// forward-declares.
TFormSLEvent::~TFormSLEvent() = default;

// The reject is queued so that the dialog closes from the event loop and not in the middle of its
// own show event. A table that is still open is not opened twice.
void TFormSLEvent::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!events_->isOpen() && !openLog()) QTimer::singleShot(0, this, &QDialog::reject);
}

bool TFormSLEvent::openLog() {
  DataFolder = xDataPath();
  const DbResult opened = OpenSLEVENTTable(DataFolder, *events_, false, false);
  if (!opened) {
    xMessage(opened.message);
    return false;
  }
  setOrder(QStringLiteral("SLEVENT01"));
  events_->last();
  // An empty log stands at its end after last(), and 0 then tells reload there is no record to
  // keep.
  reload(events_->eof() ? 0 : events_->recNo());
  return true;
}

void TFormSLEvent::done(int result) {
  events_->close();
  QDialog::done(result);
}

void TFormSLEvent::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    if (recall_->isEnabled()) recall_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The highlighted column changes only once the dataset has accepted the order, so a failed change
// leaves the old column marked.
void TFormSLEvent::setOrder(const QString& tag) {
  const DbResult r = events_->setOrder(tag);
  if (!r) {
    xMessage(r.message);
    return;
  }
  model_->setOrderColumn(tag == QLatin1String("SLEVENT05") ? EventLogModel::kBefore : EventLogModel::kDate);
}

void TFormSLEvent::reload(quint32 keepRecNo) {
  model_->setEntries(xReadEventEntries(*events_));
  int row = keepRecNo ? model_->rowOf(keepRecNo) : -1;
  // With no record to keep, or one no longer listed, the last row is taken; in date order that is
  // the newest entry. An empty model leaves row at -1, which selects nothing.
  if (row < 0 && model_->rowCount() > 0) row = model_->rowCount() - 1;
  selectRow(row);
}

void TFormSLEvent::selectRow(int row) {
  if (row >= 0 && row < model_->rowCount()) {
    grid_->selectRow(row);
    grid_->setCurrentIndex(model_->index(row, 0));
    grid_->scrollTo(model_->index(row, 0));
  }
  updateButtons();
}

// Returns a copy, so the entry stays usable after reload has replaced the model's list.
EventEntry TFormSLEvent::CurrentEntry() const {
  const int row = grid_->currentIndex().row();
  return row >= 0 && row < model_->rowCount() ? model_->entries()[row] : EventEntry();
}

void TFormSLEvent::updateButtons() { recall_->setEnabled(xEventRecallable(CurrentEntry())); }

void TFormSLEvent::OrderByDate() {
  const quint32 keep = CurrentEntry().recNo;
  setOrder(QStringLiteral("SLEVENT01"));
  reload(keep);
}

void TFormSLEvent::OrderByNumber() {
  const quint32 keep = CurrentEntry().recNo;
  setOrder(QStringLiteral("SLEVENT05"));
  reload(keep);
}

void TFormSLEvent::RecallCurrent() {
  const EventEntry entry = CurrentEntry();
  if (!xEventRecallable(entry)) return;
  QString message;
  const EventRecall outcome = xRecallEvent(*events_, entry.recNo, OnRecall, &message);
  // Shown whatever the outcome, since a recall that succeeded can still fail to write its result.
  if (!message.isEmpty()) xMessage(message);
  if (outcome == EventRecall::kRefused) return;
  const int row = model_->rowOf(entry.recNo);
  reload(entry.recNo);
  // Moves on to the following entry, stopping at the end: with 10 rows, row 3 leads to 4, while
  // row 9 gives min(10, 9) and stays.
  selectRow(std::min(row + 1, model_->rowCount() - 1));
}

void TFormSLEvent::ExportRange() {
  if (!events_->isOpen() || !xRequireRight(Right::Print)) return;
  int scope = 0;
  QString from, to;
  const bool chosen = AskRange ? AskRange(&scope, &from, &to) : AskRangeWithDialog(this, &scope, &from, &to);
  if (!chosen) return;
  const QString condition = xEventRangeCondition(scope, from, to);
  if (condition.isEmpty()) return;

  const QString order = events_->orderName();
  const quint32 keep = CurrentEntry().recNo;
  grid_->setUpdatesEnabled(false);
  // Set on the dataset directly, not through this class's setOrder, so the highlighted column
  // stays that of the order restored below.
  events_->setOrder(QStringLiteral("SLEVENT05"));
  const DbResult queried = events_->setQuery(condition);
  if (!queried) {
    xMessage(queried.message);
  } else {
    events_->first();
    // Declared before the sheet, which holds a pointer to it, so that it is destroyed after the
    // sheet.
    DbfSheetTable table(events_->table());
    TFormDBF2Excel sheet(this);
    sheet.Mode = QStringLiteral("DBF");
    sheet.SaveName = QStringLiteral("SLEVENT");
    sheet.Table = &table;
    const char* const fields[][2] = {{"SLEVENT01", "작업일자"}, {"SLEVENT02", "시간"},      {"SLEVENT03", "구분"},
                                     {"SLEVENT04", "작업"},     {"SLEVENT05", "변경전번호"}, {"SLEVENT06", "변경후번호"},
                                     {"SLEVENT07", "작업자ID"}};
    for (const auto& f : fields) sheet.Fields.append(ExportField{QString::fromLatin1(f[0]), QString::fromUtf8(f[1])});
    if (RunExport)
      RunExport(sheet);
    else
      sheet.exec();
  }
  events_->setOrder(order);
  // The query goes before the kept record is looked up, as that record may lie outside the
  // exported range; reload would otherwise list just the range.
  events_->clearQuery();
  if (keep) events_->go(keep);
  grid_->setUpdatesEnabled(true);
  reload(keep);
}

void TFormSLEvent::ChooseFont() { TFormFontChange::ChangeGridFont(this, grid_); }

void TFormSLEvent::ResetGrid() { xResetGrid(kFormKey); }
