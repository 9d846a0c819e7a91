#include "etax/TFormSLECashSort.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormSLECashSort::TFormSLECashSort(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLECashSort"));
  setWindowTitle(QStringLiteral(" 정렬순서"));
  setFont(UiFonts::Fixed(10));
  const char* const names[] = {"1.문서번호순", "2.발행일자순"};
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RadioGroupSort"));
  auto* grid = new QGridLayout(group);
  for (int i = 1; i <= 2; ++i) {
    auto* item = new QRadioButton(QString::fromUtf8(names[i - 1]), group);
    item->setObjectName(QStringLiteral("RadioGroupSortItem%1").arg(i));
    item->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(item, 0, i - 1);
    connect(item, &QRadioButton::clicked, this, [this, i] { Choose(i); });
    items_.append(item);
  }
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("확인[Esc]"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addWidget(group);
  outer->addLayout(buttons);
  WindowStateKeeper::Install(this, QStringLiteral("SLECashSort"), 220, 330);
}

void TFormSLECashSort::showEvent(QShowEvent* event) {
  const int order = Table ? Table->order() : 0;
  if (order >= 1 && order <= items_.size()) items_[order - 1]->setChecked(true);
  ModalDialog::showEvent(event);
}

void TFormSLECashSort::Choose(int item) {
  if (item < 1 || item > items_.size()) return;
  items_[item - 1]->setChecked(true);
  if (!Table) return;
  const DbResult r = Table->setOrder(item);
  if (!r) xMessage(r.message);
}

void TFormSLECashSort::reject() { done(ModalResult::Ok); }

void TFormSLECashSort::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (typed == QLatin1String("1") || typed == QLatin1String("2")) {
    Choose(typed[0].unicode() - u'0');
    done(ModalResult::Ok);
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    done(ModalResult::Ok);
    return;
  }
  ModalDialog::keyPressEvent(event);
}
