/*
 * Lets ChoicePicker build the window, then keeps its three radio buttons to preset them on show
 * and read them on OK.
 */
#include "customers/dialogs/TFormSLStatSex.h"

#include <QPushButton>
#include <QRadioButton>

#include "shell/dialogs/ChoicePicker.h"

TFormSLStatSex::TFormSLStatSex(QWidget* parent) : ModalDialog(parent) {
  const ChoicePicker::Parts p = ChoicePicker::Build(this, QStringLiteral("FormSLStatSex"), QStringLiteral(" 남/여 구분"),
                                                    QStringLiteral("남"), QStringLiteral("여"), QStringLiteral("모름"),
                                                    QStringLiteral("xSex"));
  male_ = p.first;
  female_ = p.second;
  unknown_ = p.third;
  connect(p.ok, &QPushButton::clicked, this, [this] {
    // Whatever is neither male nor female becomes two blanks, the same width in CP949 as one
    // Korean syllable.
    Choice = male_->isChecked() ? QStringLiteral("남") : female_->isChecked() ? QStringLiteral("여") : QStringLiteral("  ");
    done(ModalResult::Ok);
  });
}

void TFormSLStatSex::showEvent(QShowEvent* event) {
  male_->setChecked(true);
  ModalDialog::showEvent(event);
}
