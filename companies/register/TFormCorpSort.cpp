/*
 * Lets the user put the caller's table into one of nine orders. A click applies the order through
 * Choose and leaves the dialog open, while a typed key applies it and closes. The order takes
 * effect at once, so the button, a typed key and reject all close with Ok. Table must be set
 * before showing for the current order to be ticked.
 */
#include "companies/register/TFormCorpSort.h"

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

namespace {

// Position decides the meaning: the text at index n - 1 belongs to order n, and the list must hold
// kCount entries.
const char* const kItems[] = {"1.업체명순",   "2.고객분류순",  "3.관리번호순",  "4.구분코드순", "5.구분일자순",
                              "6.D.M 우편순", "7.사업부주소순", "8.본사주소순", "9.기타사항순"};
constexpr int kCount = 9;

}  // namespace

TFormCorpSort::TFormCorpSort(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormCorpSort"));
  setWindowTitle(QStringLiteral(" 정렬순서"));
  setFont(UiFonts::Fixed(10));
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RadioGroupSort"));
  auto* column = new QVBoxLayout(group);
  for (int i = 1; i <= kCount; ++i) {
    auto* item = new QRadioButton(QString::fromUtf8(kItems[i - 1]), group);
    item->setObjectName(QStringLiteral("RadioGroupSortItem%1").arg(i));
    item->setFocusPolicy(Qt::NoFocus);  // typed keys reach the dialog
    column->addWidget(item);
    connect(item, &QRadioButton::clicked, this, [this, i] { Choose(i); });
    items_.append(item);
  }
  auto* ok = xButton(this, "BitBtnOK", "확인[Esc]");
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its items
  outer->addWidget(group);
  outer->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  WindowStateKeeper::Install(this, QStringLiteral("SLCorpSort"), 320, 370);
}

void TFormCorpSort::showEvent(QShowEvent* event) {
  const int order = Table ? Table->order() : 0;
  // An order outside 1 to 9, or a missing table, ticks nothing here.
  if (order >= 1 && order <= items_.size()) items_[order - 1]->setChecked(true);
  ModalDialog::showEvent(event);
}

void TFormCorpSort::Choose(int item) {
  if (item < 1 || item > items_.size()) return;
  // Ticking by code does not emit clicked, so Choose is not entered again. The tick stays on this
  // item even if setOrder fails.
  items_[item - 1]->setChecked(true);
  if (!Table) return;
  const DbResult r = Table->setOrder(item);
  if (!r) xMessage(r.message);
}

// For example "3" gives 3, "B" gives 9 and ":" gives 0, which Choose ignores.
int TFormCorpSort::ItemOfKey(QChar key) {
  const char16_t c = key.unicode();
  if (c >= u'1' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'E') return kCount;  // past the last item
  return 0;
}

void TFormCorpSort::reject() { done(ModalResult::Ok); }

void TFormCorpSort::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Lower-case letters and "0" lie outside this range and go to the base class.
  if (typed.size() == 1 && typed[0] >= QLatin1Char('1') && typed[0] <= QLatin1Char('E')) {
    // Every key of the row closes; the ones between "9" and "A" pick nothing.
    Choose(ItemOfKey(typed[0]));
    done(ModalResult::Ok);
    return;
  }
  ModalDialog::keyPressEvent(event);
}
