/*
 * Adds two choices to the shared period dialog: a range by identity, item or customer number, and
 * an approval state. The caller's presets are put into the boxes when the dialog is shown, and
 * StoreKind turns the checked buttons into the filter fields the caller reads. The range and
 * approval buttons sit in separate group boxes, so each set keeps its own single choice.
 */
#include "etax/cash/TFormSLScope46.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "etax/tax/TFormSLScope43.h"
#include "library/ui/TxEdit.h"

TFormSLScope46::TFormSLScope46(QWidget* parent)
    : DayMonthPeriodDialog(TFormSLScope43::RangeLook(QStringLiteral("SLScope46"), false), parent) {
  setWindowTitle(QStringLiteral(" 범위설정"));
  auto* range = new QGroupBox(QStringLiteral(" 범위지정 "), this);
  range->setObjectName(QStringLiteral("GroupBoxRange"));
  auto* rl = new QVBoxLayout(range);
  for (const char* line : {"범위를 지정하지 않으면 전체 자료를 대상으로 ", "보고서가 작성되며 지정을 하게되면 해당 ",
                           "자료만 출력합니다."})
    rl->addWidget(new QLabel(QString::fromUtf8(line), range));
  const char* const captions[] = {"범위를 지정하지 않음", "아래의 신분확인으로 지정", "아래의 품목으로 지정",
                                  "아래의 고객번호로 지정"};
  const char* const editNames[] = {"xEditIdentity", "xEditItem", "xEditCustomer"};
  const int lengths[] = {20, 20, 10};
  // Button 0 means no range and has no box, so the box of button i is edits_[i - 1]; showEvent and
  // StoreKind rely on this shift.
  for (int i = 0; i < 4; ++i) {
    range_[i] = new QRadioButton(QString::fromUtf8(captions[i]), range);
    range_[i]->setObjectName(QStringLiteral("RadioButtonRange%1").arg(i + 1));
    rl->addWidget(range_[i]);
    if (i == 0) continue;
    TxEdit* e = edits_[i - 1] = new TxEdit(range);
    e->setObjectName(QLatin1String(editNames[i - 1]));
    e->setMaxLength(lengths[i - 1]);
    rl->addWidget(e);
    // The signal clicked comes from the user and not from setChecked, so the reset in showEvent
    // does not move the focus.
    connect(range_[i], &QRadioButton::clicked, this, [e] { e->setFocus(); });
  }
  auto* approval = new QGroupBox(QStringLiteral(" 승인옵션 "), this);
  approval->setObjectName(QStringLiteral("GroupBoxApproval"));
  auto* al = new QVBoxLayout(approval);
  for (const char* line : {"승인취소 되었거나 승인대기중인", "자료만 보고서로 인쇄하려면 아래에서  ", "발행안함을 선택하면 됩니다."})
    al->addWidget(new QLabel(QString::fromUtf8(line), approval));
  const char* const options[] = {"전체자료를 대상으로 합니다", "현금영수증 발행안한 자료만으로 합니다",
                                 "현금영수증 발행한 자료만으로 합니다"};
  for (int i = 0; i < 3; ++i) {
    approval_[i] = new QRadioButton(QString::fromUtf8(options[i]), approval);
    approval_[i]->setObjectName(QStringLiteral("RadioButtonApproval%1").arg(i + 1));
    al->addWidget(approval_[i]);
  }
  AddBelowChoices(range);
  AddBelowChoices(approval);
}

// Presets only fill the boxes: the first button of each group is checked, so a preset does not
// filter until its range is picked. Period goes back to 0 and stays so until StoreKind sets it.
void TFormSLScope46::showEvent(QShowEvent* event) {
  Period = 0;
  edits_[0]->setText(PresetIdentity.trimmed());
  edits_[1]->setText(PresetItem.trimmed());
  edits_[2]->setText(PresetCustomerNo.trimmed());
  range_[0]->setChecked(true);
  approval_[0]->setChecked(true);
  DayMonthPeriodDialog::showEvent(event);
}

void TFormSLScope46::StoreKind(int kind) {
  Period = kind;
  ApprovalChoice = approval_[1]->isChecked() ? QLatin1Char('N') : approval_[2]->isChecked() ? QLatin1Char('Y')
                                                                                             : QLatin1Char('A');
  // All three are cleared first, so at most one filter is set and none is left from an earlier
  // use.
  IdentityFilter.clear();
  ItemFilter.clear();
  CustomerFilter.clear();
  // The array follows the order of the boxes. With button 2 checked and " abc " in its box,
  // ItemFilter becomes "abc" and the others stay empty; an empty box gives the same result as no
  // range.
  QString* filters[] = {&IdentityFilter, &ItemFilter, &CustomerFilter};
  for (int i = 1; i < 4; ++i)
    if (range_[i]->isChecked()) *filters[i - 1] = edits_[i - 1]->text().trimmed();
}
