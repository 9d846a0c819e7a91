/*
 * Offers seven orders as radio buttons and applies a choice straight to the caller's table instead
 * of returning it; nothing here puts the earlier order back on closing. Button i stands for order
 * i + 1, and SerialRegister translates between that number and the table's order name. The table
 * is held by reference, so it must outlive the window.
 */
#include "tools/serials/TFormSLModelSort.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/ui/Buttons.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "tools/serials/SerialRegister.h"

TFormSLModelSort::TFormSLModelSort(Dataset& table, QWidget* parent) : ModalDialog(parent), table_(table) {
  setObjectName(QStringLiteral("FormSLModelSort"));
  setWindowTitle(QStringLiteral(" 정렬순서"));
  setFont(UiFonts::Fixed(10));
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RadioGroup1"));
  auto* column = new QVBoxLayout(group);
  const char* const captions[] = {"1.일련번호순", "2.출고일자순", "3.모델명순", "4.제품사양순",
                                  "5.수입원순",   "6.맵시리얼순", "7.판매점코드순"};
  for (int i = 0; i < 7; ++i) {
    choices_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    choices_[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    column->addWidget(choices_[i]);
    // The clicked signal comes from the user's action and not from setChecked, so showEvent and
    // Choose can mark a button without setting the order again.
    connect(choices_[i], &QRadioButton::clicked, this, [this, i] { Choose(i + 1); });
  }
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("확인[F12]"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  outer->addWidget(ok);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("SLModelSort"), 320, 370);
}

void TFormSLModelSort::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  const int current = SerialRegister::OrderNo(table_.orderName());
  // Order 3 marks choices_[2]. A number outside 1 to 7 marks nothing.
  if (current >= 1 && current <= 7) choices_[current - 1]->setChecked(true);
}

void TFormSLModelSort::Choose(int orderNo) {
  if (orderNo < 1 || orderNo > 7) return;
  choices_[orderNo - 1]->setChecked(true);
  // With a closed table only the mark moves.
  if (table_.isOpen()) table_.setOrder(SerialRegister::OrderTag(orderNo));
}

void TFormSLModelSort::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  if (k >= Qt::Key_1 && k <= Qt::Key_7) {
    // Qt's digit key codes are consecutive, so Key_3 minus Key_0 gives 3, the model order.
    Choose(k - Qt::Key_0);
    done(ModalResult::Ok);
    return;
  }
  // Enter closes without calling Choose, so the table keeps the order it already has.
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    done(ModalResult::Ok);
    return;
  }
  ModalDialog::keyPressEvent(event);
}
