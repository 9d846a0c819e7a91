#include "companies/paper/TFormSGItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "companies/paper/PaperDocs.h"
#include "companies/paper/PaperPrints.h"
#include "companies/paper/PaperSettings.h"
#include "companies/paper/TFormSGSet.h"
#include "companies/paper/TFormSLScope41.h"
#include "library/data/Openers.h"
#include "library/data/SupplierSamples.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"

namespace {

using namespace PaperDocs;

const QString kKey = QStringLiteral("SGItem");

QList<DatasetGridModel::Column> Columns() {
  return PaperGrids::LineColumns(
      {"LST02", "LST10", "LST11", "LST12", "LST13", "LST14", "LST15", "LST16", "LST17", "LST19", "LST18"});
}

// The edits' figures as the computation and the save read them.
const char* const kFigureFields[] = {"LST15", "LST16", "LST17", "LST18", "LST19"};

}  // namespace

TFormSGItem::TFormSGItem(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSGItem"));
  setFont(UiFonts::Fixed(10));
  BuildLayout();
  const std::pair<const char*, void (TFormSGItem::*)()> actions[] = {
      {"SpeedButtonAdd", &TFormSGItem::NewLine},        {"SpeedButtonRep", &TFormSGItem::EditLine},
      {"SpeedButtonDel", &TFormSGItem::DeleteLine},     {"SpeedButtonSet", &TFormSGItem::OpenSettings},
      {"BitBtnSaveCancel", &TFormSGItem::CancelInput}};
  for (const auto& [name, action] : actions)
    connect(buttons_[QLatin1String(name)], &QPushButton::clicked, this, action);
  connect(buttons_["SpeedButtonSek"], &QPushButton::clicked, this, [this] { PrintDocument(true); });
  connect(buttons_["SpeedButtonGur"], &QPushButton::clicked, this, [this] { PrintDocument(false); });
  connect(buttons_["BitBtnSaveOk"], &QPushButton::clicked, this, [this] { Save(); });
  connect(buttons_["BitBtnExit"], &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  const std::pair<int, const char*> keys[] = {{Qt::Key_F2, "SpeedButtonAdd"},
                                              {Qt::Key_F3, "SpeedButtonRep"},
                                              {Qt::Key_F4, "SpeedButtonDel"},
                                              {Qt::Key_F7, "SpeedButtonSek"},
                                              {Qt::Key_F8, "SpeedButtonGur"}};
  for (const auto& [key, name] : keys) xBindKey(this, QKeySequence(key), buttons_[QLatin1String(name)]);
  xBindKey(this, QKeySequence(Qt::Key_F12), QList<QAbstractButton*>{buttons_["BitBtnExit"], buttons_["BitBtnSaveOk"]});
  xBindKey(this, QKeySequence(Qt::Key_Escape),
           QList<QAbstractButton*>{buttons_["BitBtnSaveCancel"], buttons_["BitBtnExit"]});
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    if (buttons_["SpeedButtonRep"]->isEnabled()) EditLine();
  });
  for (const char* f : {"LST15", "LST16", "LST17"})
    connect(edits_[QLatin1String(f)], &QLineEdit::editingFinished, this, &TFormSGItem::xEditLST18Exit);
  connect(included_, &QCheckBox::clicked, this, [this] {
    if (group_->isEnabled()) xEditLST18Exit();
  });
  connect(edits_["LST02"], &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t == t.toUpper()) return;
    TxEdit* e = edits_["LST02"];
    const int at = e->cursorPosition();
    e->setText(t.toUpper());
    e->setCursorPosition(at);
  });
  auto* keeper = WindowStateKeeper::Install(this, kKey, 130, 2);
  keeper->addGrid(grid_, kKey);
  resize(1050, 640);
}

TFormSGItem::~TFormSGItem() {
  for (TxEdit* e : edits_) e->disconnect(this);
  if (included_) included_->disconnect(this);
  rows_.Detach();
}

void TFormSGItem::BuildLayout() {
  grid_ = NewPickGrid(this);
  AddPickGridPopup(this, grid_, kKey);
  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextRec"));
  lastDoc_ = new TxEdit(this);
  lastDoc_->setObjectName(QStringLiteral("EditLastDoc"));
  lastDoc_->setReadOnly(true);
  lastDoc_->setFocusPolicy(Qt::NoFocus);
  auto* navRow = new QHBoxLayout;
  rows_.setGrid(grid_);
  navigator_ = xAddGridNavigator(this, navRow, [this](int step) { rows_.Step(step); });
  navRow->addWidget(counter_);
  navRow->addStretch();
  navRow->addWidget(new QLabel(QStringLiteral("마지막 문서번호:"), this));
  navRow->addWidget(lastDoc_);

  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("GroupBoxInput"));
  auto* form = new QGridLayout(group_);
  auto edit = [this](const char* field, const QString& format, int bytes) {
    auto* e = new TxEdit(group_);
    e->setObjectName(QStringLiteral("Edit%1").arg(QLatin1String(field)));
    if (!format.isEmpty()) e->setTextFormat(format);
    if (bytes) e->setMaxLength(bytes);
    e->setKeyEnter(true);
    e->setKeyArrow(true);
    edits_.insert(QLatin1String(field), e);
    return e;
  };
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), group_); };
  form->addWidget(label("문서번호"), 0, 0);
  form->addWidget(edit("LST02", QString(), 10), 0, 1);
  edits_["LST02"]->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhUppercaseOnly);
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(edit("LST10", QStringLiteral("9999"), 0));
  dateRow->addWidget(label("년"));
  dateRow->addWidget(edit("LST11", QStringLiteral("99"), 0));
  dateRow->addWidget(label("월"));
  dateRow->addWidget(edit("LST12", QStringLiteral("99"), 0));
  dateRow->addWidget(label("일"));
  form->addWidget(label("작성일자"), 0, 2);
  form->addLayout(dateRow, 0, 3);
  form->addWidget(label("품    목"), 1, 0);
  form->addWidget(edit("LST13", QString(), 20), 1, 1);
  form->addWidget(label("규    격"), 1, 2);
  form->addWidget(edit("LST14", QString(), 12), 1, 3);
  form->addWidget(label("단    가 (생략가능)"), 2, 0);
  form->addWidget(edit("LST15", QStringLiteral("9,999,999,999"), 13), 2, 1);
  form->addWidget(label("수    량 (생략가능)"), 2, 2);
  form->addWidget(edit("LST16", QStringLiteral("9,999,999"), 0), 2, 3);
  form->addWidget(label("공급가액"), 3, 0);
  form->addWidget(edit("LST17", QStringLiteral("9,999,999,999"), 0), 3, 1);
  form->addWidget(label("세    율"), 3, 2);
  form->addWidget(edit("LST18", QStringLiteral("99"), 0), 3, 3);
  edits_["LST18"]->setEnabled(false);
  edits_["LST18"]->setReadOnly(true);
  form->addWidget(label("부 가 세"), 4, 0);
  form->addWidget(edit("LST19", QStringLiteral("9,999,999,999"), 0), 4, 1);
  included_ = new QCheckBox(QStringLiteral("단가와 공급가액에 부가세가 "), group_);
  included_->setObjectName(QStringLiteral("CheckBoxLST20"));
  auto* includedRow = new QHBoxLayout;
  includedRow->addWidget(included_);
  includedRow->addWidget(label("이미 포함되어있습니다."));
  form->addLayout(includedRow, 4, 2, 1, 2);

  auto* buttonRow = new QHBoxLayout;
  const std::pair<const char*, const char*> captions[] = {
      {"SpeedButtonAdd", "신규[F2]"},           {"SpeedButtonRep", "수정[F3]"},
      {"SpeedButtonDel", "삭제[F4]"},           {"SpeedButtonSek", "세금계산서 인쇄[F7]"},
      {"SpeedButtonGur", "거래명세서 인쇄[F8]"}, {"SpeedButtonSet", "환경설정"},
      {"BitBtnSaveOk", "자료저장[F12]"},         {"BitBtnSaveCancel", "저장취소[Esc]"},
      {"BitBtnExit", "작업완료[Esc]"}};
  for (const auto& [name, caption] : captions) {
    QPushButton* b = xButton(this, QLatin1String(name), QString::fromUtf8(caption));
    buttons_.insert(b->objectName(), b);
    buttonRow->addWidget(b);
    if (QLatin1String(name) == QLatin1String("SpeedButtonSet")) buttonRow->addStretch();
  }
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(navRow);
  outer->addWidget(group_);
  outer->addLayout(buttonRow);
}

// ---- Showing and closing -------------------------------------------------------------------

void TFormSGItem::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (event->spontaneous() || lines_.isOpen()) return;
  ReadSettings();
  setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 - ") + BuyerName.trimmed());
  DbResult r = OpenASDOCLSTTable(xDataPath(), lines_, true, false);
  if (!r) {
    xMessage(r.message);
    return;
  }
  QString last;
  LastDocumentNo(lines_, &last);
  lastDoc_->setText(last);
  lines_.setOrder(QStringLiteral("LST02"));
  r = lines_.setQuery(BuyerLinesQuery(BuyerNo));
  if (!r) xMessage(r.message);
  lines_.last();
  rows_.Attach(new DatasetGridModel(lines_, Columns(), this), [this] { ShowLine(); });
  rows_.Reload(lines_.eof() ? 0 : lines_.recNo());
  EnterBrowse();
  PaintColumns();
}

void TFormSGItem::reject() {
  // Esc: cancel an input, otherwise close.
  if (buttons_["BitBtnSaveCancel"]->isEnabled()) CancelInput();
  else done(ModalResult::Ok);
}

void TFormSGItem::done(int result) {
  if (lines_.isOpen()) {
    rows_.Detach();
    lines_.close();
  }
  ModalDialog::done(result);
}

void TFormSGItem::ReadSettings() {
  SGSet = PaperSettings::Read();
  edits_["LST13"]->setInputMethodHints(SGSet.hanName == QLatin1String("Y") ? Qt::ImhNone : Qt::ImhPreferLatin);
  edits_["LST14"]->setInputMethodHints(SGSet.hanSpec == QLatin1String("Y") ? Qt::ImhNone : Qt::ImhPreferLatin);
}

void TFormSGItem::OpenSettings() {
  if (!xIsAdmin()) return;
  TFormSGSet settings(this);
  if (settings.exec() == ModalResult::Ok) ReadSettings();
}

bool TFormSGItem::OpenSupplierSettings() {
  if (!xIsAdmin()) return false;
  TFormSGSet settings(this);
  settings.OpenOnSupplier = true;
  if (settings.exec() != ModalResult::Ok) return false;
  ReadSettings();
  return true;
}

// ---- Display -----------------------------------------------------------------------------------

int TFormSGItem::RowCount() const { return rows_.rowCount(); }
QString TFormSGItem::LastDocumentText() const { return lastDoc_->text(); }

void TFormSGItem::ShowLine() {
  const bool none = RowCount() == 0 || lines_.eof();
  const Line l = none ? Line{} : ReadLine(lines_);
  edits_["LST02"]->setText(l.docNo);
  edits_["LST10"]->setText(l.year);
  edits_["LST11"]->setText(l.month);
  edits_["LST12"]->setText(l.day);
  edits_["LST13"]->setText(l.item);
  edits_["LST14"]->setText(l.standard);
  const QString* figures[] = {&l.figures.price, &l.figures.quantity, &l.figures.supply, &l.figures.rate,
                              &l.figures.vat};
  for (int i = 0; i < 5; ++i) edits_[QLatin1String(kFigureFields[i])]->setText(none ? QString() : *figures[i]);
  included_->setChecked(l.figures.included);
  counter_->setText(QString::number(RowCount()));
}

void TFormSGItem::PaintColumns() {
  rows_.PaintOrderColumn();
  ShowLine();
}

// ---- States ------------------------------------------------------------------------------------

QString TFormSGItem::StateWord() const { return group_->title(); }

void TFormSGItem::EnterBrowse() {
  group_->setTitle(Words::kBrowse);
  grid_->setEnabled(true);
  for (QToolButton* b : navigator_) b->setEnabled(true);
  buttons_["SpeedButtonAdd"]->setEnabled(xCanAdd());
  buttons_["SpeedButtonRep"]->setEnabled(xCanChange());
  buttons_["SpeedButtonDel"]->setEnabled(xCanDelete());
  buttons_["SpeedButtonSek"]->setEnabled(xCanPrint());
  buttons_["SpeedButtonGur"]->setEnabled(xCanPrint());
  buttons_["SpeedButtonSet"]->setEnabled(xIsAdmin());
  buttons_["BitBtnExit"]->setEnabled(true);
  buttons_["BitBtnSaveOk"]->setEnabled(false);
  buttons_["BitBtnSaveCancel"]->setEnabled(false);
  rows_.setFollowing(true);
  PaperGrids::PaintDetailBox(group_, edits_.values(), false);
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormSGItem::EnterInput(const QString& word) {
  group_->setTitle(word);
  grid_->setEnabled(false);
  for (QToolButton* b : navigator_) b->setEnabled(false);
  for (QPushButton* b : buttons_) b->setEnabled(false);
  buttons_["BitBtnSaveOk"]->setEnabled(true);
  buttons_["BitBtnSaveCancel"]->setEnabled(true);
  rows_.setFollowing(false);
  PaperGrids::PaintDetailBox(group_, edits_.values(), true);
  edits_["LST02"]->setFocus(Qt::OtherFocusReason);
  edits_["LST02"]->selectAll();
}

// ---- Computation ------------------------------------------------------------------------------

void TFormSGItem::xEditLST18Exit() {
  if (computing_ || !group_->isEnabled()) return;
  computing_ = true;
  LineFigures f;
  f.price = edits_["LST15"]->text();
  f.quantity = edits_["LST16"]->text();
  f.supply = edits_["LST17"]->text();
  f.rate = edits_["LST18"]->text();
  f.included = included_->isChecked();
  const QStringList messages = ComputeLine(f);
  // Each correction shows before the message of the next step, as typed.
  for (const QString& m : messages) xMessage(m);
  edits_["LST15"]->setText(f.price);
  edits_["LST16"]->setText(f.quantity);
  edits_["LST17"]->setText(f.supply);
  edits_["LST19"]->setText(f.vat);
  computing_ = false;
}

// ---- Actions -----------------------------------------------------------------------------------

void TFormSGItem::NewLine() {
  if (!lines_.isOpen()) return;
  const QDate today = QDate::currentDate();
  for (const char* f : {"LST02", "LST13", "LST14"}) edits_[QLatin1String(f)]->clear();
  edits_["LST10"]->setText(today.toString(QStringLiteral("yyyy")));
  edits_["LST11"]->setText(today.toString(QStringLiteral("MM")));
  edits_["LST12"]->setText(today.toString(QStringLiteral("dd")));
  for (const char* f : {"LST15", "LST16", "LST17", "LST19"}) edits_[QLatin1String(f)]->setText(QStringLiteral("0"));
  edits_["LST18"]->setText(QStringLiteral("10"));
  included_->setChecked(false);
  EnterInput(Words::kNew);
}

void TFormSGItem::EditLine() {
  if (!lines_.isOpen() || RowCount() == 0) return;
  // The line as stored now, shown and remembered: the save keeps what
  // other PCs save meanwhile in the fields this PC leaves alone.
  const DbResult r = xBeginChange(lines_, read_, LineDeletedText());
  if (!r) {
    xMessage(r.message);
    rows_.Reload();
    return;
  }
  ShowLine();
  EnterInput(Words::kEdit);
}

void TFormSGItem::CancelInput() {
  ShowLine();
  EnterBrowse();
}

bool TFormSGItem::Save() {
  const QString word = StateWord();
  if (word == Words::kBrowse || !lines_.isOpen()) return false;
  Line l;
  l.docNo = edits_["LST02"]->text();
  l.year = edits_["LST10"]->text();
  l.month = edits_["LST11"]->text();
  l.day = edits_["LST12"]->text();
  l.item = edits_["LST13"]->text();
  l.standard = edits_["LST14"]->text();
  l.figures.price = edits_["LST15"]->text();
  l.figures.quantity = edits_["LST16"]->text();
  l.figures.supply = edits_["LST17"]->text();
  l.figures.rate = edits_["LST18"]->text();
  l.figures.vat = edits_["LST19"]->text();
  l.figures.included = included_->isChecked();
  const QString dateProblem = CheckLineDate(l);
  if (!dateProblem.isEmpty()) {
    xMessage(dateProblem);
    edits_["LST10"]->setFocus();
    edits_["LST10"]->selectAll();
    return false;
  }
  if (l.docNo.trimmed().isEmpty() && !xMessageYN(NoDocumentNoQuestion())) {
    edits_["LST02"]->setFocus();
    return false;
  }
  const bool isNew = word == Words::kNew;
  const DbResult r = SaveLine(lines_, isNew, BuyerNo, l, isNew ? nullptr : &read_, xAskMergeSide);
  if (!r) {
    xMessage(r.message);
    if (!isNew && lines_.deleted()) {
      // Deleted on another PC meanwhile: nothing was stored, nothing is left to change.
      EnterBrowse();
      rows_.Reload();
    }
    return false;
  }
  const quint32 saved = lines_.recNo();
  // The new line joins the buyer's query.
  lines_.setQuery(BuyerLinesQuery(BuyerNo));
  EnterBrowse();
  rows_.Reload(saved);
  return true;
}

void TFormSGItem::DeleteLine() {
  if (!lines_.isOpen()) return;
  if (RowCount() == 0 || lines_.eof()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까?"))) return;
  group_->setTitle(Words::kDelete);
  const quint32 at = lines_.recNo();
  DbResult r = lines_.lockRecord();
  if (r) r = lines_.deleteRecord();
  if (r) r = lines_.unlockRecord();
  if (r) r = lines_.commit();
  if (!r) xMessage(r.message);
  lines_.setQuery(BuyerLinesQuery(BuyerNo));
  lines_.go(at);
  lines_.next();
  if (lines_.eof()) lines_.last();
  EnterBrowse();
  rows_.Reload();
}

void TFormSGItem::PrintDocument(bool taxInvoice) {
  if (!lines_.isOpen()) return;
  // The shop's own name and number still the settings' samples: offer the
  // settings first, on the supplier's page; once they are saved the print
  // goes on with them.
  if (xSupplierUnset(SGSet) && xMessageYN(xSupplierSampleQuestion()) && !OpenSupplierSettings()) return;
  const quint32 before = lines_.eof() ? 0 : lines_.recNo();
  TFormSLScope41 scope(this);
  scope.DocNo = RowCount() && !lines_.eof() ? lines_.raw(QStringLiteral("LST02")) : QString();
  scope.exec();
  if (!scope.Confirmed) return;
  const QString docNo = scope.DocNo.trimmed();
  if (docNo.isEmpty()) {
    xMessage(QStringLiteral("문서번호가 공백이면 안됩니다."));
    return;
  }
  bool exists = false;
  DbResult r = DocumentExists(lines_, BuyerNo, docNo, &exists);
  if (!r || !exists) {
    xMessage(r ? QStringLiteral("해당하는 문서번호가 없습니다.") : r.message);
    return;
  }
  r = lines_.setQuery(DocumentQuery(BuyerNo, docNo));
  if (!r) {
    xMessage(r.message);
    return;
  }
  lines_.first();
  PaperPrints::DocumentJob job;
  job.object = taxInvoice ? PaperPrints::TaxInvoiceObject(SGSet.sForm) : PaperPrints::StatementObject(SGSet.gForm);
  job.title = taxInvoice ? QStringLiteral("세금계산서 인쇄") : QStringLiteral("거래명세서 인쇄");
  job.docNo = docNo;
  job.receiptKind = scope.DocKind;
  job.date = scope.DocDate;
  job.settings = xWithoutSupplierSamples(SGSet);
  job.buyers = BuyerTable;
  job.lines = &lines_;
  PaperPrints::Print(job);
  lines_.setQuery(BuyerLinesQuery(BuyerNo));
  rows_.Reload(taxInvoice ? before : 0, !taxInvoice);
}
