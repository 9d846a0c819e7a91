#include "shell/dialogs/DayMonthPeriodDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/EnterKey.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/DialogParts.h"

DayMonthPeriodDialog::DayMonthPeriodDialog(const Look& look, QWidget* parent)
    : ModalDialog(parent), enterInPeriod_(look.enterInPeriod) {
  setObjectName(look.objectName);
  setWindowTitle(QStringLiteral(" 범위설정"));
  setFont(UiFonts::Fixed(10));

  day_ = new QRadioButton(QStringLiteral("일  별"), this);
  day_->setObjectName(look.dayRadio);
  month_ = new QRadioButton(QStringLiteral("월  별"), this);
  month_->setObjectName(look.monthRadio);
  period_ = new QRadioButton(QStringLiteral("기간별"), this);
  period_->setObjectName(look.periodRadio);
  day_->setChecked(true);
  if (!look.allRadio.isEmpty()) {
    all_ = new QRadioButton(look.allCaption, this);
    all_->setObjectName(look.allRadio);
  }

  dayEdit_ = DialogParts::MaskEdit(this, QStringLiteral("xEditDay"), look.dayMask);
  monthEdit_ = DialogParts::MaskEdit(this, QStringLiteral("xEditMonth"), look.monthMask);
  fromEdit_ = DialogParts::MaskEdit(this, QStringLiteral("xEditFrom"), look.dayMask);
  toEdit_ = DialogParts::MaskEdit(this, QStringLiteral("xEditTo"), look.dayMask);
  if (look.tilde) tilde_ = new QLabel(QStringLiteral("~"), this);

  ok_ = DialogParts::Button(this, look.okName, QStringLiteral("설정[F12]"));
  auto* cancel = DialogParts::Button(this, look.cancelName, QStringLiteral("취소[Esc]"));

  QGroupBox* box = nullptr;
  if (!look.groupCaption.isEmpty()) {
    box = new QGroupBox(look.groupCaption, this);
    box->setObjectName(look.groupName);
  }
  auto* grid = box ? new QGridLayout(box) : new QGridLayout;
  grid->addWidget(day_, 0, 0);
  grid->addWidget(dayEdit_, 0, 1);
  grid->addWidget(month_, 1, 0);
  grid->addWidget(monthEdit_, 1, 1);
  grid->addWidget(period_, 2, 0);
  auto* periodRow = new QHBoxLayout;
  periodRow->addWidget(fromEdit_);
  if (tilde_) periodRow->addWidget(tilde_);
  periodRow->addWidget(toEdit_);
  periodRow->addStretch();
  grid->addLayout(periodRow, 2, 1);
  if (all_) grid->addWidget(all_, 3, 0);
  grid->setColumnMinimumWidth(1, 260);
  auto* buttons = xConfirmCancelRow(this, ok_, cancel);
  auto* outer = new QVBoxLayout(this);
  outer_ = outer;
  if (box)
    outer->addWidget(box);
  else
    outer->addLayout(grid);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  for (QRadioButton* r : {day_, month_, period_, all_})
    if (r) connect(r, &QRadioButton::clicked, this, &DayMonthPeriodDialog::applyChoice);
  for (TxEdit* e : {dayEdit_, monthEdit_, fromEdit_, toEdit_}) e->installEventFilter(this);
  connect(ok_, &QPushButton::clicked, this, &DayMonthPeriodDialog::confirm);
  WindowStateKeeper::Install(this, look.formKey, look.top, look.left);
}

void DayMonthPeriodDialog::AddBelowChoices(QWidget* widget) { outer_->insertWidget(outer_->count() - 1, widget); }

void DayMonthPeriodDialog::showEvent(QShowEvent* event) {
  const QDate today = Clock::Today();
  dayEdit_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
  monthEdit_->setText(today.toString(QStringLiteral("yyyy.MM")));
  fromEdit_->setText(today.toString(QStringLiteral("yyyy.MM.01")));
  toEdit_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
  ModalDialog::showEvent(event);
  applyChoice();
}

bool DayMonthPeriodDialog::eventFilter(QObject* watched, QEvent* event) {
  if (xIsEnterPress(event)) {
    QWidget* next = nullptr;
    if (watched == dayEdit_ || watched == monthEdit_)
      next = ok_;
    else if (enterInPeriod_ && watched == fromEdit_)
      next = toEdit_;
    else if (enterInPeriod_ && watched == toEdit_)
      next = ok_;
    if (next) {
      next->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}

void DayMonthPeriodDialog::applyChoice() {
  dayEdit_->setVisible(day_->isChecked());
  monthEdit_->setVisible(month_->isChecked());
  fromEdit_->setVisible(period_->isChecked());
  toEdit_->setVisible(period_->isChecked());
  if (tilde_) tilde_->setVisible(period_->isChecked());
  if (all_ && all_->isChecked()) {
    ok_->setFocus(Qt::OtherFocusReason);
    return;
  }
  TxEdit* first = day_->isChecked() ? dayEdit_ : month_->isChecked() ? monthEdit_ : fromEdit_;
  first->setFocus(Qt::OtherFocusReason);
}

void DayMonthPeriodDialog::confirm() {
  if (day_->isChecked()) {
    StoreKind(1);
    FromDate = dayEdit_->text();
  } else if (month_->isChecked()) {
    StoreKind(2);
    FromDate = monthEdit_->text();
  } else if (period_->isChecked()) {
    StoreKind(3);
    FromDate = fromEdit_->text();
    ToDate = toEdit_->text();
  } else {
    StoreKind(4);
    FromDate.clear();
    ToDate.clear();
  }
  done(ModalResult::Ok);
}
