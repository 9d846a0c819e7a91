#include "customers/windows/TFormANGuestSort.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "customers/logic/GuestTables.h"
#include "library/data/Dataset.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormANGuestSort::TFormANGuestSort(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANGuestSort"));
  setWindowTitle(QStringLiteral(" 정렬순서"));
  setFont(UiFonts::Fixed(10));
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RadioGroup1"));
  auto* grid = new QGridLayout(group);
  for (int i = 1; i <= CustomerOrders::kCount; ++i) {
    auto* item = new QRadioButton(CustomerOrders::PickerCaption(i), group);
    item->setObjectName(QStringLiteral("RadioButton%1").arg(i));
    grid->addWidget(item, (i - 1) % 3, (i - 1) / 3);  // two columns
    connect(item, &QRadioButton::clicked, this, [this, i] { Choose(i); });
    items_.append(item);
  }
  auto* ok = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOk"));
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  outer->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  // The picker is as large as its choices: a size kept from elsewhere
  // never stretches it.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("ANGuestSort"), 300, 390)->setSizeable(0);
}

void TFormANGuestSort::showEvent(QShowEvent* event) {
  const int order = Table ? Table->order() : 0;
  if (order >= 1 && order <= items_.size()) items_[order - 1]->setChecked(true);
  ModalDialog::showEvent(event);
}

void TFormANGuestSort::Choose(int order) {
  if (order < 1 || order > items_.size()) return;
  items_[order - 1]->setChecked(true);
  if (!Table) return;
  const DbResult r = Table->setOrder(order);
  if (!r) xMessage(r.message);
}

void TFormANGuestSort::reject() { done(ModalResult::Ok); }

void TFormANGuestSort::keyPressEvent(QKeyEvent* event) {
  const int digit = event->key() - Qt::Key_0;
  if (digit >= 1 && digit <= CustomerOrders::kCount) {
    Choose(digit);
    done(ModalResult::Ok);
    return;
  }
  ModalDialog::keyPressEvent(event);
}
