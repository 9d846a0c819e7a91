/*
 * Lets the user pick the form for the ledger print, and a closing line with a switch for printing
 * it. The constructor only builds the controls; their values are read through LedgerPrint when the
 * dialog is shown and go back through it in one write on saving. The dialog holds no copy of the
 * settings, so the widgets are the only state between those two points.
 */
#include "companies/ledger/TFormSLLstSet.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "companies/ledger/logic/LedgerPrint.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PrintTemplate.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/DialogParts.h"

TFormSLLstSet::TFormSLLstSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLLstSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  setFont(UiFonts::Fixed(10));
  auto* formBox = new QGroupBox(QStringLiteral("1. 거래내역서에 사용할 양식을 선택하세요."), this);
  formBox->setObjectName(QStringLiteral("GroupBoxForm"));
  forms_ = new QListWidget(formBox);
  forms_->setObjectName(QStringLiteral("ListBoxForm"));
  forms_->addItems(LedgerPrint::FormNames());
  // The height hint comes from row 0, so the names must already be in the list. One spare row is
  // added: three 16-pixel rows with a 1-pixel frame give 16 * 4 + 2 = 66.
  forms_->setFixedHeight(forms_->sizeHintForRow(0) * (forms_->count() + 1) + 2 * forms_->frameWidth());
  forms_->setMinimumWidth(forms_->sizeHintForColumn(0) + 24);
  auto* change = DialogParts::Button(formBox, QStringLiteral("SpeedButtonChangeG"), QStringLiteral("양식변경"),
                                     QStringLiteral("양식을 사용자 임의로 변경합니다"));
  connect(change, &QPushButton::clicked, this, &TFormSLLstSet::ChangeTemplate);
  auto* formLayout = new QHBoxLayout(formBox);
  formLayout->addWidget(forms_, 1);
  formLayout->addWidget(change, 0, Qt::AlignTop);

  auto* lineBox = new QGroupBox(this);
  lineBox->setObjectName(QStringLiteral("GroupBoxLine"));
  lineOn_ = new QCheckBox(QStringLiteral("2. 거래내역서 하단에 다음과 같이 인쇄합니다"), lineBox);
  lineOn_->setObjectName(QStringLiteral("CheckBoxGLINE"));
  line_ = new TxEdit(lineBox);
  line_->setObjectName(QStringLiteral("xEditGLINE"));
  line_->setMaxLength(250);
  auto* lineLayout = new QVBoxLayout(lineBox);
  lineLayout->addWidget(lineOn_);
  lineLayout->addWidget(line_);

  auto* ok = DialogParts::Button(this, QStringLiteral("BitBtnOk"), QStringLiteral("저장[F12]"));
  auto* cancel = DialogParts::Button(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  connect(ok, &QPushButton::clicked, this, &TFormSLLstSet::Save);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(formBox);
  outer->addWidget(lineBox);
  outer->addLayout(xConfirmCancelRow(this, ok, cancel));
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("SLLSTSET"), 120, 100);
}

void TFormSLLstSet::showEvent(QShowEvent* event) {
  const LedgerPrint::Settings s = LedgerPrint::ReadSettings();
  // A stored index outside the list selects nothing: with three forms, 0 to 2 are accepted, while
  // 3 becomes -1.
  forms_->setCurrentRow(s.form >= 0 && s.form < forms_->count() ? s.form : -1);
  line_->setText(s.closingLine);
  lineOn_->setChecked(s.closingLineOn);
  ModalDialog::showEvent(event);
}

// Works on the highlighted row, saved or not. An empty template name or a file that does not exist
// ends it silently.
void TFormSLLstSet::ChangeTemplate() {
  const QString name = LedgerPrint::TemplateName(forms_->currentRow());
  if (name.isEmpty()) return;
  const QString path = xPrintFormPath(name);
  if (QFileInfo::exists(path)) xEditTextFile(path);
}

void TFormSLLstSet::Save() {
  LedgerPrint::Settings s;
  // With no row selected the first form is stored, so saving replaces an out-of-range index with
  // 0.
  s.form = forms_->currentRow() < 0 ? 0 : forms_->currentRow();
  s.closingLine = line_->text();
  s.closingLineOn = lineOn_->isChecked();
  QString error;
  // A failed write shows the error and leaves the dialog open with its input, so Ok is returned
  // only after a successful write.
  if (!LedgerPrint::WriteSettings(s, &error)) {
    xMessage(error);
    return;
  }
  done(ModalResult::Ok);
}
