/*
 * Adds a group with three ways of limiting the list, and four number edits, to the shared period
 * dialog. On each show the choice and numbers go back to their start values before the base class
 * presets the dates. On OK the base class stores the dates and then calls Store(), which fills the
 * remaining public fields.
 */
#include "customers/dialogs/TFormANScope06.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/text/TextConvert.h"
#include "library/ui/TxEdit.h"

namespace {

// Common setup of the four number edits, so that they share one format, key handling and width.
TxEdit* NumberEdit(QWidget* parent, const QString& name) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  e->setTextFormat(QStringLiteral("99,999,999"));
  e->setKeyEnter(true);
  e->setFixedWidth(120);
  return e;
}

}  // namespace

TFormANScope06::TFormANScope06(QWidget* parent)
    : PeriodScopeDialog(QStringLiteral("FormANScope06"), QStringLiteral("ANScope06"), 290, 360, parent) {
  auto* group = new QGroupBox(QStringLiteral("금액&&횟수 범위지정"), this);  // shows one "&"
  const char* const captions[] = {"1. 전체 고객을 대상으로 합니다.",
                                  "2. 아래의 실적금액과 실적횟수 이상의 자료로 한정합니다.",
                                  "3. 아래의 실적횟수 범위의 자료로 한정합니다."};
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < 3; ++i) {
    // The captions are plain char arrays with Korean text, hence the explicit conversion from
    // UTF-8.
    options_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    options_[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    grid->addWidget(options_[i], i, 0, 1, 4);
  }
  // Rows 0 to 2 hold the options. The amount and count of option 2 follow in rows 3 and 4, the
  // count range of option 3 in row 5.
  amount_ = NumberEdit(group, QStringLiteral("xEditAmount"));
  count_ = NumberEdit(group, QStringLiteral("xEditCount"));
  countFrom_ = NumberEdit(group, QStringLiteral("xEditCountFrom"));
  countTo_ = NumberEdit(group, QStringLiteral("xEditCountTo"));
  grid->addWidget(new QLabel(QStringLiteral("실적금액"), group), 3, 0);
  grid->addWidget(amount_, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("실적횟수"), group), 4, 0);
  grid->addWidget(count_, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("실적횟수"), group), 5, 0);
  grid->addWidget(countFrom_, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("부터"), group), 5, 2);
  grid->addWidget(countTo_, 5, 3);
  grid->addWidget(new QLabel(QStringLiteral("까지"), group), 5, 4);
  Body()->addWidget(group);
}

void TFormANScope06::showEvent(QShowEvent* event) {
  // Checking one radio button clears the others, since they share the group box as parent.
  options_[0]->setChecked(true);
  for (TxEdit* e : {amount_, count_, countFrom_, countTo_}) e->setText(QStringLiteral("0"));
  PeriodScopeDialog::showEvent(event);
}

// Enter after the second date goes on to the amounts instead of straight to the OK button.
QWidget* TFormANScope06::AfterToDate() const { return amount_; }

void TFormANScope06::Store() {
  // The position of the checked option plus one; without a check on the second or third it is 1,
  // so Mode stays within 1 to 3.
  Mode = options_[2]->isChecked() ? 3 : options_[1]->isChecked() ? 2 : 1;
  // All four numbers are read whatever the Mode, so the caller has to go by Mode to know which of
  // them apply.
  Amount = xToInt(amount_->text());
  Count = xToInt(count_->text());
  CountFrom = xToInt(countFrom_->text());
  CountTo = xToInt(countTo_->text());
}
