#include "companies/paper/TFormSLScope41.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormSLScope41::TFormSLScope41(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLScope41"));
  setWindowTitle(QStringLiteral(" 문서번호"));
  setFont(UiFonts::Fixed(10));
  docNo_ = new TxEdit(this);
  docNo_->setObjectName(QStringLiteral("EditDocNo"));
  docNo_->setMaxLength(10);
  docNo_->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhUppercaseOnly);
  connect(docNo_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) {
      const int at = docNo_->cursorPosition();
      docNo_->setText(t.toUpper());
      docNo_->setCursorPosition(at);
    }
  });
  date_ = new TxEdit(this);
  date_->setObjectName(QStringLiteral("EditDocDate"));
  date_->setTextFormat(QStringLiteral("9999.99.99"));
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("ComboBoxKind"));
  kind_->addItems({QStringLiteral("영수"), QStringLiteral("청구")});
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("문서번호"), docNo_);
  form->addRow(QStringLiteral("작성일자"), date_);
  form->addRow(QStringLiteral("영수구분"), kind_);
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("진행[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(form);
  outer->addLayout(xConfirmCancelRow(this, ok, cancel));
  connect(ok, &QPushButton::clicked, this, &TFormSLScope41::confirm);
  WindowStateKeeper::Install(this, QStringLiteral("SLScope41"), 330, 360);
}

void TFormSLScope41::showEvent(QShowEvent* event) {
  Confirmed = false;
  docNo_->setText(DocNo.trimmed());
  date_->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
  kind_->setCurrentIndex(0);
  ModalDialog::showEvent(event);
  // The number is what the user may want to change: the caret waits in its
  // box with the proposed number selected, and F12 goes on with it.
  docNo_->setFocus(Qt::OtherFocusReason);
  docNo_->selectAll();
}

void TFormSLScope41::confirm() {
  Confirmed = true;
  DocNo = docNo_->text().toUpper();
  DocDate = date_->text();
  DocKind = kind_->currentText();
  done(ModalResult::Ok);
}
