#include "customers/windows/TFormANScope01.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/DialogParts.h"

TFormANScope01::TFormANScope01(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANScope01"));
  setWindowTitle(QStringLiteral(" 범위설정"));
  setFont(UiFonts::Fixed(10));

  day_ = new QRadioButton(QStringLiteral("일  별"), this);
  day_->setObjectName(QStringLiteral("RadioButtonDay"));
  month_ = new QRadioButton(QStringLiteral("월  별"), this);
  month_->setObjectName(QStringLiteral("RadioButtonMonth"));
  period_ = new QRadioButton(QStringLiteral("기간별"), this);
  period_->setObjectName(QStringLiteral("RadioButtonPeriod"));
  day_->setChecked(true);

  dayEdit_ = DialogParts::MaskEdit(this, QStringLiteral("xEditDay"), QStringLiteral("9999.99.99"));
  monthEdit_ = DialogParts::MaskEdit(this, QStringLiteral("xEditMonth"), QStringLiteral("9999.99"));
  fromEdit_ = DialogParts::MaskEdit(this, QStringLiteral("xEditFrom"), QStringLiteral("9999.99.99"));
  toEdit_ = DialogParts::MaskEdit(this, QStringLiteral("xEditTo"), QStringLiteral("9999.99.99"));
  tilde_ = new QLabel(QStringLiteral("~"), this);

  ok_ = DialogParts::Button(this, QStringLiteral("ButtonOK"), QStringLiteral("설정[F12]"));
  auto* cancel = DialogParts::Button(this, QStringLiteral("ButtonCancel"), QStringLiteral("취소[Esc]"));

  auto* box = new QGroupBox(QStringLiteral(" 접수일자 범위지정 "), this);
  box->setObjectName(QStringLiteral("GroupBoxScope"));
  auto* grid = new QGridLayout(box);
  grid->addWidget(day_, 0, 0);
  grid->addWidget(dayEdit_, 0, 1);
  grid->addWidget(month_, 1, 0);
  grid->addWidget(monthEdit_, 1, 1);
  grid->addWidget(period_, 2, 0);
  auto* periodRow = new QHBoxLayout;
  periodRow->addWidget(fromEdit_);
  periodRow->addWidget(tilde_);
  periodRow->addWidget(toEdit_);
  periodRow->addStretch();
  grid->addLayout(periodRow, 2, 1);
  grid->setColumnMinimumWidth(1, 260);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(box);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  for (QRadioButton* r : {day_, month_, period_}) connect(r, &QRadioButton::clicked, this, &TFormANScope01::applyChoice);
  // Enter in the day, month or to-date field goes on to the confirm button,
  // in the from-date field on to the to-date.
  for (TxEdit* e : {dayEdit_, monthEdit_, fromEdit_, toEdit_}) e->installEventFilter(this);
  connect(ok_, &QPushButton::clicked, this, &TFormANScope01::confirm);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok_);
  WindowStateKeeper::Install(this, QStringLiteral("ANScope01"), 330, 360);
}

void TFormANScope01::showEvent(QShowEvent* event) {
  const QDate today = Clock::Today();
  dayEdit_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
  monthEdit_->setText(today.toString(QStringLiteral("yyyy.MM")));
  fromEdit_->setText(today.toString(QStringLiteral("yyyy.MM.01")));
  toEdit_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
  ScopeKind = 0;
  ModalDialog::showEvent(event);
  applyChoice();
}

bool TFormANScope01::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == fromEdit_) {
        toEdit_->setFocus(Qt::TabFocusReason);
        return true;
      }
      if (watched == dayEdit_ || watched == monthEdit_ || watched == toEdit_) {
        ok_->setFocus(Qt::TabFocusReason);
        return true;
      }
    }
  }
  return ModalDialog::eventFilter(watched, event);
}

void TFormANScope01::applyChoice() {
  dayEdit_->setVisible(day_->isChecked());
  monthEdit_->setVisible(month_->isChecked());
  fromEdit_->setVisible(period_->isChecked());
  toEdit_->setVisible(period_->isChecked());
  tilde_->setVisible(period_->isChecked());
  TxEdit* first = day_->isChecked() ? dayEdit_ : month_->isChecked() ? monthEdit_ : fromEdit_;
  first->setFocus(Qt::OtherFocusReason);
}

void TFormANScope01::confirm() {
  if (day_->isChecked()) {
    ScopeKind = 1;
    FromDate = dayEdit_->text();
  } else if (month_->isChecked()) {
    ScopeKind = 2;
    FromDate = monthEdit_->text();
  } else {
    ScopeKind = 3;
    FromDate = fromEdit_->text();
    ToDate = toEdit_->text();
  }
  done(ModalResult::Ok);
}
