/*
 * Asks for the conditions of a multiple selection of companies and turns them into a filter
 * expression. Each condition has a tick, a first value and, where HasRange says so, a second one;
 * the arrays ticks_, from_ and to_ are indexed by the Condition value. showEvent loads the
 * conditions saved last, and done saves the typed ones and leaves the result in Expression for the
 * caller.
 */
#include "companies/dialogs/TFormCorpScope.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

using namespace CorpScope;

namespace {

struct Design {
  const char* caption;
  int maxLength;
  bool date;
};

// For a date the mask set in MakeEdit governs the input, and the length 10 only serves to choose
// the edit's width.
Design DesignOf(Condition c) {
  switch (c) {
    case kNumber: return {"관리번호", 10, false};
    case kName: return {"업체명%", 30, false};
    case kClass: return {"고객분류*", 10, false};
    case kCode: return {"구분코드", 24, false};
    case kDate: return {"구분일자", 10, true};
    case kAddress: return {"사업부주소%", 34, false};
    case kHeadAddress: return {"본사주소%", 22, false};
    default: return {"", 0, false};
  }
}

TxEdit* MakeEdit(QWidget* parent, const QString& name, const Design& d) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  if (d.date) e->setTextFormat(QStringLiteral("####.##.##"));
  else e->setMaxLength(d.maxLength);
  e->setKeyEnter(true);
  e->setKeyArrow(true);
  // Lengths above 12 get the wide edit: a name with 30 is 260 pixels wide, a number with 10 is
  // 130.
  e->setFixedWidth(d.maxLength > 12 ? 260 : 130);
  return e;
}

}  // namespace

TFormCorpScope::TFormCorpScope(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormCorpScope"));
  setWindowTitle(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"));
  setFont(UiFonts::Fixed(10));

  auto* grid = new QGridLayout;
  for (int i = 0; i < kCount; ++i) {
    // The cast requires the Condition values to run from 0 to kCount - 1 without gaps.
    const auto c = Condition(i);
    const Design d = DesignOf(c);
    ticks_[i] = new QCheckBox(QString::fromUtf8(d.caption), this);
    ticks_[i]->setObjectName(QStringLiteral("CheckBox") + FieldOf(c));
    // Tab passes over the ticks and goes from edit to edit; a tick takes the focus only by a
    // click.
    ticks_[i]->setFocusPolicy(Qt::ClickFocus);
    from_[i] = MakeEdit(this, QStringLiteral("xEditF") + FieldOf(c), d);
    grid->addWidget(ticks_[i], i, 0);
    grid->addWidget(from_[i], i, 1);
    // Conditions without a range get no second edit, which is why Typed and showEvent test to_[i]
    // before using it.
    if (HasRange(c)) {
      to_[i] = MakeEdit(this, QStringLiteral("xEditT") + FieldOf(c), d);
      grid->addWidget(new QLabel(QStringLiteral("부터"), this), i, 2);
      grid->addWidget(to_[i], i, 3);
      grid->addWidget(new QLabel(QStringLiteral("까지"), this), i, 4);
    }
  }
  // The number condition must have a range, because to_[kNumber] is used here and in eventFilter
  // without a test.
  for (TxEdit* e : {from_[kNumber], to_[kNumber], from_[kClass]}) e->installEventFilter(this);

  auto* help = new QVBoxLayout;
  for (const char* line : {"검색항목에 별(*)표가 있는것은 공백상태에서", "엔터(Enter)를 치면 테이블이 나타납니다.",
                           "검색항목에 퍼센트(%)표시가 있는것은 문자열", "의 일부분만 입력하여도 검색이 가능합니다."})
    help->addWidget(new QLabel(QString::fromUtf8(line), this));

  auto* ok = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOK"));
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("BitBtnCancel"));
  // QDialog would otherwise let Enter press one of these buttons, while Enter in the empty class
  // field has to open the table of classes.
  for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
  auto* buttons = xConfirmCancelRow(this, ok, cancel);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(help);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  WindowStateKeeper::Install(this, QStringLiteral("SLCorpScope"), 220, 300);
}

Conditions TFormCorpScope::Typed() const {
  Conditions c;
  for (int i = 0; i < kCount; ++i) {
    c.ticked[i] = ticks_[i]->isChecked();
    c.from[i] = from_[i]->text();
    if (to_[i]) c.to[i] = to_[i]->text();
  }
  return c;
}

void TFormCorpScope::showEvent(QShowEvent* event) {
  const Conditions c = Load();
  for (int i = 0; i < kCount; ++i) {
    ticks_[i]->setChecked(c.ticked[i]);
    from_[i]->setText(c.from[i]);
    if (to_[i]) to_[i]->setText(c.to[i]);
  }
  ModalDialog::showEvent(event);
  from_[kNumber]->setFocus(Qt::OtherFocusReason);
}

void TFormCorpScope::done(int result) {
  // This runs for every result, so the conditions are saved and Expression is set after a cancel
  // too; the caller has to look at the result. Saving and filtering use the same Stored form.
  const Conditions stored = Stored(Typed());
  Save(stored);
  // The qualifier is needed because the member Expression hides the function of that name.
  Expression = CorpScope::Expression(stored);
  ModalDialog::done(result);
}

bool TFormCorpScope::eventFilter(QObject* watched, QEvent* event) {
  // Entering the first number strips the blanks of both edits, so "        12" can be edited as
  // "12"; leaving either edit passes both through PaddedNumber again.
  TxEdit* number[] = {from_[kNumber], to_[kNumber]};
  if (watched == number[0] && event->type() == QEvent::FocusIn)
    for (TxEdit* e : number) e->setText(e->text().trimmed());
  if ((watched == number[0] || watched == number[1]) && event->type() == QEvent::FocusOut)
    for (TxEdit* e : number) e->setText(PaddedNumber(e->text()));
  if (watched == from_[kClass] && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only an empty class field opens the table. The key press is not swallowed here but handed on
    // to the base class afterwards.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && xIsEmpty(from_[kClass]->text())) {
      TxTable table;
      if (table.Execute(QStringLiteral("SLM04"), this)) from_[kClass]->setText(table.Value);
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
