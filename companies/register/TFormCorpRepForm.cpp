/*
 * Lets the user pick one of three directory forms and writes the choice through CompanyPrints. The
 * constructor ticks the first form, showEvent replaces it with the stored one, and Store() runs on
 * a change of button as well as on closing. There is no way to leave without storing.
 */
#include "companies/register/TFormCorpRepForm.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "companies/register/logic/CompanyPrints.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormCorpRepForm::TFormCorpRepForm(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormCorpRepForm"));
  setWindowTitle(QStringLiteral(" 업체자료 관리대장 양식지정"));
  setFont(UiFonts::Fixed(10));
  auto* group = new QGroupBox(QStringLiteral(" 양식선택 "), this);
  auto* column = new QVBoxLayout(group);
  const char* captions[3] = {"업체명부#1 ( SLPRT#C0 ) - 관리번호,대표자,업체명,전화번호,팩스번호등 2줄",
                             "업체명부#2 ( SLPRT#C1 ) - 담당자직책,주소,업체,종목,분류,구분일자추가 4줄",
                             "업체명부#3 ( SLPRT#C2 ) - 위의 양식에 전자메일,홈페이지주소추가 4줄"};
  for (int i = 0; i < 3; ++i) {
    forms_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    forms_[i]->setObjectName(QStringLiteral("RadioButtonC%1").arg(i));
    column->addWidget(forms_[i]);
    // Leaving a radio button stores the choice.
    connect(forms_[i], &QRadioButton::toggled, this, [this](bool on) {
      if (!on) Store();
    });
  }
  // No button was ticked before, so none reports false and nothing is written here.
  forms_[0]->setChecked(true);
  auto* ok = new QPushButton(QStringLiteral("확인[Esc]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOk"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] {
    Store();
    done(ModalResult::Ok);
  });
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  outer->addWidget(ok, 0, Qt::AlignRight);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("SLCorpRepForm"), 220, 300);
}

QString TFormCorpRepForm::Choice() const {
  for (int i = 0; i < 3; ++i)
    if (forms_[i]->isChecked()) return QString::number(i);
  return QStringLiteral("0");
}

void TFormCorpRepForm::Store() {
  QString error;
  // A failed write is only shown; the dialog still closes afterwards.
  if (!CompanyPrints::WriteCorpRepForm(Choice(), &error)) xMessage(error);
}

void TFormCorpRepForm::reject() {
  Store();
  done(ModalResult::Ok);
}

void TFormCorpRepForm::showEvent(QShowEvent* event) {
  const QString stored = CompanyPrints::ReadCorpRepForm();
  // A stored value other than "0", "1" or "2" matches nothing and leaves the present tick.
  for (int i = 0; i < 3; ++i)
    if (stored == QString::number(i)) {
      const QSignalBlocker block(forms_[i]);
      forms_[i]->setChecked(true);
    }
  ModalDialog::showEvent(event);
}
