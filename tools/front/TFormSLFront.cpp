/*
 * Runs the consultation log window: a grid over one dataset, an entry panel with a memo, and the
 * views, prints, sheet exchange and messages started from it. Control alternates between browsing
 * and entry, with editing_ as the shared switch. Dataset position, grid row and panel have to
 * agree: code that moves the dataset calls SelectCurrentRow, which follows it in the grid and
 * refills the panel, while a row chosen by the user travels the other way through SyncFromGrid.
 * Showing the window opens the table, Leave closes it, and a timer looks for added records while
 * browsing.
 */
#include "tools/front/TFormSLFront.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/SheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/sheet/windows/TFormExcel2DBF.h"
#include "messaging/TxSMS.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/settings/Rights.h"
#include "library/settings/ShopName.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/TFormFontChange.h"
#include "tools/front/SLFrontDialogs.h"
#include "tools/front/SLFrontLogic.h"
#include "tools/front/SLFrontPrints.h"

TFormSLFront* FormSLFront = nullptr;

namespace {

// Section name of the window's settings. The grid reset in the context menu spells the same text
// out, so both must change together.
const QString kKey = QStringLiteral("SLFrontx2");
// Marks a finished consultation in SLFRONT77. SetView repeats the word inside its query texts, so
// they must stay equal.
const QString kDone = QStringLiteral("완료");

// An empty label places the edit directly beside the previous one. width limits the length only
// where format is empty; a masked edit takes its limit from the mask.
struct EditSpec {
  const char* field;
  const char* label;
  const char* format;
  int width;
};

// The entry panel's edits in tab order: field, label, mask, bytes.
const EditSpec kEdits[] = {
    {"SLFRONT01", "상담일시", "9999.99.99", 10}, {"SLFRONT02", "", "99:99", 5},
    {"SLFRONT03", "상 담 자", "", 10},          {"SLFRONT04", "*고객정보", "", 30},
    {"SLFRONT05", "전화번호", "####-#########", 14}, {"SLFRONT12", "휴대폰번호", "###-##########", 14},
    {"SLFRONT10", "고객번호", "", 10},          {"SLFRONT06", "상담제목", "", 40},
    {"SLFRONT07", "처리일시", "9999.99.99", 10}, {"SLFRONT08", "", "99:99", 5},
    {"SLFRONT09", "처 리 자", "", 10},          {"SLFRONT11", "기타사항1", "", 40},
    {"SLFRONT13", "기타사항2", "", 40},         {"SLFRONT14", "기타사항3", "", 40},
    {"SLFRONT15", "기타사항4", "", 40},         {"SLFRONT16", "기타사항5", "", 40},
};

// The field names also serve MarkSortColumn, which compares them with the name of the table's
// order.
QList<DatasetGridModel::Column> ListColumns() {
  const struct {
    const char* field;
    const char* title;
    int width;
  } cols[] = {{"SLFRONT01", "상담일자", 80}, {"SLFRONT02", "시간", 45},      {"SLFRONT03", "상 담 자", 70},
              {"SLFRONT04", "고객정보", 150}, {"SLFRONT10", "고객번호", 70},  {"SLFRONT05", "전화번호", 100},
              {"SLFRONT12", "휴대폰번호", 100}, {"SLFRONT06", "상담제목", 200}, {"SLFRONT77", "구분", 40},
              {"SLFRONT07", "처리일자", 80}, {"SLFRONT09", "처 리 자", 70},  {"SLFRONT08", "시간", 45},
              {"SLFRONT11", "기타사항1", 150}, {"SLFRONT13", "기타사항2", 150}, {"SLFRONT14", "기타사항3", 150},
              {"SLFRONT15", "기타사항4", 150}, {"SLFRONT16", "기타사항5", 150}};
  QList<DatasetGridModel::Column> out;
  for (const auto& c : cols) out.append({QLatin1String(c.field), QString::fromUtf8(c.title), c.width});
  return out;
}

QString Today() { return Clock::Today().toString(QStringLiteral("yyyy.MM.dd")); }
QString Now() { return Clock::Now().time().toString(QStringLiteral("HH:mm")); }

}  // namespace

TFormSLFront::TFormSLFront(QWidget* parent) : QDialog(parent), table_(std::make_unique<Dataset>()) {
  setObjectName(QStringLiteral("FormSLFront"));
  setWindowTitle(QStringLiteral(" 상담관리"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowMinMaxButtonsHint);
  BuildWindow();
  // Has to follow BuildWindow, which creates the grid passed here.
  WindowStateKeeper::Install(this, kKey, 90, 180)->addGrid(grid_, kKey);
}

// A window destroyed while its table is open still saves its settings; after Leave the table is
// closed and the call returns at once.
TFormSLFront::~TFormSLFront() { CloseTable(); }

void TFormSLFront::BuildWindow() {
  auto* root = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  const auto button = [&](const char* name, const char* caption, const QKeySequence& key, bool browse) {
    QPushButton* b = xButton(this, QLatin1String(name), QString::fromUtf8(caption));
    if (!key.isEmpty()) xBindKey(this, key, b);
    // Listed buttons are disabled together during an entry. Save and Close stay off the list, so
    // an entry can still be stored or cancelled.
    if (browse) browseButtons_ << b;
    bar->addWidget(b);
    return b;
  };
  new_ = button("BtnNew", "신규[F2]", Qt::Key_F2, true);
  change_ = button("BtnEdit", "수정[F3]", Qt::Key_F3, true);
  delete_ = button("BtnDelete", "삭제[F4]", Qt::Key_F4, true);
  QPushButton* seek = button("BtnSeek", "검색[F5]", Qt::Key_F5, true);
  QPushButton* sort = button("BtnSort", "정렬[F6]", Qt::Key_F6, true);
  print_ = button("BtnPrint", "보고서[F9]", Qt::Key_F9, true);
  QPushButton* scope = button("BtnScope", "다중선택[F11]", Qt::Key_F11, true);
  QPushButton* setup = button("BtnSet", "환경설정", QKeySequence(), true);
  save_ = button("BtnSave", "저장[F12]", Qt::Key_F12, false);
  // No key is bound because QDialog itself answers Esc with reject(), the slot this button uses
  // too.
  QPushButton* close = button("BtnClose", "취소/닫기[Esc]", QKeySequence(), false);
  bar->addStretch();
  root->addLayout(bar);

  auto* views = new QHBoxLayout;
  const auto viewButton = [&](const char* name, const char* caption) {
    QPushButton* b = xButton(this, QLatin1String(name), QString::fromUtf8(caption));
    b->setCheckable(true);
    views->addWidget(b);
    return b;
  };
  all_ = viewButton("BtnAll", "전체자료");
  open_ = viewButton("BtnOpen", "상담진행 자료만");
  finished_ = viewButton("BtnDone", "상담완료 자료만");
  sameNo_ = viewButton("BtnSameNo", "동일한 고객번호");
  samePhone_ = viewButton("BtnSamePhone", "동일한 전화번호");
  views->addStretch();
  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("LabelCounter"));
  views->addWidget(counter_);
  clock_ = xButton(this, QStringLiteral("BtnClock"), QStringLiteral("행복한날"),
                   QStringLiteral("시간이 멈추면 실시간 화면갱신이 멈춥니다."));
  views->addWidget(clock_);
  root->addLayout(views);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("GridFront"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  model_ = new DatasetGridModel(*table_, ListColumns(), this);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  root->addWidget(grid_, 1);

  panel_ = new QGroupBox(QStringLiteral("자료조회"), this);
  panel_->setObjectName(QStringLiteral("PanelEntry"));
  auto* form = new QGridLayout(panel_);
  int row = 0, col = 0;
  for (const EditSpec& s : kEdits) {
    auto* edit = new TxEdit(panel_);
    // eventFilter recovers the field name by cutting the first four characters, so the prefix has
    // to stay four long.
    edit->setObjectName(QStringLiteral("Edit") + QLatin1String(s.field));
    if (*s.format)
      edit->setTextFormat(QLatin1String(s.format));
    else
      edit->setMaxLength(s.width);
    edit->setKeyEnter(true);
    edits_.append({QLatin1String(s.field), edit});
    if (*s.label) {
      // The row breaks only before a label, which keeps a time beside its date. The first row
      // takes SLFRONT01 to SLFRONT04 and ends with col at 7, so SLFRONT05 opens the next row at
      // column 0.
      if (col >= 6) row++, col = 0;
      auto* label = new QLabel(QString::fromUtf8(s.label), panel_);
      if (QLatin1String(s.field) == QLatin1String("SLFRONT04")) customerLabel_ = label;
      form->addWidget(label, row, col++);
      form->addWidget(edit, row, col++);
    } else {
      form->addWidget(edit, row, col++);  // the time beside its date
    }
  }
  // Typing cannot change the customer number; it comes from the stored record, a preset or
  // PickCustomer.
  edit(QStringLiteral("SLFRONT10"))->setReadOnly(true);
  // A QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
  customerLabel_->installEventFilter(this);
  done_ = new QCheckBox(QStringLiteral("상담완료된 자료입니다"), panel_);
  done_->setObjectName(QStringLiteral("CheckDone"));
  form->addWidget(done_, ++row, 0, 1, 2);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoSLFRONT88"));
  memo_->setPlaceholderText(QStringLiteral("참고사항"));
  auto* lower = new QHBoxLayout;
  lower->addWidget(panel_, 3);
  lower->addWidget(memo_, 1);
  root->addLayout(lower);

  timer_ = new QTimer(this);
  // The clock text and the check for added records share this timer, so both move in steps of
  // three seconds.
  timer_->setInterval(3000);
  connect(timer_, &QTimer::timeout, this, &TFormSLFront::TimerFrontTimer);

  connect(new_, &QPushButton::clicked, this, &TFormSLFront::NewRecord);
  connect(change_, &QPushButton::clicked, this, &TFormSLFront::EditRecord);
  connect(delete_, &QPushButton::clicked, this, &TFormSLFront::DeleteRecord);
  connect(seek, &QPushButton::clicked, this, &TFormSLFront::QuickSearch);
  connect(sort, &QPushButton::clicked, this, &TFormSLFront::SortDialog);
  connect(print_, &QPushButton::clicked, this, &TFormSLFront::PrintRegister);
  connect(scope, &QPushButton::clicked, this, &TFormSLFront::ScopeDialog);
  connect(setup, &QPushButton::clicked, this, &TFormSLFront::SettingsDialog);
  connect(save_, &QPushButton::clicked, this, [this] { SaveRecord(); });
  connect(close, &QPushButton::clicked, this, &TFormSLFront::reject);
  connect(all_, &QPushButton::clicked, this, [this] { SetView(View::All); });
  connect(open_, &QPushButton::clicked, this, [this] { SetView(View::Open); });
  connect(finished_, &QPushButton::clicked, this, [this] { SetView(View::Done); });
  connect(sameNo_, &QPushButton::clicked, this, [this] { SameCustomer(); });
  connect(samePhone_, &QPushButton::clicked, this, [this] { SameTelephone(); });
  connect(clock_, &QPushButton::clicked, this, &TFormSLFront::ToggleClock);
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    // The button's enabled state already combines the right to change with the browse state, so a
    // double-click follows it.
    if (change_->isEnabled()) EditRecord();
  });
  connect(grid_, &QWidget::customContextMenuRequested, this, &TFormSLFront::ShowContextMenu);
  // setModel gives the view its selection model, so this connection can only be made after it.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { SyncFromGrid(); });

  for (const char* f : {"SLFRONT05", "SLFRONT12"}) {
    TxEdit* e = edit(QLatin1String(f));
    connect(e, &QLineEdit::editingFinished, this, [e] {
      // Typing sets the modified flag and setText clears it, so a number loaded from a record is
      // not reformatted when the focus merely passes through.
      if (e->isModified()) e->setText(xPhoneFormat(e->text()));
    });
  }
  TxEdit* handler = edit(QStringLiteral("SLFRONT09"));
  // Typing a handler stamps the handling date and time, but only while the date is empty, so an
  // earlier stamp survives a correction of the name.
  connect(handler, &QLineEdit::editingFinished, this, [this, handler] {
    if (!editing_ || handler->text().trimmed().isEmpty()) return;
    if (xIsEmpty(edit(QStringLiteral("SLFRONT07"))->text())) {
      edit(QStringLiteral("SLFRONT07"))->setText(Today());
      edit(QStringLiteral("SLFRONT08"))->setText(Now());
    }
  });
  // Enter in an empty customer, subject, note or handler edit opens its
  // pick list; otherwise it moves on.
  for (const char* f : {"SLFRONT04", "SLFRONT06", "SLFRONT11", "SLFRONT13", "SLFRONT14", "SLFRONT15", "SLFRONT16",
                        "SLFRONT09"})
    edit(QLatin1String(f))->installEventFilter(this);

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("MenuFront"));
}

// Gives null for a name that is not in kEdits. Callers use the result directly, so field names
// passed here must match that table.
TxEdit* TFormSLFront::edit(const QString& field) const {
  for (const auto& p : edits_)
    if (p.first == field) return p.second;
  return nullptr;
}

QString TFormSLFront::entryCaption() const { return panel_->title(); }

// ---- Showing and closing ----------------------------------------------------------

void TFormSLFront::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Leave closes the table when the window goes away, so a later show opens it again and rereads
  // the settings. A show with the table still open changes nothing.
  if (!table_->isOpen()) OpenTable();
}

void TFormSLFront::OpenTable() {
  const DbResult r = OpenSLFRONTTable(xDataPath(), *table_, xAutoSave(), false);
  if (!r) {
    xMessage(r.message);
    return;
  }
  // The saved order is set before SetView, whose reload fills the list and moves to its last row.
  table_->setOrder(xToInt(xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1"))));
  selection_.clear();
  hitCount_ = 0;
  // Starting value for the timer, which reloads the list when the table's record count differs
  // from it.
  knownCount_ = table_->recordCount();
  CountLive();
  const QString state = xReadString(kKey, QStringLiteral("FRONT77"), QStringLiteral("ALL"));
  // Text other than ALL and YES selects the open consultations; CloseTable writes NOT for them.
  SetView(state == QLatin1String("ALL") ? View::All : state == QLatin1String("YES") ? View::Done : View::Open);
  consultant_ = xNameOrBlank(xReadString(kKey, QStringLiteral("Name"), QStringLiteral("_")).trimmed());
  // Looked at on each opening, so OnSeekCustomer must be set before the window is shown for the
  // label to offer the lookup.
  const bool canSeek = static_cast<bool>(OnSeekCustomer);
  customerLabel_->setText(canSeek ? QStringLiteral("*고객정보") : QStringLiteral(" 고객정보"));
  customerLabel_->setCursor(canSeek ? Qt::PointingHandCursor : Qt::ArrowCursor);
  const QDate today = Clock::Today();
  // dayOfWeek() runs from 1 for Monday to 7 for Sunday, and the remainder by 7 turns Sunday into
  // 0, the first letter of the string. Wednesday, 3, picks 수.
  clockPrefix_ = QStringLiteral("【 ") + Today() + QLatin1Char('/') +
                 QStringLiteral("일월화수목금토").at(today.dayOfWeek() % 7) + QStringLiteral(" 】 ");
  ReadLayoutSettings();
  EnterBrowseState();
  MarkSortColumn();
}

// Does nothing on a closed table, so Leave and the destructor may both call it. The order is read
// before the table closes, and the model is reloaded last because its rows refer to the table just
// closed.
void TFormSLFront::CloseTable() {
  if (!table_->isOpen()) return;
  timer_->stop();
  xWriteString(kKey, QStringLiteral("SORT"), QString::number(table_->order()));
  xWriteString(kKey, QStringLiteral("Name"), consultant_);
  // A same-customer or same-number view is saved as ALL, since it depends on the record it was
  // started from.
  const QString state = view_ == View::Done ? QStringLiteral("YES") : view_ == View::Open ? QStringLiteral("NOT")
                                                                                          : QStringLiteral("ALL");
  xWriteString(kKey, QStringLiteral("FRONT77"), state);
  table_->close();
  model_->Reload();
}

void TFormSLFront::Leave() {
  CloseTable();
  // ReadLayoutSettings reads this width back at the next opening.
  IniFile(xSLFrontIniFile()).writeString(QStringLiteral("SLFRONT"), QStringLiteral("WIDTH"), QString::number(width()));
  editing_ = false;
}

void TFormSLFront::closeEvent(QCloseEvent* event) {
  // Closing discards an open entry without asking; the dialog's own close
  // then goes through reject(), which closes the table and hides.
  editing_ = false;
  // QDialog::closeEvent calls reject() only for a visible dialog, so a hidden one has to be wound
  // up here.
  if (!isVisible()) Leave();
  QDialog::closeEvent(event);
}

// During an entry the first Esc or Close only cancels the entry; the next one leaves the window.
void TFormSLFront::reject() {
  if (editing_) {
    CancelEntry();
    return;
  }
  Leave();
  QDialog::reject();
}

void TFormSLFront::ReadLayoutSettings() {
  IniFile ini(xSLFrontIniFile());
  reportForm_ = ini.readString(QStringLiteral("SLFRONT"), QStringLiteral("RFORM"), QStringLiteral("1"));
  // The height is raised to 640 if it is smaller and otherwise kept: 500 becomes 640, 800 stays.
  resize(xSLFrontWidth(ini.readString(QStringLiteral("SLFRONT"), QStringLiteral("WIDTH"), QStringLiteral("1022"))),
         qMax(height(), 640));
}

// ---- Browse and entry ---------------------------------------------------------------

void TFormSLFront::SyncFromGrid() {
  // syncing_ stops the echo when SelectCurrentRow moves the grid, and editing_ keeps the record's
  // values from overwriting an open entry.
  if (syncing_ || editing_) return;
  const QModelIndex at = grid_->currentIndex();
  // Without a valid grid row the model is asked for row -1. A record number of 0 means no record,
  // and the dataset then stays where it is.
  const quint32 recno = model_->RecNoAt(at.isValid() ? at.row() : -1);
  if (recno != 0) table_->go(recno);
  ShowRecordFields();
}

// Makes the grid follow the dataset. If the current record is not in the list, the grid keeps its
// row and the panel goes blank. The panel is refilled explicitly because syncing_ silences the row
// change signal.
void TFormSLFront::SelectCurrentRow() {
  syncing_ = true;
  const int row = table_->eof() ? -1 : model_->RowOf(table_->recNo());
  if (row >= 0) {
    grid_->setCurrentIndex(model_->index(row, 0));
    grid_->scrollTo(model_->index(row, 0));
  }
  syncing_ = false;
  ShowRecordFields();
}

// Goes to the last row in the current order and tells whether the list has rows; with an empty
// list the dataset is not moved.
bool TFormSLFront::ReloadToLast() {
  model_->Reload();
  if (model_->rowCount() > 0) table_->go(model_->RecNoAt(model_->rowCount() - 1));
  SelectCurrentRow();
  return model_->rowCount() > 0;
}

void TFormSLFront::ShowRecordFields() {
  // A record that the list does not show counts as none, so its values never appear in the panel.
  const bool has = table_->isOpen() && model_->RowOf(table_->recNo()) >= 0;
  for (const auto& [field, e] : edits_) {
    if (!has) {
      e->setText(QString());
      continue;
    }
    // Dates, times, telephone numbers and the customer number keep their stored spacing, because
    // leading blanks belong to the value; one that is wholly blank is shown empty. Other fields
    // are trimmed.
    const bool asStored = field == QLatin1String("SLFRONT01") || field == QLatin1String("SLFRONT02") ||
                          field == QLatin1String("SLFRONT07") || field == QLatin1String("SLFRONT08") ||
                          field == QLatin1String("SLFRONT05") || field == QLatin1String("SLFRONT12") ||
                          field == QLatin1String("SLFRONT10");
    e->setText(asStored ? table_->raw(field).trimmed().isEmpty() ? QString() : table_->text(field)
                        : table_->text(field).trimmed());
  }
  done_->setChecked(has && table_->text(QStringLiteral("SLFRONT77")) == kDone);
  memo_->setPlainText(has ? table_->memo(QStringLiteral("SLFRONT88")) : QString());
  ShowRecordCounter();
}

void TFormSLFront::ShowRecordCounter() {
  // Deleted consultations, kept in the table until it is packed, are never
  // counted: a selection's hits of the consultations the log holds, else
  // the row of the current one among those the list shows.
  if (hitCount_ != 0) {
    counter_->setText(QStringLiteral("%1 / %2").arg(hitCount_).arg(liveCount_));
    return;
  }
  const bool on = table_->isOpen() && !table_->eof();
  counter_->setText(xGridCounter(on ? model_->RowOf(table_->recNo()) : -1, model_->rowCount()));
}

// Counts through a second dataset on the same table, so the window's query does not narrow the
// count and its position is not moved. If that dataset cannot be opened the count is 0.
void TFormSLFront::CountLive() {
  liveCount_ = 0;
  Dataset whole;
  if (table_->isOpen() && whole.openSameTable(*table_)) liveCount_ = whole.countVisible();
}

void TFormSLFront::ApplyRights() {
  // The loop comes first because it enables all browse buttons alike; the lines after it take back
  // those whose right is missing.
  for (QPushButton* b : browseButtons_) b->setEnabled(!editing_);
  new_->setEnabled(!editing_ && xCanAdd());
  change_->setEnabled(!editing_ && xCanChange());
  delete_->setEnabled(!editing_ && xCanDelete());
  print_->setEnabled(!editing_ && xCanPrint());
  save_->setEnabled(editing_);
}

// Leaves the texts in the panel as they are; CancelEntry and SaveRecord refill them afterwards.
void TFormSLFront::EnterBrowseState() {
  editing_ = false;
  panel_->setTitle(QStringLiteral("자료조회"));
  panel_->setEnabled(false);
  for (const auto& p : edits_) p.second->setColor(QColor(0xEB, 0xEB, 0xEB));
  memo_->setReadOnly(true);
  memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: blue; }"));
  // Enabled before the focus call at the end, since a disabled widget cannot take the focus.
  grid_->setEnabled(true);
  ApplyRights();
  if (table_->isOpen()) timer_->start();
  grid_->setFocus();
}

void TFormSLFront::EnterEditState(const QString& caption) {
  editing_ = true;
  // The caption also decides the mode, so this text must equal the one NewRecord passes; another
  // caption makes the save a change of the existing record.
  newEntry_ = caption == QStringLiteral("신규입력");
  // Keeps the periodic reload away from an open entry; EnterBrowseState starts the timer again.
  timer_->stop();
  panel_->setTitle(caption);
  panel_->setEnabled(true);
  for (const auto& p : edits_) p.second->setColor(Qt::white);
  memo_->setReadOnly(false);
  memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: blue; color: white; }"));
  grid_->setEnabled(false);
  ApplyRights();
  TxEdit* date = edit(QStringLiteral("SLFRONT01"));
  date->setFocus();
  date->selectAll();
}

// Only stores the values. ClearForNew copies them into the panel, and they remain for further new
// entries until they are set again.
void TFormSLFront::PresetFromCall(const QString& customerNo, const QString& info, const QString& phone) {
  PresetPhone = phone;
  PresetInfo = info;
  PresetCustomerNo = customerNo;
}

void TFormSLFront::ClearForNew() {
  for (const auto& p : edits_) p.second->setText(QString());
  edit(QStringLiteral("SLFRONT01"))->setText(Today());
  edit(QStringLiteral("SLFRONT02"))->setText(Now());
  // The consultant of the last saved entry, which CloseTable also keeps in the settings for the
  // next opening.
  edit(QStringLiteral("SLFRONT03"))->setText(consultant_);
  edit(QStringLiteral("SLFRONT04"))->setText(PresetInfo.trimmed());
  // The single preset number is turned into values for both the telephone and the mobile edit.
  const SLFrontPhones phones = xSLFrontPresetPhones(PresetPhone);
  edit(QStringLiteral("SLFRONT05"))->setText(phones.phone);
  edit(QStringLiteral("SLFRONT12"))->setText(phones.mobile);
  edit(QStringLiteral("SLFRONT10"))->setText(PresetCustomerNo);
  memo_->setPlainText(QString());
  done_->setChecked(false);
}

void TFormSLFront::NewRecord() {
  if (!table_->isOpen() || editing_ || !xCanAdd()) return;
  // Filled before the edit state begins, because EnterEditState then focuses the date and selects
  // the text just set.
  ClearForNew();
  EnterEditState(QStringLiteral("신규입력"));
}

void TFormSLFront::EditRecord() {
  if (!table_->isOpen() || editing_ || !xCanChange() || model_->RowOf(table_->recNo()) < 0) return;
  // A change starts from the record as stored now, shown and remembered;
  // its save keeps what other PCs save meanwhile in the fields this PC
  // leaves alone.
  const DbResult r = xBeginChange(*table_, read_, xSLFrontDeletedText());
  if (!r) {
    xMessage(r.message);
    // The record may have been deleted meanwhile, so the list is read again instead of staying on
    // it.
    ReloadToLast();
    return;
  }
  ShowRecordFields();
  EnterEditState(QStringLiteral("자료수정"));
}

void TFormSLFront::CancelEntry() {
  EnterBrowseState();
  ShowRecordFields();
}

bool TFormSLFront::SaveRecord() {
  if (!editing_ || !table_->isOpen()) return false;
  Dataset& t = *table_;
  SLFrontEntry entry;
  for (const auto& [field, e] : edits_) entry.texts.insert(field, e->storedText());
  entry.done = done_->isChecked();
  entry.memo = memo_->toPlainText();
  QString field;
  // A reported problem must come with the name of a panel field, because the focus is sent to that
  // edit.
  const QString problem = xSLFrontEntryProblem(entry, &field);
  if (!problem.isEmpty()) {
    // Nothing is written: the entry stays open on the field to correct.
    xMessage(problem);
    edit(field)->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const DbResult r = xSLFrontSave(t, entry, newEntry_, read_, xAskMergeSide);
  if (!r) {
    // Nothing half-written stays: the entry stays open for correction.
    xMessage(r.message);
    return false;
  }
  // Remembered because the reload below need not keep the position. If the saved record no longer
  // fits the current view, for example one just finished in the view of open ones, it can drop off
  // the list and the panel goes blank.
  const quint32 saved = t.recNo();
  consultant_ = edit(QStringLiteral("SLFRONT03"))->text().trimmed();
  // Takes the window's own addition into account, so the timer does not treat it as a record from
  // elsewhere.
  knownCount_ = t.recordCount();
  CountLive();
  EnterBrowseState();
  model_->Reload();
  t.go(saved);
  SelectCurrentRow();
  return true;
}

void TFormSLFront::DeleteRecord() {
  if (editing_ || !table_->isOpen() || !xCanDelete()) return;
  if (model_->RowOf(table_->recNo()) < 0) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?"))) return;
  // Each step runs only if the one before succeeded, except the unlock, which runs in every case
  // so that no lock is left behind. After a failure the list is still reloaded below.
  DbResult r = table_->lockRecord();
  if (r) r = table_->deleteRecord();
  table_->unlockRecord();
  if (r) r = table_->commit();
  if (!r) xMessage(r.message);
  CountLive();
  // The row is read before the reload so the list stays in place. With 10 rows, deleting row 4
  // shows the record that followed it; deleting row 9 falls back to row 8, now the last.
  const int row = grid_->currentIndex().row();
  model_->Reload();
  if (model_->rowCount() > 0) table_->go(model_->RecNoAt(qBound(0, row, model_->rowCount() - 1)));
  SelectCurrentRow();
}

// ---- Views --------------------------------------------------------------------------------

void TFormSLFront::SetView(View view) {
  view_ = view;
  table_->clearQuery();
  selection_.clear();
  hitCount_ = 0;
  if (view == View::Open || view == View::Done) {
    // The text is kept beside the query so that the timer can set it again and the search dialog
    // can use it.
    selection_ = view == View::Open ? QStringLiteral("SLFRONT77 <> \"완료\"") : QStringLiteral("SLFRONT77 = \"완료\"");
    table_->setQuery(selection_);
    hitCount_ = table_->queryCount();
  }
  // A click toggles a checkable button by itself, so each state is set outright; otherwise
  // clicking the active view would leave its button unchecked.
  all_->setChecked(view == View::All);
  open_->setChecked(view == View::Open);
  finished_->setChecked(view == View::Done);
  sameNo_->setChecked(false);
  samePhone_->setChecked(false);
  ReloadToLast();
}

// Returns false in every case so that callers can hand the result straight on. SetView moves to
// the last row, which is why the record is sought again after it.
bool TFormSLFront::ReturnToAllAt(quint32 recno, const QString& message) {
  xMessage(message);
  SetView(View::All);
  if (recno != 0) {
    table_->go(recno);
    SelectCurrentRow();
  }
  return false;
}

bool TFormSLFront::SameCustomer() {
  // Taken before the query changes, since the way back to the full list needs the starting record.
  const quint32 recno = table_->recNo();
  const QString number = edit(QStringLiteral("SLFRONT10"))->text();
  sameNo_->setChecked(false);
  if (xIsEmpty(number))
    return ReturnToAllAt(recno, QStringLiteral("현재 위치의 고객번호가 공백이므로 동일한 고객번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                                               "고객번호가 있는 위치에서만 이 작업을 할 수 있습니다."));
  table_->clearQuery();
  // The current record matches its own number, so a single hit means there is no other
  // consultation.
  if (!table_->setQuery(QStringLiteral("%1 = SLFRONT10").arg(xQuote(number))) || table_->queryCount() <= 1)
    return ReturnToAllAt(recno, QStringLiteral("동일한 고객번호의 이전 상담자료를 찾을 수 가 없습니다."));
  view_ = View::Same;
  for (QPushButton* b : {all_, open_, finished_, samePhone_}) b->setChecked(false);
  sameNo_->setChecked(true);
  ReloadToLast();
  return true;
}

bool TFormSLFront::SameTelephone() {
  const quint32 recno = table_->recNo();
  samePhone_->setChecked(false);
  const QString phone = edit(QStringLiteral("SLFRONT05"))->text();
  const QString mobile = edit(QStringLiteral("SLFRONT12"))->text();
  // Mask literals are no part of a number: the digits count.
  if (xDigitsOnly(phone + mobile).size() < 7)
    return ReturnToAllAt(recno, QStringLiteral("현재 위치의 전화번호가 비정상적이므로 동일한 전화번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                                               "전화번호나 휴대폰번호가 7자리 이상인 위치에서만 이 작업을 할 수 있습니다."));
  // An edit without a digit takes no part: its blank mask would match every
  // record without that number.
  const auto hasDigit = [](const QString& t) { return !xDigitsOnly(t).isEmpty(); };
  // With both numbers present the query reads ( phone = SLFRONT05 ) .or. ( mobile = SLFRONT12 ),
  // so a record sharing either one is found.
  QStringList parts;
  if (hasDigit(phone)) parts << QStringLiteral("( %1 = SLFRONT05 )").arg(xQuote(phone));
  if (hasDigit(mobile)) parts << QStringLiteral("( %1 = SLFRONT12 )").arg(xQuote(mobile));
  table_->clearQuery();
  if (parts.isEmpty() || !table_->setQuery(parts.join(QStringLiteral(" .or. "))) || table_->queryCount() <= 1)
    return ReturnToAllAt(recno, QStringLiteral("동일한 전화번호의 이전 상담자료를 찾을 수 가 없습니다."));
  view_ = View::Same;
  for (QPushButton* b : {all_, open_, finished_, sameNo_}) b->setChecked(false);
  samePhone_->setChecked(true);
  ReloadToLast();
  return true;
}

// Repaints each column, so the mark of the former order disappears. An order whose name is not a
// listed field leaves all of them white.
void TFormSLFront::MarkSortColumn() {
  const QString tag = table_->orderName();
  for (int c = 0; c < model_->columnCount(); ++c)
    model_->SetColumnBackground(c, model_->columns().at(c).field.compare(tag, Qt::CaseInsensitive) == 0
                                       ? QColor(Qt::yellow)
                                       : QColor(Qt::white));
}

// ---- Timer ------------------------------------------------------------------------------------

void TFormSLFront::ToggleClock() {
  // The timer itself keeps firing; TimerFrontTimer returns early while this is false, which halts
  // both the clock text and the refresh.
  clockRunning_ = !clockRunning_;
  clock_->setStyleSheet(clockRunning_ ? QString() : QStringLiteral("color: red;"));
}

void TFormSLFront::TimerFrontTimer() {
  if (editing_ || !clockRunning_) return;
  clock_->setText(clockPrefix_ + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  if (!table_->isOpen()) return;
  const quint32 count = table_->recordCount();
  // Only a different record count triggers a reload. Changes to existing records leave the count
  // alone, and so do deletions, since a deleted record stays in the table until it is packed.
  if (count != knownCount_) {
    knownCount_ = count;
    CountLive();
    // Sets the selection again if the dataset has lost its query, before the list is rebuilt from
    // it.
    if (!table_->hasQuery() && !selection_.isEmpty()) table_->setQuery(selection_);
    // Moves the current position to the last row, wherever the user stood before.
    ReloadToLast();
  }
}

// ---- Customer ---------------------------------------------------------------------------------

bool TFormSLFront::eventFilter(QObject* watched, QEvent* event) {
  if (watched == customerLabel_ && event->type() == QEvent::MouseButtonRelease && editing_) PickCustomer();
  if (event->type() == QEvent::KeyPress && editing_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* e = qobject_cast<TxEdit*>(watched);
    if (e && (key == Qt::Key_Return || key == Qt::Key_Enter) && e->text().trimmed().isEmpty()) {
      // Removes the Edit prefix given in BuildWindow, leaving the field name.
      const QString field = e->objectName().mid(4);
      if (field == QLatin1String("SLFRONT04")) {
        // Without an attached lookup the key passes on to the edit, which handles Enter as usual.
        if (!OnSeekCustomer) return false;
        PickCustomer();
        return true;
      }
      PickFromList(e, field);
      // The key is consumed, so the edit does not also move on after the list closes.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The field name doubles as the code of the pick list, and leaving the list without a choice
// changes nothing. A picked handler sets date and time here because setText emits no
// editingFinished; unlike typing, it replaces an earlier stamp.
void TFormSLFront::PickFromList(TxEdit* e, const QString& code) {
  TxTable pick;
  if (!pick.Execute(code, this)) return;
  e->setText(pick.Value);
  if (code == QLatin1String("SLFRONT09")) {
    edit(QStringLiteral("SLFRONT07"))->setText(Today());
    edit(QStringLiteral("SLFRONT08"))->setText(Now());
  }
}

void TFormSLFront::PickCustomer() {
  if (!OnSeekCustomer) return;
  quint32 recno = 0;
  QString number, name, phone1, phone2, mobile, zip, a1, a2;
  if (!OnSeekCustomer(0, QString(), recno, number, name, phone1, phone2, mobile, zip, a1, a2)) return;
  edit(QStringLiteral("SLFRONT04"))->setText(name.trimmed());
  // Taken as the lookup gives it, without the trimming applied to the other values, because the
  // number serves as a key in later searches.
  edit(QStringLiteral("SLFRONT10"))->setText(number);
  edit(QStringLiteral("SLFRONT05"))->setText(phone1.trimmed());
  edit(QStringLiteral("SLFRONT12"))->setText(mobile.trimmed());
  edit(QStringLiteral("SLFRONT05"))->setFocus();
}

void TFormSLFront::GoToCustomer() {
  if (!OnShowRecord || !table_->isOpen() || model_->RowOf(table_->recNo()) < 0) return;
  // Read from the stored record, not from the panel; a blank number ends the command silently.
  const QString number = table_->text(QStringLiteral("SLFRONT10"));
  if (number.trimmed().isEmpty()) return;
  OnShowRecord(this, QString(), number, QString(), QString(), QString());
}

// ---- Dialogs -------------------------------------------------------------------------------------

void TFormSLFront::QuickSearch() {
  if (editing_ || !table_->isOpen()) return;
  // The same-customer and same-number views do not put their query into selection_ and hitCount_,
  // which the dialog receives, so the full list is restored first.
  if (view_ == View::Same) SetView(View::All);
  TFormSLFrontSeek seek(this);
  seek.OuterCount = hitCount_;
  seek.OuterFilter = selection_;
  // A record number of 0 means that nothing was chosen, even when the dialog was confirmed.
  if (seek.exec() != ModalResult::Ok || seek.ChosenRecNo == 0) return;
  table_->go(seek.ChosenRecNo);
  SelectCurrentRow();
}

void TFormSLFront::SortDialog() {
  if (editing_ || !table_->isOpen()) return;
  // A record number stays valid when the order changes, while a grid row does not.
  const quint32 at = table_->recNo();
  TFormSLFrontSort sort(this);
  sort.Table = table_.get();
  // The dialog works on the window's own table and its result is not asked, so the list and the
  // yellow column are refreshed in either case.
  sort.exec();
  model_->Reload();
  table_->go(at);
  SelectCurrentRow();
  MarkSortColumn();
}

void TFormSLFront::ScopeDialog() {
  if (editing_ || !table_->isOpen()) return;
  TFormSLFrontScope scope(this);
  if (scope.exec() != ModalResult::Ok) return;
  ApplySelection(scope.Expression);
}

void TFormSLFront::ApplySelection(const QString& expression) {
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Has to come before the new query, because SetView clears the query, selection_ and
    // hitCount_. If the expression is refused, the full list therefore remains.
    SetView(View::All);
    const DbResult r = table_->setQuery(expression);
    if (r) {
      selection_ = expression;
      hitCount_ = table_->queryCount();
    }
    ReloadToLast();
    // Restored before a message appears, so that the user does not answer it under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!r) {
      xMessage(r.message);
      return;
    }
  }
  xMessage(QStringLiteral("전체 %1개중에\r\r%2개의 자료가 선택되었습니다.\r").arg(liveCount_).arg(hitCount_));
  grid_->setFocus();
}

void TFormSLFront::BulkDeleteDialog() {
  if (editing_ || !table_->isOpen() || !xCanDelete()) return;
  TFormSLFrontComp comp(this);
  comp.Table = table_.get();
  if (comp.exec() != ModalResult::Ok) return;
  // Deletions change the number of live records but not the table's record count, so the timer
  // would not notice them.
  CountLive();
  ReloadToLast();
}

void TFormSLFront::SettingsDialog() {
  if (editing_) return;
  TFormSLFrontSet set(this);
  // Rereading applies a changed report layout and window width at once; cancelling keeps the
  // present ones.
  if (set.exec() == ModalResult::Ok) ReadLayoutSettings();
}

// ---- Prints, sheets, messages ---------------------------------------------------------------------

void TFormSLFront::PrintRegister() {
  if (editing_ || !table_->isOpen() || !xCanPrint()) return;
  TSLPrt3F print;
  // The report runs over the window's own dataset and moves its position, so the list is reloaded
  // afterwards and ends on its last row.
  print.Table = table_.get();
  print.RangeOption = true;
  print.ReportForm = reportForm_;
  print.Execute(QStringLiteral("상담관리대장"));
  ReloadToLast();
}

void TFormSLFront::PrintTicket() {
  if (editing_ || !table_->isOpen() || !xCanPrint()) return;
  // Printing runs the dataset through a cursor, so the record is remembered and selected again
  // afterwards.
  const quint32 at = table_->recNo();
  TSLPrt3L print;
  print.Table = table_.get();
  print.RangeOption = true;
  print.Execute(QStringLiteral("라벨출력"));
  table_->go(at);
  SelectCurrentRow();
}

void TFormSLFront::ExportSheet() {
  // Exporting depends on the right to print, while importing below depends on the right to change.
  if (editing_ || !table_->isOpen() || !xCanPrint()) return;
  const quint32 at = table_->recNo();
  DbfSheetTable sheet(table_->table());
  TFormDBF2Excel dialog(this);
  dialog.Mode = QStringLiteral("DBF");
  dialog.SaveName = QStringLiteral("SLFront");
  dialog.Table = &sheet;
  for (const SLFrontColumn& c : kSLFrontSheetColumns)
    dialog.Fields.append({QLatin1String(c.field), QString::fromUtf8(c.caption)});
  dialog.exec();
  table_->go(at);
  SelectCurrentRow();
}

namespace {

// Empties the consultation log for the import's "init" mode through the
// window's own dataset.
class FrontImportTable : public ImportTable {
 public:
  // Keeps only a reference, so the dataset must outlive this object.
  explicit FrontImportTable(Dataset& table) : table_(table) {}
  SheetOutcome emptyExclusive() override {
    // Read while the table is open, because it is needed for reopening after the close.
    const QString folder = table_.folder();
    table_.close();
    // Emptying needs the table exclusively, so the window's own opening is given up first.
    DbResult r = table_.open({.exclusive = true});
    if (r) r = table_.zap();
    table_.close();
    // Reopened even if the emptying failed, so that the window gets its table back.
    const DbResult reopened = OpenSLFRONTTable(folder, table_, xAutoSave(), false);
    // When both steps fail, the message of the emptying is reported, being the earlier failure.
    if (!r || !reopened) return SheetOutcome::Fail(r ? reopened.message : r.message);
    return SheetOutcome::Ok();
  }

 private:
  Dataset& table_;
};

}  // namespace

void TFormSLFront::ImportSheet() {
  if (editing_ || !table_->isOpen() || !xCanChange()) return;
  // Emptying closes and reopens the table, which need not bring the order back, so it is kept here
  // and set again after the dialog.
  const int order = table_->order();
  FrontImportTable target(*table_);
  {
    TFormExcel2DBF form(this);
    form.Title = QStringLiteral(" 엑셀포맷을 지원합니다.");
    form.Importer = table_.get();
    form.OnRow = [](void* importer, const QString& mode, const QStringList& cells, RowAnswer& answer) {
      // importer is the pointer set as form.Importer above, so the cast holds only while that
      // remains a Dataset.
      answer.code = xSLFrontImportRow(*static_cast<Dataset*>(importer), mode, cells, &answer.reason);
    };
    form.Table = &target;
    form.MinimumColumns = 3;
    form.exec();
  }
  // The table stays closed if reopening it after the emptying failed, and then there is nothing to
  // list.
  if (!table_->isOpen()) return;
  table_->setOrder(order);
  // Imported rows are entered as known, so the timer does not reload for them again.
  knownCount_ = table_->recordCount();
  CountLive();
  ReloadToLast();
}

void TFormSLFront::ShowContextMenu(const QPoint& at) {
  // The menu is rebuilt on each opening so that its entries reflect the current rights and entry
  // state. Clearing deletes the old actions together with their connections.
  menu_->clear();
  const auto add = [this](const char* text, bool enabled, auto slot) {
    QAction* a = menu_->addAction(QString::fromUtf8(text));
    a->setEnabled(enabled && !editing_);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add("&1. 고객정보로 이동 - 고객번호가 있는 고객에 한하여 상세정보로 이동합니다", true, &TFormSLFront::GoToCustomer)
      ->setShortcut(Qt::Key_F7);
  add("&3. 개별문자 - 문자메세지(SMS)를 현재 위치의 한명에게만 전송합니다.", true, [this] {
    TxSMS sms;
    sms.SourceTable = table_.get();
    sms.Mode = QStringLiteral("P");
    // A single message gets the values of the current record.
    sms.Name = table_->text(QStringLiteral("SLFRONT04"));
    sms.Phone = table_->text(QStringLiteral("SLFRONT12"));
    sms.Send();
  });
  add("&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다.", true, [this] {
    TxSMS sms;
    sms.SourceTable = table_.get();
    sms.Mode = QStringLiteral("A");
    // For the whole list, Name and Phone carry field names, not values as in the single message.
    sms.Name = QStringLiteral("SLFRONT04");
    sms.Phone = QStringLiteral("SLFRONT12");
    sms.Send();
  });
  add("&5. 일괄삭제 - 상담일자를 지정하여 일괄삭제를 합니다", xCanDelete(), &TFormSLFront::BulkDeleteDialog);
  add("&6. SRP350 - 현재위치의 상담내역을 영수증프린터(SRP-350)로 출력합니다", xCanPrint(), &TFormSLFront::PrintTicket);
  add("&7. 엑셀저장하기 - 외부 엑셀파일로 저장합니다", xCanPrint(), &TFormSLFront::ExportSheet);
  add("&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다", xCanChange(), &TFormSLFront::ImportSheet);
  add("&a. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다", true,
      [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  add("&b. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다", true,
      [] { xResetGrid(QStringLiteral("SLFrontx2")); });
  // popup() returns at once, so the menu has to be a member that outlives this call.
  menu_->popup(grid_->viewport()->mapToGlobal(at));
}
