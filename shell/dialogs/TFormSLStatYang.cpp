/*
 * Asks whether a date is solar, lunar or unknown. ChoicePicker builds the window; this class reads
 * its radio buttons into Choice on confirmation, and Pick wraps the whole exchange in one call.
 */
#include "shell/dialogs/TFormSLStatYang.h"

#include <QPushButton>
#include <QRadioButton>

#include "shell/dialogs/ChoicePicker.h"

TFormSLStatYang::TFormSLStatYang(QWidget* parent) : ModalDialog(parent) {
  const ChoicePicker::Parts p = ChoicePicker::Build(this, QStringLiteral("FormSLStatYang"),
                                                    QStringLiteral(" 양력/음력구분"), QStringLiteral("양력"),
                                                    QStringLiteral("음력"), QStringLiteral("모름"), QStringLiteral("xYang"));
  solar_ = p.first;
  lunar_ = p.second;
  unknown_ = p.third;
  connect(p.ok, &QPushButton::clicked, this, [this] {
    // Unknown gives two blanks, which Pick trims to an empty text.
    Choice = solar_->isChecked() ? QStringLiteral("양") : lunar_->isChecked() ? QStringLiteral("음") : QStringLiteral("  ");
    done(ModalResult::Ok);
  });
}

void TFormSLStatYang::showEvent(QShowEvent* event) {
  solar_->setChecked(true);
  ModalDialog::showEvent(event);
}

bool TFormSLStatYang::Pick(QWidget* parent, QString* choice) {
  TFormSLStatYang picker(parent);
  // On a cancel *choice is left untouched, so the caller's earlier value survives.
  if (picker.exec() != ModalResult::Ok) return false;
  *choice = picker.Choice.trimmed();
  return true;
}
