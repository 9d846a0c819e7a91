#include "etax/TFormSLECashSeek.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "etax/CashGrid.h"
#include "etax/logic/CashReceipts.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {
const QString kKey = QStringLiteral("SLECashSeek4");
}

TFormSLECashSeek::TFormSLECashSeek(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLECashSeek"));
  setWindowTitle(QStringLiteral(" 빠른검색"));
  setFont(UiFonts::Fixed(10));
  resize(900, 520);

  model_ = new CashGridModel(cash_,
                             xCashColumns({"SLEC18", "SLEC01", "SLEC02", "SLEC14", "SLEC15", "SLEC03", "SLEC04",
                                           "SLEC05", "SLEC06", "SLEC07", "SLEC09", "SLEC10", "SLEC13", "SLEC11",
                                           "SLEC12", "SLEC17"}),
                             this);
  grid_ = xRecordGrid(this, model_);
  grid_->installEventFilter(this);
  model_->ApplyWidths(grid_);
  connect(grid_, &QTableView::doubleClicked, this, [this] { Choose(); });
  auto* popup = new QMenu(this);
  popup->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                   [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  popup->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                   [] { xResetGrid(kKey); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [popup](const QPoint&) { popup->exec(QCursor::pos()); });

  auto* find = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  edit_ = new TxEdit(find);
  edit_->setObjectName(QStringLiteral("xEditData"));
  edit_->setMaxLength(48);
  edit_->installEventFilter(this);
  auto* go = xButton(find, QStringLiteral("BitBtnGo"), QStringLiteral("▷"));
  connect(go, &QPushButton::clicked, this, &TFormSLECashSeek::RunSearch);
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
  item1_ = new QRadioButton(QStringLiteral("영수증번호+신분확인+승인번호+고객명+/고객번호"), items);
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
  connect(ok, &QPushButton::clicked, this, &TFormSLECashSeek::Choose);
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
  WindowStateKeeper::Install(this, kKey, 230, 40)->addGrid(grid_, kKey);
}

TFormSLECashSeek::~TFormSLECashSeek() {
  if (cash_.isOpen()) cash_.close();
}

void TFormSLECashSeek::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (cash_.isOpen()) return;
  DbResult r = OpenSLECASHTable(xDataPath(), cash_, false, false);
  if (r) r = cash_.setOrder(QStringLiteral("SLEC01"));
  if (!r) {
    xMessage(r.message);
    QTimer::singleShot(0, this, [this] { done(ModalResult::Cancel); });
    return;
  }
  cash_.first();
  model_->SetOrderField(QStringLiteral("SLEC01"));
  model_->Reload();
  StandOnCurrent();
  edit_->setText(QStringLiteral(" "));
  ClearResult();
}

void TFormSLECashSeek::ClearResult() {
  result_->clear();
  edit_->selectAll();
  edit_->setFocus();
}

QString TFormSLECashSeek::ResultText() const { return result_->text(); }

void TFormSLECashSeek::StandOnCurrent() { xSelectGridRow(grid_, cash_.eof() ? -1 : model_->RowOf(cash_.recNo())); }

void TFormSLECashSeek::RunSearch() {
  if (!cash_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CashReceipts::SeekOutcome o;
  const DbResult r = CashReceipts::Seek(cash_, item2_->isChecked() ? 2 : 1, edit_->text(), &o);
  QApplication::restoreOverrideCursor();
  if (!r) {
    xMessage(r.message);
    return;
  }
  if (o.kind != CashReceipts::SeekOutcome::Blank) {
    model_->Reload();
    StandOnCurrent();
  }
  result_->setText(o.message);
  switch (o.kind) {
    case CashReceipts::SeekOutcome::One:
      Choose();
      break;
    case CashReceipts::SeekOutcome::Many:
      grid_->setFocus();
      break;
    default:
      edit_->selectAll();
      edit_->setFocus();
      break;
  }
}

void TFormSLECashSeek::Choose() {
  if (!cash_.isOpen()) return;
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  if (recno) cash_.go(recno);
  if (cash_.eof()) return;
  FoundRecNo = cash_.recNo();
  FoundNumber = cash_.raw(QStringLiteral("SLEC14"));
  FoundName = cash_.text(QStringLiteral("SLEC15")).trimmed();
  FoundUse = cash_.text(QStringLiteral("SLEC03"));
  FoundIdentity = cash_.text(QStringLiteral("SLEC04")).trimmed();
  FoundKind = cash_.text(QStringLiteral("SLEC16"));
  done(ModalResult::Ok);
}

void TFormSLECashSeek::done(int result) {
  if (cash_.isOpen()) cash_.clearQuery();
  ModalDialog::done(result);
}

bool TFormSLECashSeek::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == edit_ && enter) {
      RunSearch();
      return true;
    }
    if (watched == edit_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && cash_.isOpen()) {
      const int row = grid_->currentIndex().row() + (key->key() == Qt::Key_Up ? -1 : 1);
      if (row >= 0 && row < model_->rowCount()) xSelectGridRow(grid_, row);
      grid_->setFocus();
      return true;
    }
    if (watched == grid_ && enter) {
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
