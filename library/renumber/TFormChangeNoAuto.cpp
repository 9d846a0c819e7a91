/*
 * Takes the starting number for a run and hands it back in AfterNo, already padded. It has no
 * table to look at, so it refuses only a blank; TLibProcChange::RunBatch tests each number as it
 * plans the moves. The fields are refilled at each showing, so BeforeNo must be set before the
 * dialog is shown.
 */
#include "library/renumber/TFormChangeNoAuto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/renumber/TLibProcChange.h"
#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormChangeNoAuto::TFormChangeNoAuto(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormChangeNoAuto"));
  setWindowTitle(QStringLiteral(" 고유번호 자동변경(관리번호,고객번호,접수번호)변경"));
  setFont(UiFonts::Fixed(10));

  beforeNo_ = new TxEdit(this);
  beforeNo_->setObjectName(QStringLiteral("xEditBNo"));
  beforeNo_->setReadOnly(true);
  afterNo_ = new TxEdit(this);
  afterNo_->setObjectName(QStringLiteral("xEditANo"));
  afterNo_->setMaxLength(10);
  afterNo_->setKeyEnter(true);
  for (TxEdit* e : {beforeNo_, afterNo_}) e->setMinimumWidth(160);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("LabelResult"));
  result_->setStyleSheet(QStringLiteral("color: red"));
  auto* ok = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOK"));
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("BitBtnCancel"));
  // Push buttons in a QDialog are auto-default, so Enter in the number field could otherwise press
  // one of them.
  for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("변경전"), this), 0, 0);
  grid->addWidget(beforeNo_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("변경후"), this), 1, 0);
  grid->addWidget(afterNo_, 1, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addWidget(result_);
  // Each string becomes a label of its own, so a sentence that runs over two lines is split here
  // by hand.
  for (const char* line : {"1. 고유번호를 개별적으로 하나씩 변경하는 작업을 한꺼번에 ", "변경하는 기능을 제공합니다.",
                           "2. 순차적으로 변경하다가 동일한 관리번호를 만나면 작업을",
                           "중단합니다. 중단위치부터 다시 작업을 진행하면 됩니다.",
                           "3. 처음부터가 아닌 현재위치부터 변경작업을 하는것에 유의하십시오.",
                           "4. 현재자료의 정렬순서로 순번이 부여되므로 원하는 정렬순서를",
                           "     지정하고 작업을 하십시오.", "작업전에 반드시 확인하십시오."})
    outer->addWidget(new QLabel(QString::fromUtf8(line), this));
  auto* buttons = xConfirmCancelRow(this, ok, cancel);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, &TFormChangeNoAuto::confirm);
  WindowStateKeeper::Install(this, QStringLiteral("xChangeNoAuto"), 200, 200);
}

void TFormChangeNoAuto::showEvent(QShowEvent* event) {
  result_->clear();
  beforeNo_->setText(BeforeNo);
  // A number typed at an earlier showing is not offered again.
  afterNo_->setText(QString());
  ModalDialog::showEvent(event);
  afterNo_->setFocus(Qt::OtherFocusReason);
}

void TFormChangeNoAuto::confirm() {
  const QString typed = afterNo_->text();
  // The typed text is tested, not the padded one: padding a blank to ten characters would give a
  // string that is no longer empty.
  if (typed.trimmed().isEmpty()) {
    result_->setText(QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다."));
    return;
  }
  // Typing "100" gives seven spaces and "100". RunAll pads once more, which leaves a ten-character
  // number unchanged.
  AfterNo = xNumberText(typed);
  done(ModalResult::Ok);
}
