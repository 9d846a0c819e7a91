#include "customers/windows/TFormSLDays.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/dialogs/TFormSLStatYang.h"
#include "customers/logic/AnniversaryStore.h"
#include "customers/logic/ScheduleMirror.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/GridLayout.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {

const QString kBrowse = QStringLiteral("자료조회");
const QString kNew = QStringLiteral("신규입력");
const QString kEdit = QStringLiteral("자료수정");
const QString kFormKey = QStringLiteral("SLDays");

struct Column {
  const char* field;
  const char* title;
  char align;
  int width;
};
const Column kColumns[] = {{"SLMS02", "기념일자", 'C', 90}, {"SLMS03", "음", 'C', 30},
                           {"SLMS04", "기념내용", 'L', 150}, {"SLMS08", "참고사항", 'L', 130},
                           {"SLMS05", "연중", 'C', 40},     {"SLDM05", "양력일자", 'C', 90},
                           {"SLDM06", "음력일자", 'C', 90}};

TxEdit* Edit(QWidget* parent, const char* name, int maxBytes, const QString& format = QString()) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QLatin1String(name));
  if (!format.isEmpty()) e->setTextFormat(format);
  else e->setMaxLength(maxBytes);
  return e;
}

}  // namespace

TFormSLDays::TFormSLDays(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLDays"));
  setWindowTitle(QStringLiteral(" 기념일관리"));
  setFont(UiFonts::Fixed(10));
  PickCalendar = [this](QString* choice) { return TFormSLStatYang::Pick(this, choice); };
  BuildLayout();
  auto* keeper = WindowStateKeeper::Install(this, kFormKey, 180, 190);
  keeper->addGrid(grid_, kFormKey);
}

TFormSLDays::~TFormSLDays() {
  // Nothing reacts to the grid and inputs while the window goes.
  disconnect(grid_->selectionModel(), nullptr, this, nullptr);
  flag_->removeEventFilter(this);
  content_->removeEventFilter(this);
  CloseTables();
}

void TFormSLDays::BuildLayout() {
  model_ = new QStandardItemModel(0, int(std::size(kColumns)), this);
  for (int c = 0; c < int(std::size(kColumns)); ++c) {
    model_->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kColumns[c].title));
    model_->setHeaderData(c, Qt::Horizontal, QLatin1String(kColumns[c].field), GridRoles::FieldName);
    model_->setHeaderData(c, Qt::Horizontal, QString(QLatin1Char(kColumns[c].align)), GridRoles::Alignment);
  }
  grid_ = xRecordGrid(this, model_);
  for (int c = 0; c < int(std::size(kColumns)); ++c) grid_->setColumnWidth(c, kColumns[c].width);
  grid_->setMinimumSize(640, 200);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { OnRowChanged(); });
  connect(grid_, &QTableView::customContextMenuRequested, this, &TFormSLDays::ShowGridMenu);

  auto* navigation = new QHBoxLayout;
  navigator_ = xAddNavigator(this, navigation, false, [this](int how) { Navigate(how); });
  navigation->addStretch();
  onceDefault_ = new QCheckBox(QStringLiteral("일회행사를 초기값으로 지정"), this);
  onceDefault_->setObjectName(QStringLiteral("CheckBoxOnce"));
  navigation->addWidget(onceDefault_);

  panel_ = new QGroupBox(kBrowse, this);
  panel_->setObjectName(QStringLiteral("GroupBoxData"));
  date_ = Edit(panel_, "xEditSLMS02", 10, QStringLiteral("9999.99.99"));
  flag_ = Edit(panel_, "xEditSLMS03", 2);
  content_ = Edit(panel_, "xEditSLMS04", 20);
  reference_ = Edit(panel_, "xEditSLMS08", 16);
  auto* flagLabel = new ClickLabel(QStringLiteral("*양음구분 "), panel_);
  flagLabel->setObjectName(QStringLiteral("LabelSLMS03"));
  auto* contentLabel = new ClickLabel(QStringLiteral("*기념내용 "), panel_);
  contentLabel->setObjectName(QStringLiteral("LabelSLMS04"));
  connect(flagLabel, &ClickLabel::clicked, this, [this] {
    if (flag_->isEnabled()) PickFlag(true);
  });
  connect(contentLabel, &ClickLabel::clicked, this, [this] {
    if (content_->isEnabled()) PickContent();
  });
  flag_->installEventFilter(this);
  content_->installEventFilter(this);
  yearly_ = new QRadioButton(QStringLiteral("연중행사 (매년시행)"), panel_);
  yearly_->setObjectName(QStringLiteral("RadioButtonYearly"));
  once_ = new QRadioButton(QStringLiteral("일회행사 (해당년도)"), panel_);
  once_->setObjectName(QStringLiteral("RadioButtonOnce"));
  count_ = new QLabel(panel_);
  count_->setObjectName(QStringLiteral("LabelCount"));

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("기념일자"), panel_), 0, 0);
  fields->addWidget(date_, 0, 1);
  fields->addWidget(flagLabel, 1, 0);
  fields->addWidget(flag_, 1, 1);
  fields->addWidget(contentLabel, 2, 0);
  fields->addWidget(content_, 2, 1);
  fields->addWidget(new QLabel(QStringLiteral("참고사항"), panel_), 3, 0);
  fields->addWidget(reference_, 3, 1);
  auto* kinds = new QVBoxLayout;
  kinds->addWidget(yearly_);
  kinds->addWidget(once_);
  kinds->addWidget(count_);
  kinds->addStretch();
  auto* notes = new QLabel(QStringLiteral("연중행사로 지정하면 년도에 상관없이\n매년 해당 월/일에 나타나게 됩니다.\n\n"
                                          "연중행사로 지정된 기념내역은 \n{ 일정관리-연중행사 }메뉴에서\n"
                                          "일괄 조회를 할 수 있습니다."),
                           panel_);
  notes->setObjectName(QStringLiteral("LabelNotes"));
  auto* panelLayout = new QHBoxLayout(panel_);
  panelLayout->addLayout(fields);
  panelLayout->addLayout(kinds);
  panelLayout->addWidget(notes);

  new_ = xButton(this, "BitBtnNew", "신규입력[F2]");
  edit_ = xButton(this, "BitBtnEdit", "자료수정[F3]");
  delete_ = xButton(this, "BitBtnDelete", "자료삭제[F4]");
  save_ = xButton(this, "BitBtnSave", "자료저장[F12]");
  cancel_ = xButton(this, "BitBtnCancel", "저장취소[Esc]");
  close_ = xButton(this, "BitBtnClose", "작업완료[Esc]");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {new_, edit_, delete_, save_, cancel_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close_);
  connect(new_, &QPushButton::clicked, this, &TFormSLDays::NewRecord);
  connect(edit_, &QPushButton::clicked, this, &TFormSLDays::EditRecord);
  connect(delete_, &QPushButton::clicked, this, &TFormSLDays::DeleteRecord);
  connect(save_, &QPushButton::clicked, this, [this] { SaveRecord(); });
  connect(cancel_, &QPushButton::clicked, this, &TFormSLDays::CancelEntry);
  connect(close_, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F2), new_);
  xBindKey(this, QKeySequence(Qt::Key_F3), edit_);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F12), save_);

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(navigation);
  outer->addWidget(panel_);
  outer->addLayout(buttons);
}

// ---- Showing and closing ------------------------------------------------------------------

void TFormSLDays::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (open_) return;
  DataFolder = xDataPath();
  if (OwnerKey.trimmed().isEmpty()) {
    xMessage(QStringLiteral("기념일을 관리할 고객이 선택되지 않았습니다."));
    QTimer::singleShot(0, this, [this] { done(ModalResult::Cancel); });
    return;
  }
  if (!OpenTables()) {
    QTimer::singleShot(0, this, [this] { done(ModalResult::Cancel); });
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Reload(0);
  QApplication::restoreOverrideCursor();
  onceDefault_->setChecked(xReadString(kFormKey, QStringLiteral("DataA"), QStringLiteral("Y")) == QLatin1String("D"));
  SetBrowseState();
}

bool TFormSLDays::OpenTables() {
  DbResult r;
  if (OpenMaster) {
    r = OpenMaster(DataFolder, master_, false, false);
    if (r && !MasterTag.isEmpty()) r = master_.setOrder(MasterTag);
  }
  if (r) r = OpenSLMSTable(DataFolder, slms_, true, false);
  if (r) r = slms_.setOrder(QStringLiteral("SLMS01"));
  if (r) r = slms_.setScope(OwnerKey, OwnerKey);
  if (!r) {
    xMessage(r.message);
    CloseTables();
    return false;
  }
  open_ = true;
  return true;
}

void TFormSLDays::CloseTables() {
  slms_.close();
  master_.close();
  open_ = false;
}

void TFormSLDays::done(int result) {
  if (open_) {
    xWriteString(kFormKey, QStringLiteral("DataA"), onceDefault_->isChecked() ? QStringLiteral("D") : QStringLiteral("Y"));
    CloseTables();
  }
  ModalDialog::done(result);
}

void TFormSLDays::reject() {
  // Esc: cancel an entry, or close the window while browsing.
  if (StateCaption() != kBrowse) {
    if (cancel_->isEnabled()) CancelEntry();
    return;
  }
  done(ModalResult::Cancel);
}

// ---- The grid -------------------------------------------------------------------------------

void TFormSLDays::Reload(quint32 current) {
  filling_ = true;
  model_->removeRows(0, model_->rowCount());
  recNos_.clear();
  int currentRow = 0;
  for (DbResult r = slms_.first(); r && !slms_.eof(); r = slms_.next()) {
    QList<QStandardItem*> items;
    for (const Column& c : kColumns) {
      auto* item = new QStandardItem(slms_.text(QLatin1String(c.field)).trimmed());
      item->setTextAlignment(c.align == 'C' ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
      items << item;
    }
    if (slms_.recNo() == current) currentRow = recNos_.size();
    recNos_ << slms_.recNo();
    model_->appendRow(items);
  }
  RecordCount = recNos_.size();
  filling_ = false;
  if (recNos_.isEmpty()) {
    slms_.first();  // at the end: nothing to show
  } else {
    grid_->selectRow(currentRow);
    grid_->setCurrentIndex(model_->index(currentRow, 0));
    slms_.go(recNos_[currentRow]);
  }
  ShowCurrent();
}

void TFormSLDays::OnRowChanged() {
  if (filling_) return;
  const int row = grid_->currentIndex().row();
  if (row < 0 || row >= recNos_.size()) return;
  slms_.go(recNos_[row]);
  if (StateCaption() == kBrowse) ShowCurrent();
}

void TFormSLDays::Navigate(int how) {
  if (recNos_.isEmpty()) return;
  int row = grid_->currentIndex().row();
  switch (how) {
    case 0: row = 0; break;
    case 1: row = qMax(0, row - 1); break;
    case 2: row = qMin(int(recNos_.size()) - 1, row + 1); break;
    default: row = int(recNos_.size()) - 1; break;
  }
  grid_->setCurrentIndex(model_->index(row, 0));
}

void TFormSLDays::ShowGridMenu(const QPoint& at) { TFormFontChange::ShowGridMenu(this, grid_, kFormKey, at); }

void TFormSLDays::Recount() { RecordCount = recNos_.size(); }

// ---- States ---------------------------------------------------------------------------------

QString TFormSLDays::StateCaption() const { return panel_->title(); }

void TFormSLDays::SetBrowseState() {
  panel_->setTitle(kBrowse);
  grid_->setEnabled(true);
  for (QToolButton* b : navigator_) b->setEnabled(true);
  new_->setEnabled(xCanAdd());
  edit_->setEnabled(xCanChange());
  delete_->setEnabled(xCanDelete());
  close_->setEnabled(true);
  for (TxEdit* e : {date_, flag_, content_, reference_}) {
    e->setColor(xColorFromInt(kFixedGreyColor));
    e->setEnabled(false);
  }
  for (QWidget* w : {static_cast<QWidget*>(yearly_), static_cast<QWidget*>(once_),
                     static_cast<QWidget*>(save_), static_cast<QWidget*>(cancel_)})
    w->setEnabled(false);
  grid_->setFocus();
}

void TFormSLDays::SetEditState() {
  grid_->setEnabled(false);
  for (QToolButton* b : navigator_) b->setEnabled(false);
  for (QPushButton* b : {new_, edit_, delete_, close_}) b->setEnabled(false);
  for (TxEdit* e : {date_, flag_, content_, reference_}) {
    e->setEnabled(true);
    e->setColor(TxEdit::DefaultColor());
  }
  for (QWidget* w : {static_cast<QWidget*>(yearly_), static_cast<QWidget*>(once_),
                     static_cast<QWidget*>(save_), static_cast<QWidget*>(cancel_)})
    w->setEnabled(true);
  date_->setFocus();
  date_->selectAll();
}

void TFormSLDays::ShowCurrent() {
  count_->setText(QStringLiteral("%1 건").arg(RecordCount));
  const bool none = !open_ || slms_.eof() || recNos_.isEmpty();
  const StoredAnniversary s = none ? StoredAnniversary() : AnniversaryStore::Read(slms_);
  date_->setText(s.date);
  flag_->setText(s.flag);
  content_->setText(s.content.trimmed());
  reference_->setText(s.reference.trimmed());
  (s.yearly ? yearly_ : once_)->setChecked(true);
}

// ---- Buttons --------------------------------------------------------------------------------

void TFormSLDays::NewRecord() {
  if (!new_->isEnabled()) return;
  panel_->setTitle(kNew);
  for (TxEdit* e : {date_, flag_, content_, reference_}) e->setText(QString());
  (onceDefault_->isChecked() ? once_ : yearly_)->setChecked(true);
  SetEditState();
}

void TFormSLDays::EditRecord() {
  if (!edit_->isEnabled()) return;
  if (recNos_.isEmpty()) {
    xMessage(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  panel_->setTitle(kEdit);
  // The day as stored now: the save writes only what is changed here over
  // what another PC saves meanwhile.
  slms_.refresh();
  read_.read(slms_);
  ShowCurrent();
  SetEditState();
}

void TFormSLDays::CancelEntry() {
  panel_->setTitle(kBrowse);
  ShowCurrent();
  SetBrowseState();
}

bool TFormSLDays::SaveRecord() {
  const QString state = StateCaption();
  if (state == kBrowse) return false;
  AnniversaryInput input;
  input.date = date_->text();
  input.flag = flag_->text();
  input.content = content_->text();
  input.reference = reference_->text();
  input.yearly = yearly_->isChecked();
  const QString problem = AnniversaryStore::Check(input);
  if (!problem.isEmpty()) {
    xMessage(problem);
    date_->setFocus();
    return false;
  }
  AnniversaryOwner owner;
  owner.key = OwnerKey;
  owner.text = OwnerText;
  owner.dm = aDMRecord::NotFound();
  if (ReadDMRecord && master_.isOpen()) ReadDMRecord(master_, OwnerKey.mid(1, 10), owner.dm);

  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString warning;
  const DbResult r =
      AnniversaryStore::Save(slms_, DataFolder, owner, input, state == kNew, Clock::Today().year(), &warning,
                             state == kNew ? nullptr : &read_, xAskMergeSide);
  QApplication::restoreOverrideCursor();
  if (!r) {
    xMessage(r.message);
    return false;
  }
  const quint32 saved = slms_.recNo();
  panel_->setTitle(kBrowse);
  Reload(saved);
  SetBrowseState();
  if (!warning.isEmpty()) xMessage(warning);
  return true;
}

void TFormSLDays::DeleteRecord() {
  if (!delete_->isEnabled()) return;
  if (recNos_.isEmpty() || slms_.eof()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  const StoredAnniversary s = AnniversaryStore::Read(slms_);
  if (!xMessageYN(s.date + QStringLiteral(" / ") + s.content + QStringLiteral("\r\r확실히 삭제하겠습니까?"))) return;
  const int row = qMax(0, grid_->currentIndex().row());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString warning;
  const DbResult r = AnniversaryStore::Delete(slms_, DataFolder, Clock::Today().year(), &warning);
  QApplication::restoreOverrideCursor();
  if (!r) {
    xMessage(r.message);
    return;
  }
  // The row that took the deleted one's place, or the last.
  const quint32 next = row + 1 < recNos_.size() ? recNos_[row + 1] : (row > 0 ? recNos_[row - 1] : 0);
  Reload(next);
  SetBrowseState();
  if (!warning.isEmpty()) xMessage(warning);
}

void TFormSLDays::PickFlag(bool moveOn) {
  QString choice;
  if (!PickCalendar || !PickCalendar(&choice)) return;
  flag_->setText(choice);
  if (moveOn) content_->setFocus();
}

void TFormSLDays::PickContent() {
  TxTable table;
  if (table.Execute(QStringLiteral("SLMS04"), this)) content_->setText(table.Value);
}

bool TFormSLDays::eventFilter(QObject* watched, QEvent* event) {
  if (xIsEnterPress(event)) {
    if (watched == flag_ && flag_->text().trimmed().isEmpty()) {
      PickFlag(false);
      return false;  // Enter goes on to the next input
    }
    if (watched == content_ && content_->text().trimmed().isEmpty()) {
      PickContent();
      return false;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}

DbResult TFormSLDays::UpdateSchedule(const QString& operation, const QString& date, const QString& flag,
                                     const QString& owner, const QString& reference, const QString& content) {
  const ScheduleMirror::Op op =
      operation == QLatin1String("D") ? ScheduleMirror::Op::Remove : ScheduleMirror::Op::Add;
  return ScheduleMirror::Update(DataFolder.isEmpty() ? xDataPath() : DataFolder, op, date, flag, owner, reference,
                                content);
}
