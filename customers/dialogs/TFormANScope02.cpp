#include "customers/dialogs/TFormANScope02.h"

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

namespace {
const QString kDayMask = QStringLiteral("!9999.99.99;1; ");
const QString kMonthMask = QStringLiteral("!9999.99;1; ");
}  // namespace

TFormANScope02::TFormANScope02(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANScope02"));
  setWindowTitle(QStringLiteral(" 범위설정"));
  setFont(UiFonts::Fixed(10));

  auto* group = new QGroupBox(QStringLiteral("등록일자 범위지정"), this);
  day_ = new QRadioButton(QStringLiteral("일  별"), group);
  day_->setObjectName(QStringLiteral("RadioButton1"));
  month_ = new QRadioButton(QStringLiteral("월  별"), group);
  month_->setObjectName(QStringLiteral("RadioButton2"));
  period_ = new QRadioButton(QStringLiteral("기간별"), group);
  period_->setObjectName(QStringLiteral("RadioButton3"));
  day_->setChecked(true);
  dayEdit_ = DialogParts::MaskEdit(group, QStringLiteral("xEditDay"), kDayMask);
  monthEdit_ = DialogParts::MaskEdit(group, QStringLiteral("xEditMonth"), kMonthMask);
  fromEdit_ = DialogParts::MaskEdit(group, QStringLiteral("xEditFrom"), kDayMask);
  toEdit_ = DialogParts::MaskEdit(group, QStringLiteral("xEditTo"), kDayMask);
  auto* grid = new QGridLayout(group);
  grid->addWidget(day_, 0, 0);
  grid->addWidget(dayEdit_, 0, 1);
  grid->addWidget(month_, 1, 0);
  grid->addWidget(monthEdit_, 1, 1);
  grid->addWidget(period_, 2, 0);
  auto* periodRow = new QHBoxLayout;
  periodRow->addWidget(fromEdit_);
  periodRow->addWidget(toEdit_);
  periodRow->addStretch();
  grid->addLayout(periodRow, 2, 1);
  grid->setColumnMinimumWidth(1, 260);

  ok_ = DialogParts::Button(this, QStringLiteral("BitBtnOK"), QStringLiteral("설정[F12]"));
  auto* cancel = DialogParts::Button(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  for (QRadioButton* r : {day_, month_, period_}) connect(r, &QRadioButton::clicked, this, &TFormANScope02::applyChoice);
  for (TxEdit* e : {dayEdit_, monthEdit_, fromEdit_, toEdit_}) e->installEventFilter(this);
  connect(ok_, &QPushButton::clicked, this, &TFormANScope02::confirm);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok_);
  WindowStateKeeper::Install(this, QStringLiteral("ANScope02"), 330, 340);
}

void TFormANScope02::showEvent(QShowEvent* event) {
  const QDate today = Clock::Today();
  dayEdit_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
  monthEdit_->setText(today.toString(QStringLiteral("yyyy.MM")));
  fromEdit_->setText(today.toString(QStringLiteral("yyyy.MM.01")));
  toEdit_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
  ModalDialog::showEvent(event);
  applyChoice();
}

bool TFormANScope02::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == fromEdit_)
        toEdit_->setFocus(Qt::TabFocusReason);
      else if (watched == dayEdit_ || watched == monthEdit_ || watched == toEdit_)
        ok_->setFocus(Qt::TabFocusReason);
      else
        return ModalDialog::eventFilter(watched, event);
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}

void TFormANScope02::applyChoice() {
  dayEdit_->setVisible(day_->isChecked());
  monthEdit_->setVisible(month_->isChecked());
  fromEdit_->setVisible(period_->isChecked());
  toEdit_->setVisible(period_->isChecked());
  TxEdit* first = day_->isChecked() ? dayEdit_ : month_->isChecked() ? monthEdit_ : fromEdit_;
  first->setFocus(Qt::OtherFocusReason);
}

void TFormANScope02::confirm() {
  if (day_->isChecked()) {
    Mode = 1;
    FromDate = dayEdit_->text();
  } else if (month_->isChecked()) {
    Mode = 2;
    FromDate = monthEdit_->text();
  } else {
    Mode = 3;
    FromDate = fromEdit_->text();
    ToDate = toEdit_->text();
  }
  done(ModalResult::Ok);
}
