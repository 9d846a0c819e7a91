/*
 * Every way of giving a reason goes through the one edit: a radio button only copies its caption
 * there, and Confirm reads nothing but the edit. Confirm then either ends the dialog or leaves it
 * open with a new text in the message label.
 */
#include "etax/cash/TFormSLECashCancel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "etax/cash/logic/CashReceipts.h"
#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormSLECashCancel::TFormSLECashCancel(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLECashCancel"));
  setWindowTitle(QStringLiteral(" 현금영수증 승인취소"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFont(UiFonts::Fixed(10));
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new QLabel(QStringLiteral("취소사유를 선택하세요"), this));
  auto* choices = new QHBoxLayout;
  edit_ = new TxEdit(this);
  edit_->setObjectName(QStringLiteral("xEditReason"));
  edit_->setMaxLength(20);
  int n = 0;
  for (const char* caption : {"거래취소", "오류발급취소"}) {
    auto* choice = new QRadioButton(QString::fromUtf8(caption), this);
    choice->setObjectName(QStringLiteral("RadioButton%1").arg(++n));
    // Bound to clicked, not toggled: pressing the choice that is already marked puts its caption
    // back after the operator has typed over it.
    connect(choice, &QRadioButton::clicked, this, [this, choice] {
      edit_->setText(choice->text());
      edit_->setFocus();
    });
    choices->addWidget(choice);
  }
  outer->addLayout(choices);
  outer->addWidget(edit_);
  message_ = new QLabel(QStringLiteral("취소사유를 선택하거나 직접 입력하면 됩니다"), this);
  message_->setObjectName(QStringLiteral("LabelMessage"));
  outer->addWidget(message_);
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("확인[F12]"));
  auto* close = xButton(this, QStringLiteral("BitBtnClose"), QStringLiteral("닫기[Esc]"));
  connect(ok, &QPushButton::clicked, this, &TFormSLECashCancel::Confirm);
  outer->addLayout(xConfirmCancelRow(this, ok, close));
  // As small as its controls: a window the user could size would open at
  // the size kept for sizeable windows, mostly empty.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("SLECashCencel"), 300, 360);
}

QString TFormSLECashCancel::MessageText() const { return message_->text(); }

// Reason is written before the check, so a refused text stays in it too; callers read it only
// after ModalResult::Ok.
void TFormSLECashCancel::Confirm() {
  Reason = edit_->text().trimmed();
  if (CashReceipts::ReasonAccepted(Reason)) {
    done(ModalResult::Ok);
    return;
  }
  message_->setText(CashReceipts::ReasonTooShortText());
  // With the whole text selected, the next key typed replaces the refused reason.
  edit_->selectAll();
  edit_->setFocus();
}
