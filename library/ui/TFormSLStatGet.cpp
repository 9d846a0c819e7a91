/*
 * Asks for one line of text in a dialog of fixed size. The caller's public fields are copied into
 * the controls at each show, and the confirm button copies the typed text back before it closes
 * the dialog.
 */
#include "library/ui/TFormSLStatGet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormSLStatGet::TFormSLStatGet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLStatGet"));
  setWindowTitle(QStringLiteral(" ") + Title);
  setFont(UiFonts::Fixed(10));

  prompt_ = new QLabel(Prompt, this);
  prompt_->setObjectName(QStringLiteral("LabelPrompt"));
  edit_ = new TxEdit(this);
  edit_->setObjectName(QStringLiteral("xEditText"));
  edit_->setKeyEnter(false);  // Enter presses the default button
  edit_->setMinimumWidth(400);
  auto* ok = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok->setObjectName(QStringLiteral("ButtonOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  // Otherwise this button would become the default while focused, and Enter would press it.
  cancel->setAutoDefault(false);

  auto* buttons = xConfirmCancelRow(this, ok, cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(prompt_);
  outer->addWidget(edit_);
  outer->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, [this] {
    // Set before done(), so that it is ready when the modal call returns; blanks alone give an
    // empty Result with Ok.
    Result = edit_->text().trimmed();
    done(ModalResult::Ok);
  });
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border: only the place is kept
  WindowStateKeeper::Install(this, QStringLiteral("SLStatGet"), 200, 200);
}

void TFormSLStatGet::showEvent(QShowEvent* event) {
  setWindowTitle(QStringLiteral(" ") + Title);
  prompt_->setText(Prompt);
  edit_->setText(Text);
  ModalDialog::showEvent(event);
  edit_->setFocus(Qt::OtherFocusReason);
}
