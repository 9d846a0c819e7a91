/*
 * Collects and checks the new number for one record, leaving the renumbering itself to the caller.
 * Each showing works out the record numbers from Table and refills the fields from the caller's
 * values; confirm copies the answer to the public members only after xCheckNewNumber accepts it.
 * Closing goes through done, which stores the check box.
 */
#include "library/renumber/TFormChangeNo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/renumber/TLibProcChange.h"
#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

TxEdit* NumberEdit(QWidget* parent, const QString& name, bool readOnly) {
  auto* edit = new TxEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(10);
  edit->setReadOnly(readOnly);
  edit->setKeyEnter(true);
  edit->setMinimumWidth(160);
  return edit;
}

}  // namespace

TFormChangeNo::TFormChangeNo(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormChangeNo"));
  setWindowTitle(QStringLiteral(" 고유번호(관리번호,고객번호,접수번호)변경"));
  setFont(UiFonts::Fixed(10));

  beforeNo_ = NumberEdit(this, QStringLiteral("xEditBNo"), true);
  afterNo_ = NumberEdit(this, QStringLiteral("xEditANo"), false);
  beforeName_ = NumberEdit(this, QStringLiteral("xEditBName"), true);
  afterName_ = NumberEdit(this, QStringLiteral("xEditAName"), false);
  // The limit of 10 that NumberEdit sets is meant for numbers, so the second field's edits replace
  // it.
  beforeName_->setMaxLength(0);
  afterName_->setMaxLength(0);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("LabelResult"));
  result_->setStyleSheet(QStringLiteral("color: red"));
  goNext_ = new QCheckBox(QStringLiteral("고유번호 변경후에 변경이전의 다음위치로 이동"), this);
  goNext_->setObjectName(QStringLiteral("CheckBoxPos"));
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("확인[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("변경전"), this), 0, 0);
  grid->addWidget(beforeNo_, 0, 1);
  grid->addWidget(beforeName_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("변경후"), this), 1, 0);
  grid->addWidget(afterNo_, 1, 1);
  grid->addWidget(afterName_, 1, 2);
  auto* buttons = xConfirmCancelRow(this, ok, cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addWidget(result_);
  outer->addWidget(new QLabel(QStringLiteral("현재위치 한건의 자료에 대해서만 변경작업을 합니다."), this));
  outer->addWidget(goNext_);
  outer->addLayout(buttons);
  // The window follows its layout's size hint, so it adapts when showEvent hides or shows the name
  // fields.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, &TFormChangeNo::confirm);
  WindowStateKeeper::Install(this, QStringLiteral("xChangeNo"), 200, 200);
}

void TFormChangeNo::showEvent(QShowEvent* event) {
  // Zero stays if the table is not open. TLibProcChange::ApplyOne reads a zero CurrentRecNo as the
  // table's present record and a zero NextRecNo as no record to go on to.
  CurrentRecNo = NextRecNo = 0;
  if (Table && Table->isOpen()) {
    // The record after the current one in the table's order (at the end,
    // the last record); the table comes back to the current record.
    CurrentRecNo = Table->recNo();
    // With records 7, 3, 9 in order, standing on 3 gives 9; standing on 9 reaches the end and
    // gives 9 again.
    Table->next();
    if (Table->eof()) Table->last();
    NextRecNo = Table->recNo();
    Table->go(CurrentRecNo);
  }
  result_->clear();
  goNext_->setChecked(xReadFound(QStringLiteral("xChangeNo")) != 0);
  beforeNo_->setText(BeforeNo);
  afterNo_->setText(QString());
  beforeName_->setVisible(UseName);
  afterName_->setVisible(UseName);
  beforeName_->setText(BeforeName);
  // Starting from the old value means that confirming without an edit keeps the second field,
  // apart from outer blanks.
  afterName_->setText(BeforeName.trimmed());
  ModalDialog::showEvent(event);
  afterNo_->setFocus(Qt::OtherFocusReason);
}

void TFormChangeNo::confirm() {
  if (!Table) return;
  QString number;
  // The length is checked in CP949 bytes, so six Hangul syllables count as 12 and are refused. The
  // test for a taken number is only a first one; TLibProcChange::Move repeats it before writing.
  const QString refusal = xCheckNewNumber(*Table, KeyField, afterNo_->text(), &number);
  if (!refusal.isEmpty()) {
    result_->setText(refusal);
    afterNo_->setFocus(Qt::OtherFocusReason);
    return;
  }
  AfterNo = number;
  AfterName = afterName_->text().trimmed();
  GoNext = goNext_->isChecked();
  done(ModalResult::Ok);
}

void TFormChangeNo::done(int result) {
  // Saved whatever the result, so the choice is kept even when no number is changed.
  xWriteFound(QStringLiteral("xChangeNo"), goNext_->isChecked() ? 1 : 0);
  ModalDialog::done(result);
}
