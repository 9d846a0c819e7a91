#include "companies/side/TFormSLCorpMember.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"

namespace {

const QColor kGrey(235, 235, 235);
const QString kBrowse = QStringLiteral("자료조회");
const QString kNew = QStringLiteral("신규입력");
const QString kChange = QStringLiteral("자료수정");

}  // namespace

TFormSLCorpMember::TFormSLCorpMember(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLCorpMember"));
  setWindowTitle(QStringLiteral(" 사원정보관리"));
  setFont(UiFonts::Fixed(10));
  resize(560, 520);

  model_ = new DatasetGridModel(book_.employees(),
                                {{QStringLiteral("SLCMEM01"), QStringLiteral("개인번호"), 90},
                                 {QStringLiteral("SLCMEM02"), QStringLiteral("부 서 명"), 120},
                                 {QStringLiteral("SLCMEM03"), QStringLiteral("직 책 명"), 120},
                                 {QStringLiteral("SLCMEM04"), QStringLiteral("성    명"), 90},
                                 {QStringLiteral("SLCMEM05"), QStringLiteral("등록"), 50}},
                                this);
  model_->SetColumnBackground(0, Qt::yellow);
  grid_ = xRecordGrid(this, model_);
  model_->ApplyWidths(grid_);

  auto* navRow = new QHBoxLayout;
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("StaticTextRec"));
  navRow->addWidget(count_);
  navRow->addStretch();
  navigator_ = xAddNavigator(this, navRow, true, [this](int step) {
    Dataset& t = book_.employees();
    if (step == 0) t.first();
    else if (step == 1) { t.prior(); if (t.bof()) t.first(); }
    else if (step == 2) { t.next(); if (t.eof()) t.last(); }
    else if (step == 3) t.last();
    else Reload();
    xSelectGridRow(grid_, model_->RowOf(t.recNo()));
    ShowEmployee();
  });

  group_ = new QGroupBox(kBrowse, this);
  group_->setObjectName(QStringLiteral("GroupBoxEntry"));
  auto* g = new QGridLayout(group_);
  auto edit = [this](const char* name, int width) {
    auto* e = new TxEdit(group_);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(width);
    e->installEventFilter(this);
    return e;
  };
  number_ = edit("xEditSLCMem01", 10);
  department_ = edit("xEditSLCMem02", 14);
  position_ = edit("xEditSLCMem03", 14);
  name_ = edit("xEditSLCMem04", 10);
  choice_ = new QComboBox(group_);
  choice_->setObjectName(QStringLiteral("ComboBoxSLCMem05"));
  choice_->addItems({CorpMembers::kRegistered, CorpMembers::kNotRegistered});
  choice_->installEventFilter(this);
  auto* positionLabel = new ClickLabel(QStringLiteral("*직 책 명"), group_);
  positionLabel->setObjectName(QStringLiteral("StaticTextSLCMem03"));
  connect(positionLabel, &ClickLabel::clicked, this, [this] {
    if (save_->isEnabled()) PickPosition();
  });
  last_ = new QLabel(group_);
  last_->setObjectName(QStringLiteral("StaticTextLAST"));
  g->addWidget(new QLabel(QStringLiteral("개인번호"), group_), 0, 0);
  g->addWidget(number_, 0, 1);
  g->addWidget(last_, 0, 2);
  g->addWidget(new QLabel(QStringLiteral("부 서 명"), group_), 1, 0);
  g->addWidget(department_, 1, 1);
  g->addWidget(positionLabel, 2, 0);
  g->addWidget(position_, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("성    명"), group_), 3, 0);
  g->addWidget(name_, 3, 1);
  g->addWidget(new QLabel(QStringLiteral("등    록"), group_), 4, 0);
  g->addWidget(choice_, 4, 1);
  g->setColumnStretch(2, 1);
  connect(number_, &QLineEdit::editingFinished, this, [this] {
    if (!xIsEmpty(number_->text())) number_->setText(xPadLeft(number_->text().trimmed(), 10));
  });
  connect(choice_, &QComboBox::activated, this, [this] {
    if (choice_->currentText() == CorpMembers::kRegistered) number_->setText(ProposeNumber());
    else number_->clear();
  });

  add_ = xButton(this, QStringLiteral("SpeedButtonAdd"), QStringLiteral("신규입력[F2]"));
  change_ = xButton(this, QStringLiteral("SpeedButtonRep"), QStringLiteral("자료수정[F3]"));
  delete_ = xButton(this, QStringLiteral("SpeedButtonDel"), QStringLiteral("자료삭제[F4]"));
  exit_ = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("작업완료[Esc]"));
  save_ = xButton(this, QStringLiteral("BitBtnSaveOk"), QStringLiteral("자료저장[F12]"));
  cancel_ = xButton(this, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("저장취소[Esc]"));
  connect(add_, &QPushButton::clicked, this, &TFormSLCorpMember::NewEmployee);
  connect(change_, &QPushButton::clicked, this, &TFormSLCorpMember::ChangeEmployee);
  connect(delete_, &QPushButton::clicked, this, &TFormSLCorpMember::DeleteEmployee);
  connect(exit_, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveEmployee(); });
  connect(cancel_, &QPushButton::clicked, this, &TFormSLCorpMember::CancelEntry);
  xBindKey(this, QKeySequence(Qt::Key_F2), add_);
  xBindKey(this, QKeySequence(Qt::Key_F3), change_);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F12), save_);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add_, change_, delete_}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {save_, cancel_, exit_}) buttons->addWidget(b);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(navRow);
  outer->addWidget(group_);
  outer->addLayout(buttons);

  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& at) {
    if (save_->isEnabled() || !at.isValid()) return;
    book_.employees().go(model_->RecNoAt(at.row()));
    ShowEmployee();
  });
  WindowStateKeeper::Install(this, QStringLiteral("SLCorpMember"), 140, 130);
  EnterBrowse();
}

TFormSLCorpMember::~TFormSLCorpMember() { grid_->setModel(nullptr); }

TxEdit* TFormSLCorpMember::Field(const QString& name) const { return findChild<TxEdit*>(name); }

QString TFormSLCorpMember::StateCaption() const { return group_->title(); }

void TFormSLCorpMember::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (opened_) return;
  opened_ = true;
  const DbResult r = book_.Open(xDataPath(), CompanyNo);
  if (!r) xMessage(r.message);
  Reload();
  EnterBrowse();
}

void TFormSLCorpMember::done(int result) {
  // Esc in entry state cancels the entry instead of closing.
  if (result == ModalResult::Cancel && cancel_->isEnabled() && !exit_->isEnabled()) {
    CancelEntry();
    return;
  }
  book_.Close();
  ModalDialog::done(result);
}

void TFormSLCorpMember::Reload() {
  if (!book_.isOpen()) return;
  book_.Requery(book_.employees().eof() ? 0 : book_.employees().recNo());
  const quint32 at = book_.employees().recNo();
  model_->Reload();
  count_->setText(QStringLiteral("%1 건").arg(model_->rowCount()));
  const int row = xRowToStandOn(*model_, at);
  if (row >= 0) {
    book_.employees().go(model_->RecNoAt(row));
    xSelectGridRow(grid_, row);
  }
  ShowEmployee();
}

void TFormSLCorpMember::ShowEmployee() {
  const CorpMembers::Employee e = book_.Current();
  number_->setText(e.number);
  department_->setText(e.department);
  position_->setText(e.position);
  name_->setText(e.name);
  if (!e.choice.isEmpty()) SetChoice(e.choice);
}

void TFormSLCorpMember::SetChoice(const QString& choice) {
  const int at = choice_->findText(choice.trimmed());
  if (at >= 0) choice_->setCurrentIndex(at);
}

void TFormSLCorpMember::EnterBrowse() {
  group_->setTitle(kBrowse);
  grid_->setEnabled(true);
  for (QToolButton* b : navigator_) b->setEnabled(true);
  add_->setEnabled(xCanAdd());
  change_->setEnabled(xCanChange());
  delete_->setEnabled(xCanDelete());
  exit_->setEnabled(true);
  save_->setEnabled(false);
  cancel_->setEnabled(false);
  for (TxEdit* e : {number_, department_, position_, name_}) {
    e->setReadOnly(true);
    e->setColor(kGrey);
  }
  choice_->setEnabled(false);
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormSLCorpMember::EnterEntry(const QString& caption) {
  group_->setTitle(caption);
  grid_->setEnabled(false);
  for (QToolButton* b : navigator_) b->setEnabled(false);
  for (QPushButton* b : {add_, change_, delete_, exit_}) b->setEnabled(false);
  save_->setEnabled(true);
  cancel_->setEnabled(true);
  for (TxEdit* e : {department_, position_, name_}) {
    e->setReadOnly(false);
    e->setColor(TxEdit::DefaultColor());
  }
  choice_->setEnabled(true);
  const bool isNew = caption == kNew;
  number_->setReadOnly(!isNew);
  number_->setColor(isNew ? TxEdit::DefaultColor() : kGrey);
}

QString TFormSLCorpMember::ProposeNumber() {
  QString last;
  const QString proposal = book_.ProposeNumber(&last);
  last_->setText(last);
  return proposal;
}

void TFormSLCorpMember::NewEmployee() {
  if (!book_.isOpen() || !add_->isEnabled()) return;
  EnterEntry(kNew);
  department_->clear();
  position_->clear();
  name_->clear();
  number_->setText(choice_->currentText() == CorpMembers::kRegistered ? ProposeNumber() : QString());
  number_->setFocus(Qt::OtherFocusReason);
}

void TFormSLCorpMember::ChangeEmployee() {
  if (!book_.isOpen() || !change_->isEnabled()) return;
  if (book_.employees().eof()) {
    xMessage(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // The employee as stored now: the save keeps what other PCs save
  // meanwhile in the fields this PC leaves alone.
  book_.employees().refresh();
  read_.read(book_.employees());
  ShowEmployee();
  EnterEntry(kChange);
  department_->setFocus(Qt::OtherFocusReason);
}

void TFormSLCorpMember::DeleteEmployee() {
  if (!book_.isOpen()) return;
  if (book_.employees().eof()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?\r\r"))) return;
  const CorpMembers::Outcome o = book_.DeleteEmployee();
  if (!o.ok) xMessage(o.message);
  Reload();
}

bool TFormSLCorpMember::SaveEmployee() {
  if (!save_->isEnabled()) return false;
  const bool isNew = group_->title() == kNew;
  if (!xIsEmpty(number_->text())) number_->setText(xPadLeft(number_->text().trimmed(), 10));
  const CorpMembers::Employee e{number_->text(), department_->text(), position_->text(), name_->text(),
                                choice_->currentText()};
  const CorpMembers::Company c{CompanyNo, CompanyName, PostCode, Address1, Address2, Phone, Fax};
  // A changed employee keeps the number it has unless the choice changes it.
  if (isNew && e.choice == CorpMembers::kRegistered && xIsEmpty(e.number)) {
    xMessage(QStringLiteral("관리번호는 공백이서는 안됩니다"));
    number_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  grid_->setEnabled(false);
  const CorpMembers::Outcome o =
      book_.SaveEmployee(e, isNew, c, Clock::Today().toString(QStringLiteral("yyyy.MM.dd")), isNew ? nullptr : &read_,
                         xAskMergeSide);
  if (!o.ok) {
    xMessage(o.message);
    if (TxEdit* target = Field(QStringLiteral("xEditSLCMem") + o.field.right(2)); target && !o.field.isEmpty())
      target->setFocus(Qt::OtherFocusReason);
    return false;
  }
  EnterBrowse();
  Reload();
  return true;
}

void TFormSLCorpMember::CancelEntry() {
  if (!cancel_->isEnabled()) return;
  EnterBrowse();
  ShowEmployee();
}

void TFormSLCorpMember::PickPosition() {
  TxTable table;
  if (table.Execute(QStringLiteral("SLM26"), this)) position_->setText(table.Value.trimmed());
}

bool TFormSLCorpMember::eventFilter(QObject* watched, QEvent* event) {
  if (xIsEnterPress(event) && save_->isEnabled()) {
    if (watched == position_ && xIsEmpty(position_->text())) PickPosition();
    if (watched == choice_) {
      focusNextChild();
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
