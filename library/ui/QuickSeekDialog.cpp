#include "library/ui/QuickSeekDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

QuickSeekDialog::QuickSeekDialog(Shape shape, QWidget* parent) : ModalDialog(parent), shape_(std::move(shape)) {
  setObjectName(shape_.objectName);
  setWindowTitle(QStringLiteral(" 빠른검색"));
  setFont(UiFonts::Fixed(10));
  resize(900, 520);

  model_ = shape_.model(table_, this);
  grid_ = xRecordGrid(this, model_);
  grid_->installEventFilter(this);
  model_->ApplyWidths(grid_);
  connect(grid_, &QTableView::doubleClicked, this, [this] { Choose(); });
  xAddGridMenu(this, grid_, shape_.key, [this] { shape_.changeFont(this, grid_); });

  auto* find = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  edit_ = new TxEdit(find);
  edit_->setObjectName(QStringLiteral("xEditData"));
  edit_->setMaxLength(48);
  edit_->installEventFilter(this);
  auto* go = xButton(find, QStringLiteral("BitBtnGo"), QStringLiteral("▷"));
  connect(go, &QPushButton::clicked, this, &QuickSeekDialog::RunSearch);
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
  item1_ = new QRadioButton(shape_.item1, items);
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
  connect(ok, &QPushButton::clicked, this, &QuickSeekDialog::Choose);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  xBindKey(this, QKeySequence(Qt::ALT | Qt::Key_1), item1_);
  xBindKey(this, QKeySequence(Qt::ALT | Qt::Key_2), item2_);

  auto* top = new QHBoxLayout;
  top->addWidget(find, 3);
  top->addWidget(items, 2);
  xLayOutGridWindow(this, top, grid_, {ok, cancel});
  WindowStateKeeper::Install(this, shape_.key, 230, 40)->addGrid(grid_, shape_.key);
}

QuickSeekDialog::~QuickSeekDialog() {
  if (table_.isOpen()) table_.close();
}

void QuickSeekDialog::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (table_.isOpen()) return;
  DbResult r = shape_.open(xDataPath(), table_);
  if (r) r = table_.setOrder(shape_.order);
  if (r && CallerCount > 0) r = table_.setQuery(CallerFilter);
  if (!r) {
    xMessage(r.message);
    QTimer::singleShot(0, this, [this] { done(ModalResult::Cancel); });
    return;
  }
  table_.first();
  model_->SetOrderField(shape_.order);
  model_->Reload();
  StandOnCurrent();
  edit_->setText(QStringLiteral(" "));
  ClearResult();
}

void QuickSeekDialog::ClearResult() {
  result_->clear();
  edit_->selectAll();
  edit_->setFocus();
}

QString QuickSeekDialog::ResultText() const { return result_->text(); }

void QuickSeekDialog::StandOnCurrent() { xSelectGridRow(grid_, table_.eof() ? -1 : model_->RowOf(table_.recNo())); }

void QuickSeekDialog::RunSearch() {
  if (!table_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QuickSeekOutcome o;
  const DbResult r = shape_.seek(table_, item2_->isChecked() ? 2 : 1, edit_->text(), &o);
  QApplication::restoreOverrideCursor();
  if (!r) {
    xMessage(r.message);
    return;
  }
  if (o.kind != QuickSeekOutcome::Blank) {
    model_->SetOrderField(table_.orderName());
    model_->Reload();
    StandOnCurrent();
  }
  result_->setText(o.message);
  switch (o.kind) {
    case QuickSeekOutcome::One:
      Choose();
      break;
    case QuickSeekOutcome::Many:
      grid_->setFocus();
      break;
    default:
      edit_->selectAll();
      edit_->setFocus();
      break;
  }
}

void QuickSeekDialog::Choose() {
  if (!table_.isOpen()) return;
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  if (recno) table_.go(recno);
  if (table_.eof()) return;
  TakeChosen(table_);
  done(ModalResult::Ok);
}

void QuickSeekDialog::done(int result) {
  if (table_.isOpen()) {
    if (CallerCount > 0)
      table_.setQuery(CallerFilter);
    else
      table_.clearQuery();
  }
  ModalDialog::done(result);
}

bool QuickSeekDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == edit_ && enter) {
      RunSearch();
      return true;
    }
    if (watched == edit_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && table_.isOpen()) {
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
