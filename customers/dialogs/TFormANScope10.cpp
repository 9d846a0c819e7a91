/*
 * Asks for a range of customer numbers and hands it back; the deletion itself is left to the
 * caller. The caller sets CurrentNumber before showing the dialog, showEvent copies it into both
 * edits, and confirm() moves the edited texts into FromNumber and ToNumber.
 */
#include "customers/dialogs/TFormANScope10.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/DialogParts.h"

TFormANScope10::TFormANScope10(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANScope10"));
  setWindowTitle(QStringLiteral(" 범위설정"));
  setFont(UiFonts::Fixed(10));

  auto* group = new QGroupBox(QStringLiteral("관리번호(고객번호) 범위지정"), this);
  from_ = new TxEdit(group);
  from_->setObjectName(QStringLiteral("xEditFrom"));
  to_ = new TxEdit(group);
  to_->setObjectName(QStringLiteral("xEditTo"));
  // Both ends get the same key handling and width.
  for (TxEdit* e : {from_, to_}) {
    e->setKeyEnter(true);
    e->setKeyArrow(true);
    e->setFixedWidth(130);
  }
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("시작번호"), group), 0, 0);
  grid->addWidget(from_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("부터"), group), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("종료번호"), group), 1, 0);
  grid->addWidget(to_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("까지"), group), 1, 2);
  // Tells the user in red, before the range is confirmed, that the customers and their records are
  // deleted completely.
  auto* warning1 = new QLabel(QStringLiteral("지정된 범위내의 관리번호에 해당되는 고객자료를"), group);
  auto* warning2 = new QLabel(QStringLiteral("완전히 삭제합니다. (고객정보, 거래내역 등)"), group);
  for (QLabel* l : {warning1, warning2}) l->setStyleSheet(QStringLiteral("color: red"));
  grid->addWidget(warning1, 2, 0, 1, 3);
  grid->addWidget(warning2, 3, 0, 1, 3);

  auto* ok = DialogParts::Button(this, QStringLiteral("BitBtnOK"), QStringLiteral("설정[F12]"));
  auto* cancel = DialogParts::Button(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* buttons = xConfirmCancelRow(this, ok, cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  outer->addLayout(buttons);
  // Ties the window to its size hint, so the user cannot resize it.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, &TFormANScope10::confirm);
  WindowStateKeeper::Install(this, QStringLiteral("ANScope10"), 290, 360);
}

void TFormANScope10::showEvent(QShowEvent* event) {
  // Both ends start equal, so OK without any typing means just the current customer: with
  // CurrentNumber 12 the range is 12 to 12.
  from_->setText(CurrentNumber);
  to_->setText(CurrentNumber);
  ModalDialog::showEvent(event);
  // Comes after the base class call so that the first number has the focus once the dialog is
  // shown.
  from_->setFocus(Qt::OtherFocusReason);
}

void TFormANScope10::confirm() {
  // The texts go out as typed, neither right-aligned nor compared with each other: an entry of 20
  // to 10 reaches the caller as 20 to 10.
  FromNumber = from_->text();
  ToNumber = to_->text();
  // Closes last, so both numbers are set by the time the caller sees the result.
  done(ModalResult::Ok);
}
