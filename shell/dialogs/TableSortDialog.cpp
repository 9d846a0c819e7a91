/*
 * Lets the user pick one of the orders of the caller's table from a numbered set of radio buttons.
 * A click and a typed key both lead to Choose, which ticks the item and applies its number to
 * Table at once; the key then closes the dialog, while a click leaves it open. Closing does not
 * undo an order already applied, and every way out written here gives the result Ok.
 */
#include "shell/dialogs/TableSortDialog.h"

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

TableSortDialog::TableSortDialog(const QString& objectName, const QStringList& items, const QString& formKey,
                                 int defaultTop, int defaultLeft, QWidget* parent)
    : TableSortDialog(objectName, items, formKey, defaultTop, defaultLeft, Layout{}, parent) {}

TableSortDialog::TableSortDialog(const QString& objectName, const QStringList& items, const QString& formKey,
                                 int defaultTop, int defaultLeft, Layout layout, QWidget* parent)
    : ModalDialog(parent), layout_(layout) {
  setObjectName(objectName);
  setWindowTitle(QStringLiteral(" 정렬순서"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFont(UiFonts::Fixed(10));
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RadioGroupSort"));
  auto* grid = new QGridLayout(group);
  // Without a set height, one column takes all items. An empty list makes this 0, but the loop
  // that divides by it then does not run.
  const int rows = layout_.rowsPerColumn > 0 ? layout_.rowsPerColumn : static_cast<int>(items.size());
  for (int i = 1; i <= items.size(); ++i) {
    auto* item = new QRadioButton(items[i - 1], group);
    item->setObjectName(QStringLiteral("RadioGroupSortItem%1").arg(i));
    // Without focus, the buttons do not take the arrow keys or the space bar from the dialog.
    item->setFocusPolicy(Qt::NoFocus);
    // Fills column by column: with 3 rows, item 5 goes to row 1, column 1, both counted from 0.
    grid->addWidget(item, (i - 1) % rows, (i - 1) / rows);
    // The clicked signal is not sent by setChecked, so ticking an item in code does not call
    // Choose again.
    connect(item, &QRadioButton::clicked, this, [this, i] { Choose(i); });
    items_.append(item);
  }
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("확인[Esc]"));
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addWidget(group);
  outer->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  WindowStateKeeper::Install(this, formKey, defaultTop, defaultLeft);
}

void TableSortDialog::showEvent(QShowEvent* event) {
  const int order = Table ? Table->order() : 0;
  // An order of 0 or one past the list ticks nothing.
  if (order >= 1 && order <= items_.size()) items_[order - 1]->setChecked(true);
  ModalDialog::showEvent(event);
}

void TableSortDialog::Choose(int item) {
  if (item < 1 || item > items_.size()) return;
  items_[item - 1]->setChecked(true);
  if (!Table) return;
  const DbResult r = Table->setOrder(item);
  if (!r) xMessage(r.message);
}

// Letters continue after 9 in either case: "c" is place 12, which among 8 items becomes 8.
int TableSortDialog::ItemOfKey(QChar key, int count) {
  const char16_t c = key.toUpper().unicode();
  int place = 0;
  if (c >= u'1' && c <= u'9') place = c - u'0';
  else if (c >= u'A' && c <= u'E') place = c - u'A' + 10;
  return place == 0 ? 0 : std::min(place, count);
}

// Esc closes with Ok, as the button does, because the order is applied already and there is
// nothing to cancel.
void TableSortDialog::reject() { done(ModalResult::Ok); }

void TableSortDialog::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (typed.size() == 1) {
    const int count = static_cast<int>(items_.size());
    int item = ItemOfKey(typed[0], count);
    // With 4 items, "5" and "A" are dropped here; without the option they would choose item 4.
    if (layout_.onlyOwnKeys && !(typed[0] >= QLatin1Char('1') && typed[0].unicode() < u'1' + count)) item = 0;
    if (item > 0) {
      Choose(item);
      done(ModalResult::Ok);
      return;
    }
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    done(ModalResult::Ok);
    return;
  }
  ModalDialog::keyPressEvent(event);
}
