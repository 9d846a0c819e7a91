/*
 * Builds and runs the part that the period dialogs have in common, leaving three openings for
 * derived classes: Body() for more groups, AfterToDate() for the Enter path and Store() for
 * further values. The dates are preset whenever the dialog is shown and reach the public fields
 * only through confirm(), so a caller reads them after an OK result.
 */
#include "customers/dialogs/PeriodScopeDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/DialogParts.h"

PeriodScopeDialog::PeriodScopeDialog(const QString& objectName, const QString& formKey, int top, int left,
                                     QWidget* parent)
    : ModalDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(QStringLiteral(" 범위설정"));
  setFont(UiFonts::Fixed(10));

  auto* group = new QGroupBox(QStringLiteral("주문일자 범위지정"), this);
  from_ = DialogParts::MaskEdit(group, QStringLiteral("xEditFrom"), QStringLiteral("!9999.99.99;1; "));
  to_ = DialogParts::MaskEdit(group, QStringLiteral("xEditTo"), QStringLiteral("!9999.99.99;1; "));
  auto* dates = new QGridLayout(group);
  dates->addWidget(new QLabel(QStringLiteral("시작일자"), group), 0, 0);
  dates->addWidget(from_, 0, 1);
  dates->addWidget(new QLabel(QStringLiteral("종료일자"), group), 1, 0);
  dates->addWidget(to_, 1, 1);

  ok_ = DialogParts::Button(this, QStringLiteral("BitBtnOK"), QStringLiteral("설정[F12]"));
  auto* cancel = DialogParts::Button(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* buttons = xConfirmCancelRow(this, ok_, cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  // Stays empty here. A derived constructor fills it later, and its groups still land between the
  // dates and the buttons.
  body_ = new QVBoxLayout;
  outer->addLayout(body_);
  outer->addLayout(buttons);
  // The window keeps to its size hint, so it grows with the groups a derived class adds.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  // Enter is caught by a filter because its target after the second date is chosen by the virtual
  // AfterToDate().
  from_->installEventFilter(this);
  to_->installEventFilter(this);
  connect(ok_, &QPushButton::clicked, this, &PeriodScopeDialog::confirm);
  WindowStateKeeper::Install(this, formKey, top, left);
}

QWidget* PeriodScopeDialog::AfterToDate() const { return ok_; }

void PeriodScopeDialog::showEvent(QShowEvent* event) {
  const QDate today = Clock::Today();
  // The "01" in the format is literal text: on 15 March 2024 the edits show 2024.03.01 and
  // 2024.03.15.
  from_->setText(today.toString(QStringLiteral("yyyy.MM.01")));
  to_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
  ModalDialog::showEvent(event);
  // Focus is set after the base class has handled the event, so that this choice comes last.
  from_->setFocus(Qt::OtherFocusReason);
}

bool PeriodScopeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == from_ || watched == to_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Key_Return is the main key and Key_Enter the one on the keypad.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      (watched == from_ ? static_cast<QWidget*>(to_) : AfterToDate())->setFocus(Qt::TabFocusReason);
      // The key press ends here; passed on, it could also press the dialog's default button.
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}

void PeriodScopeDialog::confirm() {
  FromDate = from_->text();
  ToDate = to_->text();
  // Runs before done(), so the values of the derived class are complete when the caller gets the
  // result.
  Store();
  done(ModalResult::Ok);
}
