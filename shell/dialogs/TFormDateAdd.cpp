#include "shell/dialogs/TFormDateAdd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/DialogParts.h"

TFormDateAdd::TFormDateAdd(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormDateAdd"));
  setWindowTitle(QStringLiteral(" 날짜추가"));
  setFont(UiFonts::Fixed(10));

  month_ = DialogParts::MaskEdit(this, QStringLiteral("xEditMonth"), QStringLiteral("99"));
  day_ = DialogParts::MaskEdit(this, QStringLiteral("xEditDay"), QStringLiteral("99"));
  auto* ok = DialogParts::Button(this, QStringLiteral("ButtonOK"), QStringLiteral("확인[F12]"));
  auto* cancel = DialogParts::Button(this, QStringLiteral("ButtonCancel"), QStringLiteral("취소[Esc]"));

  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(month_);
  row->addWidget(new QLabel(QStringLiteral("월"), this));
  row->addSpacing(12);
  row->addWidget(day_);
  row->addWidget(new QLabel(QStringLiteral("일"), this));
  row->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addSpacing(8);
  outer->addLayout(row);
  outer->addSpacing(8);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, [this] {
    MonthDay = month_->text() + QStringLiteral(".") + day_->text();
    done(ModalResult::Ok);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  WindowStateKeeper::Install(this, QString(), 0, 0);  // colour only: the dialog opens centred
}

void TFormDateAdd::showEvent(QShowEvent* event) {
  const QDate today = Clock::Today();
  const int dot = MonthDay.indexOf(QLatin1Char('.'));
  month_->setText(dot >= 0 ? MonthDay.left(dot) : today.toString(QStringLiteral("MM")));
  day_->setText(dot >= 0 ? MonthDay.mid(dot + 1) : today.toString(QStringLiteral("dd")));
  ModalDialog::showEvent(event);
  month_->setFocus(Qt::OtherFocusReason);
}
