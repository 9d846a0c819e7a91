#include "etax/TFormSLTaxSeek.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "etax/logic/TaxList.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/GridLayout.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {

// Every column of SLTAX.DBF, the number first under its own caption.
QList<ListColumn> AllColumns() {
  QList<ListColumn> out;
  out.append({QStringLiteral("SLTAX01"), QStringLiteral("문서번호"), 90});
  const int numbers[] = {13, 14, 15, 16, 17, 18};
  for (int i = 2; i <= 34; ++i) {
    const QString f = QStringLiteral("SLTAX%1").arg(i, 2, 10, QLatin1Char('0'));
    bool amount = false;
    for (int n : numbers) amount = amount || n == i;
    if (amount)
      out.append({f, f, 90, QLatin1Char('R'), QStringLiteral("###,###,##0")});
    else
      out.append({f, f, 90});
  }
  return out;
}

}  // namespace

TFormSLTaxSeek::TFormSLTaxSeek(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLTaxSeek"));
  setWindowTitle(QStringLiteral(" 빠른검색"));
  setFont(UiFonts::Fixed(10));
  resize(900, 520);

  model_ = new ListGridModel(tax_, AllColumns(), this);
  grid_ = xRecordGrid(this, model_);
  grid_->installEventFilter(this);
  model_->ApplyWidths(grid_);
  connect(grid_, &QTableView::doubleClicked, this, [this] { Choose(); });
  auto* popup = new QMenu(this);
  popup->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                   [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  popup->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                   [] { xResetGrid(QStringLiteral("SLTaxSeek4")); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [popup](const QPoint&) { popup->exec(QCursor::pos()); });

  auto* find = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  edit_ = new TxEdit(find);
  edit_->setObjectName(QStringLiteral("xEditData"));
  edit_->setMaxLength(48);
  edit_->installEventFilter(this);
  auto* go = xButton(find, QStringLiteral("BitBtnGo"), QStringLiteral("▷"));
  connect(go, &QPushButton::clicked, this, &TFormSLTaxSeek::RunSearch);
  auto* findRow = new QVBoxLayout(find);
  auto* line = new QHBoxLayout;
  line->addWidget(edit_, 1);
  line->addWidget(go);
  findRow->addLayout(line);
  findRow->addWidget(new QLabel(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"), find));
  result_ = new QLabel(find);
  result_->setObjectName(QStringLiteral("LabelRet"));
  findRow->addWidget(result_);

  auto* items = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  item1_ = new QRadioButton(QStringLiteral("1.영수증번호+사업자번호+업체상호+/업체번호"), items);
  item2_ = new QRadioButton(QStringLiteral("2.발행일자"), items);
  item1_->setObjectName(QStringLiteral("RadioItem1"));
  item2_->setObjectName(QStringLiteral("RadioItem2"));
  item1_->setChecked(true);
  auto* itemCol = new QVBoxLayout(items);
  itemCol->addWidget(item1_);
  itemCol->addWidget(item2_);
  for (QRadioButton* r : {item1_, item2_}) connect(r, &QRadioButton::clicked, this, [this] { ClearResult(); });

  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("선택[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  connect(ok, &QPushButton::clicked, this, &TFormSLTaxSeek::Choose);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  xBindKey(this, QKeySequence(Qt::ALT | Qt::Key_1), item1_);
  xBindKey(this, QKeySequence(Qt::ALT | Qt::Key_2), item2_);

  auto* top = new QHBoxLayout;
  top->addWidget(find, 3);
  top->addWidget(items, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(grid_, 1);
  outer->addLayout(buttons);

  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, QStringLiteral("SLTaxSeek4"), 230, 40);
  keeper->addGrid(grid_, QStringLiteral("SLTaxSeek4"));
}

TFormSLTaxSeek::~TFormSLTaxSeek() {
  if (tax_.isOpen()) tax_.close();
}

void TFormSLTaxSeek::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (tax_.isOpen()) return;
  DbResult r = OpenSLTAXTable(xDataPath(), tax_, false, false);
  if (r) r = tax_.setOrder(QStringLiteral("SLTAX01"));
  if (r && CallerCount > 0) r = tax_.setQuery(CallerFilter);
  if (!r) {
    xMessage(r.message);
    QTimer::singleShot(0, this, [this] { done(ModalResult::Cancel); });
    return;
  }
  tax_.first();
  model_->SetOrderField(QStringLiteral("SLTAX01"));
  model_->Reload();
  StandOnCurrent();
  edit_->setText(QStringLiteral(" "));
  ClearResult();
}

void TFormSLTaxSeek::ClearResult() {
  result_->clear();
  edit_->selectAll();
  edit_->setFocus();
}

QString TFormSLTaxSeek::ResultText() const { return result_->text(); }

void TFormSLTaxSeek::StandOnCurrent() {
  xSelectGridRow(grid_, tax_.eof() ? -1 : model_->RowOf(tax_.recNo()));
}

void TFormSLTaxSeek::RunSearch() {
  if (!tax_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TaxList::SeekOutcome o;
  const DbResult r = TaxList::Seek(tax_, item2_->isChecked() ? 2 : 1, edit_->text(), &o);
  QApplication::restoreOverrideCursor();
  if (!r) {
    xMessage(r.message);
    return;
  }
  if (o.kind != TaxList::SeekOutcome::Blank) {
    model_->SetOrderField(tax_.orderName());
    model_->Reload();
    StandOnCurrent();
  }
  result_->setText(o.message);
  switch (o.kind) {
    case TaxList::SeekOutcome::One:
      Choose();
      break;
    case TaxList::SeekOutcome::Many:
      grid_->setFocus();
      break;
    default:
      edit_->selectAll();
      edit_->setFocus();
      break;
  }
}

void TFormSLTaxSeek::Choose() {
  if (!tax_.isOpen()) return;
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  if (recno) tax_.go(recno);
  if (tax_.eof()) return;
  ChosenRecNo = tax_.recNo();
  SLTAX03 = tax_.raw(QStringLiteral("SLTAX03"));
  SLTAX04 = tax_.raw(QStringLiteral("SLTAX04"));
  SLTAX22 = tax_.raw(QStringLiteral("SLTAX22"));
  SLTAX34 = tax_.raw(QStringLiteral("SLTAX34"));
  const std::pair<QString*, const char*> trimmed[] = {
      {&SLTAX05, "SLTAX05"}, {&SLTAX06, "SLTAX06"}, {&SLTAX07, "SLTAX07"}, {&SLTAX08, "SLTAX08"},
      {&SLTAX09, "SLTAX09"}, {&SLTAX10, "SLTAX10"}, {&SLTAX19, "SLTAX19"}, {&SLTAX20, "SLTAX20"},
      {&SLTAX24, "SLTAX24"}, {&SLTAX25, "SLTAX25"}, {&SLTAX26, "SLTAX26"}};
  for (const auto& [out, field] : trimmed) *out = tax_.text(QLatin1String(field)).trimmed();
  done(ModalResult::Ok);
}

void TFormSLTaxSeek::RestoreCallerRange() {
  if (!tax_.isOpen()) return;
  if (CallerCount > 0)
    tax_.setQuery(CallerFilter);
  else
    tax_.clearQuery();
}

void TFormSLTaxSeek::done(int result) {
  RestoreCallerRange();
  ModalDialog::done(result);
}

bool TFormSLTaxSeek::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == edit_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      RunSearch();
      return true;
    }
    if (watched == edit_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && tax_.isOpen()) {
      const int row = grid_->currentIndex().row() + (key->key() == Qt::Key_Up ? -1 : 1);
      if (row >= 0 && row < model_->rowCount()) xSelectGridRow(grid_, row);
      grid_->setFocus();
      return true;
    }
    if (watched == grid_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      Choose();
      return true;
    }
    if (key->key() == Qt::Key_F8) {
      edit_->selectAll();
      edit_->setFocus();
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
