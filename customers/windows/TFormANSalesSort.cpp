#include "customers/windows/TFormANSalesSort.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormANSalesSort::TFormANSalesSort(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANSalesSort"));
  setWindowTitle(QStringLiteral(" 정렬순서"));
  setFont(UiFonts::Fixed(10));
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("RadioGroupSort"));
  auto* list = new QVBoxLayout(box);
  const char* const captions[] = {"1. 고객번호+주문일자", "2. 주문일자", "3. 찾은날짜", "4. 완료여부+주문일자"};
  for (int i = 0; i < 4; ++i) {
    auto* item = new QRadioButton(QString::fromUtf8(captions[i]), box);
    item->setObjectName(QStringLiteral("RadioSort%1").arg(i + 1));
    connect(item, &QRadioButton::clicked, this, [this, i] { Choose(i + 1); });
    list->addWidget(item);
    items_.append(item);
  }
  auto* ok = new QPushButton(QStringLiteral("확인[Esc]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOk"));
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(box);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("ANSalesSort"), 300, 450);
}

void TFormANSalesSort::showEvent(QShowEvent* event) {
  const int order = VisitTable && VisitTable->isOpen() ? VisitTable->order() : 0;
  if (order >= 1 && order <= 4) items_[order - 1]->setChecked(true);
  ModalDialog::showEvent(event);
}

void TFormANSalesSort::Choose(int order) {
  if (order < 1 || order > 4) return;
  items_[order - 1]->setChecked(true);
  if (!VisitTable || !VisitTable->isOpen()) return;
  const DbResult r = VisitTable->setOrder(order);
  if (!r) xMessage(r.message);
}

void TFormANSalesSort::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_1 && key <= Qt::Key_4) {
    Choose(key - Qt::Key_0);
    done(ModalResult::Ok);
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    done(ModalResult::Ok);
    return;
  }
  ModalDialog::keyPressEvent(event);
}
