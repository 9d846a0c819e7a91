#include "companies/paper/TFormSGFound.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "companies/paper/PaperDocs.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormSGFound::TFormSGFound(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSGFound"));
  setWindowTitle(QStringLiteral(" 자료찾기"));
  setFont(UiFonts::Fixed(10));
  text_ = new TxEdit(this);
  text_->setObjectName(QStringLiteral("EditFind"));
  text_->setToolTip(QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다 \n"
                                   "관리번호,작성일자,업체명중 한가지로 검색할 수 있습니다 "));
  auto* go = xButton(this, QStringLiteral("SpeedButtonFind"), QStringLiteral("▷"));
  caseSensitive_ = new QCheckBox(QStringLiteral("대소문자구분"), this);
  caseSensitive_->setObjectName(QStringLiteral("CheckBoxCase"));
  middle_ = new QCheckBox(QStringLiteral("중간문자검색"), this);
  middle_->setObjectName(QStringLiteral("CheckBoxMiddle"));
  middle_->setChecked(true);
  auto* scope = new QGroupBox(QStringLiteral("검색범위"), this);
  scope->setObjectName(QStringLiteral("RadioGroupScope"));
  fromCurrent_ = new QRadioButton(QStringLiteral("현재부터"), scope);
  fromCurrent_->setObjectName(QStringLiteral("RadioFromCurrent"));
  fromStart_ = new QRadioButton(QStringLiteral("처음부터"), scope);
  fromStart_->setObjectName(QStringLiteral("RadioFromStart"));
  fromStart_->setChecked(true);
  auto* scopeRow = new QHBoxLayout(scope);
  scopeRow->addWidget(fromCurrent_);
  scopeRow->addWidget(fromStart_);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("LabelResult"));
  auto* close = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("종료[Esc]"));

  auto* textRow = new QHBoxLayout;
  textRow->addWidget(text_, 1);
  textRow->addWidget(go);
  auto* switches = new QHBoxLayout;
  switches->addWidget(caseSensitive_);
  switches->addWidget(middle_);
  switches->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(result_, 1);
  bottom->addWidget(close);
  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addWidget(new QLabel(QStringLiteral("찾을 자료는[F8]"), this));
  outer->addLayout(textRow);
  outer->addLayout(switches);
  outer->addWidget(scope);
  outer->addLayout(bottom);

  connect(text_, &QLineEdit::textEdited, this, [this] { fromStart_->setChecked(true); });
  connect(text_, &QLineEdit::returnPressed, this, [this] { Search(); });
  connect(go, &QPushButton::clicked, this, [this] { Search(); });
  connect(close, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  auto* f8 = new QPushButton(this);
  f8->hide();
  connect(f8, &QPushButton::clicked, this, [this] {
    text_->setFocus();
    text_->selectAll();
  });
  xBindKey(this, QKeySequence(Qt::Key_F8), f8);
  WindowStateKeeper::Install(this, QStringLiteral("SGFound"), 250, 320);
  text_->setFocus();
}

void TFormSGFound::reject() { done(ModalResult::Ok); }

bool TFormSGFound::Search() {
  if (!Table) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool found = false;
  QString line;
  const DbResult r = PaperDocs::FindBuyer(
      *Table, {text_->text(), caseSensitive_->isChecked(), middle_->isChecked(), fromStart_->isChecked()}, &found,
      &line);
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
  else if (found) result_->setText(line);
  else xMessage(QStringLiteral("해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다."));
  QApplication::beep();
  fromCurrent_->setChecked(true);
  return found;
}
