/*
 * Shows the stored report options, lets the user change them and hands the outcome to the caller.
 * The constructor builds the controls, showEvent fills them from the INI section, and confirm
 * checks, saves and only then sets the public result strings. Section and DefaultTitle must be set
 * before the dialog is shown. The two classes at the end differ just in their key, settings file
 * and template.
 */
#include "customers/reports/TFormANPrtRSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "customers/reports/ReportOptions.h"
#include "library/text/Cp949.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  // Keeps Qt from making the button the one that Enter presses merely because it sits in a dialog,
  // which matters with a title field beside it.
  b->setAutoDefault(false);
  b->setMinimumWidth(120);
  return b;
}

}  // namespace

// formKey serves twice: it forms the object name, "ANPrtRSet" giving "FormANPrtRSet", and it is
// the key under which WindowStateKeeper is installed.
ReportOptionsDialog::ReportOptionsDialog(QWidget* parent, const QString& formKey, const QString& settingsFile,
                                         const QString& templateName)
    : ModalDialog(parent), settingsFile_(settingsFile), templateName_(templateName) {
  setObjectName(QStringLiteral("Form") + formKey);
  setWindowTitle(QStringLiteral(" 보고서 환경설정"));
  setFont(UiFonts::Fixed(10));

  auto* group = new QGroupBox(QStringLiteral(" 출력양식 "), this);
  group->setObjectName(QStringLiteral("GroupBoxForm"));
  auto* hint = new QLabel(QStringLiteral("1. 보고서에 사용할 양식을 선택하세요."), group);
  form_ = new QRadioButton(
      QStringLiteral("1. 기본사항, 총판매액, 미수금, 최근거래, 판매횟수, 포인트 등        ( %1 )").arg(templateName), group);
  form_->setObjectName(QStringLiteral("RadioButtonForm"));
  titleOk_ = new QCheckBox(QStringLiteral("2. 보고서 제목을 다음과 같이 변경합니다."), group);
  titleOk_->setObjectName(QStringLiteral("CheckBoxTitle"));
  title_ = new QLineEdit(QStringLiteral("보 고 서"), group);
  title_->setObjectName(QStringLiteral("EditTitle"));
  noScope_ = new QCheckBox(QStringLiteral("3. 보고서 제목에 범위설정기간을 명시하지 않습니다."), group);
  noScope_->setObjectName(QStringLiteral("CheckBoxNoScope"));
  noLine_ = new QCheckBox(QStringLiteral("4. 자료사이의 경계선을 사용하지 않습니다."), group);
  noLine_->setObjectName(QStringLiteral("CheckBoxNoLine"));

  auto* inner = new QVBoxLayout(group);
  inner->addWidget(hint);
  inner->addWidget(form_);
  inner->addWidget(titleOk_);
  auto* titleRow = new QHBoxLayout;
  titleRow->addSpacing(24);
  titleRow->addWidget(title_);
  inner->addLayout(titleRow);
  inner->addWidget(noScope_);
  inner->addWidget(noLine_);

  auto* ok = MakeButton(this, "BitBtnOk", QStringLiteral("인쇄작업[F12]"));
  auto* cancel = MakeButton(this, "BitBtnCancel", QStringLiteral("인쇄취소[Esc]"));
  auto* buttons = xConfirmCancelRow(this, ok, cancel);

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  outer->addLayout(buttons);
  // Ties the window to the size its layout asks for, so the user cannot resize it.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, &ReportOptionsDialog::confirm);
  WindowStateKeeper::Install(this, formKey, 300, 450);
}

// Loads on showing rather than in the constructor, because the section is not known earlier.
// Changes left over from a cancelled showing are overwritten by the stored values.
void ReportOptionsDialog::showEvent(QShowEvent* event) {
  const ReportOptions o = ReportOptions::Load(settingsFile_, Section, DefaultTitle);
  // Kept for confirm, which needs the stored form when the radio button is not selected.
  storedForm_ = o.form;
  title_->setText(o.title);
  titleOk_->setChecked(o.titleOk);
  noScope_->setChecked(o.noScope);
  noLine_->setChecked(o.noLine);
  form_->setAutoExclusive(false);  // the only choice: it may start unselected
  form_->setChecked(o.form == QStringLiteral("0"));
  ModalDialog::showEvent(event);
}

// Each check returns with the dialog still open and the entries untouched, so the user can correct
// them. The result strings change only after a successful save.
void ReportOptionsDialog::confirm() {
  ReportOptions o;
  // A stored form of "2" with the button unselected stays "2", yields no template name and leads
  // to the message below. Selecting the button gives "0" and passes.
  o.form = form_->isChecked() ? QStringLiteral("0") : storedForm_;
  o.titleOk = titleOk_->isChecked();
  o.title = title_->text();
  o.noScope = noScope_->isChecked();
  o.noLine = noLine_->isChecked();
  if (o.templateName(templateName_).isEmpty()) {
    xMessage(QStringLiteral("보고서에 사용할 양식을 선택하십시오."));
    return;
  }
  // Checked before saving, so a title with a character outside CP949 leaves the file unchanged.
  // Position 0 is a hit too, hence >= 0.
  if (Cp949::Unmappable(o.title) >= 0) {
    xMessage(QStringLiteral("보고서 제목에 저장할 수 없는 문자가 있습니다. 다른 글자로 바꾸어 주십시오."));
    return;
  }
  QString error;
  if (!o.save(settingsFile_, Section, &error)) {
    xMessage(error);
    return;
  }
  // From here on the options are stored; the caller gets the same values, with the switches as "Y"
  // or "N" text.
  TemplateName = o.templateName(templateName_);
  TitleOK = YesNo(o.titleOk);
  TitleText = o.title;
  NoScope = YesNo(o.noScope);
  NoLine = YesNo(o.noLine);
  done(ModalResult::Ok);
}

// Pairs the register's settings file with its template; the file name has to match the one the
// register report reads its options from.
TFormANPrtRSet::TFormANPrtRSet(QWidget* parent)
    : ReportOptionsDialog(parent, QStringLiteral("ANPrtRSet"), QStringLiteral("ANPrtRSet.INI"),
                          QStringLiteral("ANPRT#R0")) {}

TFormANPrtMSet::TFormANPrtMSet(QWidget* parent)
    : ReportOptionsDialog(parent, QStringLiteral("ANPrtMSet"), QStringLiteral("ANPrtMSet.INI"),
                          QStringLiteral("ANPRT#M0")) {}
