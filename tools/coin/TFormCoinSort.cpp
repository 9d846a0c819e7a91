/*
 * Picks one of three index orders and sets it on the caller's table at once, so closing the dialog
 * has nothing left to apply. Clicks and digit keys both go through Choose, which calls OnChanged
 * after each valid choice even when no table is open.
 */
#include "tools/coin/TFormCoinSort.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/ui/Buttons.h"
#include "library/ui/WindowStateKeeper.h"

TFormCoinSort::TFormCoinSort(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormCoinSort"));
  setWindowTitle(QStringLiteral(" 정렬순서"));
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("RadioGroupSort"));
  auto* row = new QHBoxLayout(box);
  auto* group = new QButtonGroup(this);
  const char* const captions[] = {"적요일자순", "적요순", "비고순"};
  for (int i = 0; i < 3; ++i) {
    items_[i] = new QRadioButton(QString::fromUtf8(captions[i]), box);
    row->addWidget(items_[i]);
    group->addButton(items_[i], i);
  }
  // idClicked reports user clicks only, so the setChecked calls in showEvent and Choose do not
  // come back into Choose.
  connect(group, &QButtonGroup::idClicked, this, &TFormCoinSort::Choose);
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("확인[Esc]"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(box);
  outer->addWidget(ok, 0, Qt::AlignRight);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("CoinSort"), 300, 450);
}

void TFormCoinSort::showEvent(QShowEvent* event) {
  if (Table && Table->isOpen()) {
    // Table orders count from 1 and the buttons from 0: order 2 checks items_[1]. An order outside
    // 1 to 3 checks nothing.
    const int item = Table->order() - 1;
    if (item >= 0 && item < 3) items_[item]->setChecked(true);
  }
  ModalDialog::showEvent(event);
}

void TFormCoinSort::Choose(int item) {
  if (item < 0 || item > 2) return;
  items_[item]->setChecked(true);
  if (Table && Table->isOpen()) Table->setOrder(item + 1);
  if (OnChanged) OnChanged();
}

void TFormCoinSort::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_1 && key <= Qt::Key_3) {
    // The key codes are consecutive, so typing 3 gives item 2 and order 3.
    Choose(key - Qt::Key_1);
    done(ModalResult::Ok);
    return;
  }
  ModalDialog::keyPressEvent(event);
}
