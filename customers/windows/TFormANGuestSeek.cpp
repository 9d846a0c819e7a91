#include "customers/windows/TFormANGuestSeek.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "customers/logic/CustomerSeek.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"

namespace {

const QString kKey = QStringLiteral("ANGuestSeekX2");
const QColor kLightBlue(0xDA, 0xED, 0xFA);  // $FAEDDA

QList<DatasetGridModel::Column> SeekColumns() {
  return {{"SLM05", "고객번호", 80, 'R'}, {"SLM01", "고객성명", 110, 'L'}, {"SLM02", "소개처", 110, 'L'},
          {"SLM07", "등록일자", 90, 'C'}, {"SLM04", "고객분류", 80, 'L'}, {"SLM03", "성별", 40, 'C'},
          {"ANM01", "생년월일", 90, 'C'}, {"ANM02", "양음", 40, 'C'}};
}

}  // namespace

TFormANGuestSeek::TFormANGuestSeek(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANGuestSeek"));
  setWindowTitle(QStringLiteral(" 빠른검색"));
  setFont(UiFonts::Fixed(10));
  resize(760, 440);

  mode1_ = new QRadioButton(QStringLiteral("1.고객성명+고객정보+전화번호+휴대폰+/고객번호 ( 2번 연속검색 )"), this);
  mode1_->setObjectName(QStringLiteral("RadioButton1"));
  mode2_ = new QRadioButton(QStringLiteral("2.고객주소"), this);
  mode2_->setObjectName(QStringLiteral("RadioButton2"));
  next_ = new QCheckBox(QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다."), this);
  next_->setObjectName(QStringLiteral("CheckBoxNext"));
  edit_ = new TxEdit(this);
  edit_->setObjectName(QStringLiteral("xEditFind"));
  edit_->setKeyEnter(false);
  edit_->setKeyArrow(false);
  edit_->setMaxLength(60);
  hint_ = new QLabel(this);
  hint_->setObjectName(QStringLiteral("LabelHint"));
  grid_ = NewPickGrid(this);
  model_ = new DatasetGridModel(anm_, SeekColumns(), this);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  ok_ = new QPushButton(QStringLiteral("자료선택[F12]"), this);
  ok_->setObjectName(QStringLiteral("BitBtnOk"));
  ok_->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("작업취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("BitBtnCancel"));
  cancel->setAutoDefault(false);

  auto* modes = new QVBoxLayout;
  modes->addWidget(mode1_);
  modes->addWidget(mode2_);
  modes->addWidget(next_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(hint_, 1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(modes);
  outer->addWidget(edit_);
  outer->addWidget(grid_, 1);
  outer->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, &TFormANGuestSeek::Choose);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(grid_, &QTableView::doubleClicked, this, &TFormANGuestSeek::Choose);
  connect(mode1_, &QRadioButton::clicked, this, &TFormANGuestSeek::ResetHint);
  connect(mode2_, &QRadioButton::clicked, this, &TFormANGuestSeek::ResetHint);
  AddPickGridPopup(this, grid_, kKey);
  xBindKey(this, QKeySequence(Qt::Key_F12), ok_);
  auto bind = [this](const QKeySequence& key, auto action) {
    auto* s = new QShortcut(key, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, action);
  };
  bind(QKeySequence(Qt::ALT | Qt::Key_1), [this] {
    mode1_->setChecked(true);
    ResetHint();
  });
  bind(QKeySequence(Qt::ALT | Qt::Key_2), [this] {
    mode2_->setChecked(true);
    ResetHint();
  });
  bind(QKeySequence(Qt::Key_F8), [this] { ResetHint(); });
  edit_->installEventFilter(this);
  grid_->installEventFilter(this);
  auto* keeper = WindowStateKeeper::Install(this, kKey, 380, 2);
  keeper->addGrid(grid_, kKey);
}

TFormANGuestSeek::~TFormANGuestSeek() { delete seek_; }

void TFormANGuestSeek::showEvent(QShowEvent* event) {
  if (!opened_) {
    opened_ = true;
    const DbResult r = OpenCustomerTable(xDataPath(), anm_, true, false);
    if (!r) xMessage(r.message);
    seek_ = new CustomerSeek(anm_, UseFilter, OuterFilter);
    if (r) seek_->Reset();
    model_->Reload();
    if (xReadFound(kKey) == 0)
      mode1_->setChecked(true);
    else
      mode2_->setChecked(true);
    next_->setChecked(xReadString(kKey, QStringLiteral("NEXT"), QStringLiteral("N")) == QLatin1String("Y"));
    edit_->setText(QStringLiteral(" "));
    hint_->setText(CustomerSeek::ReadyHint());
  }
  ModalDialog::showEvent(event);
  model_->SetColumnBackground(0, QColor(Qt::yellow));
  model_->SetColumnBackground(2, kLightBlue);
  edit_->setFocus(Qt::OtherFocusReason);
  edit_->selectAll();
}

void TFormANGuestSeek::ResetHint() {
  hint_->setText(CustomerSeek::ReadyHint());
  edit_->setFocus(Qt::OtherFocusReason);
  edit_->selectAll();
}

void TFormANGuestSeek::SyncGridToTable() {
  const int row = model_->RowOf(anm_.recNo());
  if (row >= 0) grid_->selectRow(row);
}

void TFormANGuestSeek::RunSearch() {
  if (!seek_) return;
  using Kind = CustomerSeek::Result::Kind;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DbResult error;
  const CustomerSeek::Result r =
      seek_->Run(mode1_->isChecked() ? CustomerSeek::Mode::NameAndPhone : CustomerSeek::Mode::Address, edit_->text(),
                 next_->isChecked(), &error);
  model_->Reload();
  QApplication::restoreOverrideCursor();
  if (!error) {
    hint_->setText(error.message);
    return;
  }
  hint_->setText(CustomerSeek::Hint(r));
  switch (r.kind) {
    case Kind::NumberFound:
    case Kind::One:
      Choose();
      break;
    case Kind::Many:
      SyncGridToTable();
      grid_->setFocus(Qt::OtherFocusReason);
      break;
    case Kind::Blank:
    case Kind::None:
    case Kind::NumberMissing:
      edit_->setFocus(Qt::OtherFocusReason);
      edit_->selectAll();
      break;
  }
}

void TFormANGuestSeek::Choose() {
  if (!anm_.isOpen()) return;
  // The grid's current row is the customer chosen.
  const QModelIndex current = grid_->currentIndex();
  if (current.isValid()) anm_.go(model_->RecNoAt(current.row()));
  if (anm_.eof() || anm_.deleted()) {
    hint_->setText(QStringLiteral("선택할 자료가 없습니다. 찾을 자료를 다시 입력하세요"));
    return;
  }
  ResultRecNo = anm_.recNo();
  ResultNo = anm_.raw(QStringLiteral("SLM05"));
  ResultName = anm_.raw(QStringLiteral("SLM01"));
  ResultPhone1 = anm_.raw(QStringLiteral("SLM27"));
  ResultPhone2 = anm_.raw(QStringLiteral("SLM28"));
  ResultMobile = anm_.raw(QStringLiteral("SLM12"));
  ResultZip = anm_.raw(QStringLiteral("SLM31"));
  ResultAddress1 = anm_.raw(QStringLiteral("SLM32"));
  ResultAddress2 = anm_.raw(QStringLiteral("SLM33"));
  done(ModalResult::Ok);
}

void TFormANGuestSeek::SaveState() {
  xWriteFound(kKey, mode1_->isChecked() ? 0 : 1);
  xWriteString(kKey, QStringLiteral("NEXT"), next_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
}

void TFormANGuestSeek::done(int result) {
  if (seek_ && anm_.isOpen()) seek_->Reset();
  SaveState();
  if (WindowStateKeeper* keeper = WindowStateKeeper::Of(this)) keeper->save();
  anm_.close();
  ModalDialog::done(result);
}

bool TFormANGuestSeek::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == edit_ && enter) {
      RunSearch();
      return true;
    }
    if (watched == grid_ && enter) {
      Choose();
      return true;
    }
    // Up and Down outside the grid move one record and give it the focus.
    if (watched == edit_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
        xStepGridFromOutside(grid_, key->key() == Qt::Key_Up))
      return true;
  }
  return ModalDialog::eventFilter(watched, event);
}
