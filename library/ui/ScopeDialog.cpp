/*
 * Builds a condition dialog from a table of rows, each with a tick box, an input and, for a range,
 * a second input. The widgets of row i stand at index i of three parallel vectors, through which
 * the accessors and ShowAt work. Two rows are special: the one at number_ holds a pair of numbers
 * that are trimmed for editing and padded on leaving, and the one at class_ offers a pick list.
 * Both behaviours live in eventFilter, installed on those inputs once all rows exist.
 */
#include "library/ui/ScopeDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"

namespace {

TxEdit* MakeEdit(QWidget* parent, const QString& name, const ScopeDialog::Row& row, int wideWidth) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  if (!row.format.isEmpty()) e->setTextFormat(row.format);
  if (row.maxLength > 0) e->setMaxLength(row.maxLength);
  e->setKeyEnter(true);
  e->setKeyArrow(true);
  // A limit of 20 gets the wide width, a limit of 12 or none gets 130.
  e->setFixedWidth(row.maxLength > 12 ? wideWidth : 130);
  return e;
}

}  // namespace

ScopeDialog::ScopeDialog(QWidget* parent, const QString& objectName, const std::vector<Row>& rows,
                         const QStringList& help, int wideWidth, int number, int klass)
    : ModalDialog(parent), number_(number), class_(klass) {
  setObjectName(objectName);
  setWindowTitle(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"));
  setFont(UiFonts::Fixed(10));

  auto* grid = new QGridLayout;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const int line = int(i);
    auto* tick = new QCheckBox(r.caption, this);
    tick->setObjectName(QStringLiteral("CheckBox") + r.field);
    tick->setFocusPolicy(Qt::ClickFocus);
    ticks_.push_back(tick);
    from_.push_back(MakeEdit(this, QStringLiteral("xEditF") + r.field, r, wideWidth));
    // A placeholder for rows without a range, so that index i means the same row in all three
    // vectors.
    to_.push_back(nullptr);
    grid->addWidget(tick, line, 0);
    grid->addWidget(from_[i], line, 1);
    if (r.range) {
      to_[i] = MakeEdit(this, QStringLiteral("xEditT") + r.field, r, wideWidth);
      grid->addWidget(new QLabel(QStringLiteral("부터"), this), line, 2);
      grid->addWidget(to_[i], line, 3);
      grid->addWidget(new QLabel(QStringLiteral("까지"), this), line, 4);
    }
  }
  // The row at `number` must be a range row, because its second input is used here and later
  // without a null check; both indexes must lie within `rows`.
  for (TxEdit* e : {from_[number_], to_[number_], from_[class_]}) e->installEventFilter(this);

  auto* lines = new QVBoxLayout;
  for (const QString& text : help) lines->addWidget(new QLabel(text, this));

  auto* ok = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOK"));
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
  auto* buttons = xConfirmCancelRow(this, ok, cancel);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(lines);
  outer->addLayout(buttons);
  // Ties the dialog to the size its layout asks for, so the user cannot resize it.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
}

bool ScopeDialog::TickedAt(size_t i) const { return ticks_[i]->isChecked(); }
QString ScopeDialog::FromAt(size_t i) const { return from_[i]->text(); }
// Only for range rows, since the others have no second input.
QString ScopeDialog::ToAt(size_t i) const { return to_[i]->text(); }

void ScopeDialog::ShowAt(size_t i, bool ticked, const QString& from, const QString& to) {
  ticks_[i]->setChecked(ticked);
  from_[i]->setText(from);
  // For a row without a range `to` is ignored.
  if (to_[i]) to_[i]->setText(to);
}

void ScopeDialog::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // Giving the input the focus also raises the FocusIn that trims both numbers.
  from_[number_]->setFocus(Qt::OtherFocusReason);
}

void ScopeDialog::TrimNumbers() {
  for (TxEdit* e : {from_[number_], to_[number_]}) e->setText(e->text().trimmed());
}

bool ScopeDialog::eventFilter(QObject* watched, QEvent* event) {
  TxEdit* number[] = {from_[number_], to_[number_]};
  // Entering the first number trims both, and leaving either one pads both on the left to a width
  // of 10. Going from the second back to the first therefore pads them and then trims them again,
  // as the focus-out comes first.
  if (watched == number[0] && event->type() == QEvent::FocusIn) TrimNumbers();
  if ((watched == number[0] || watched == number[1]) && event->type() == QEvent::FocusOut)
    for (TxEdit* e : number) e->setText(xPadLeft(e->text().trimmed(), 10));
  // After the pick list, chosen from or not, Enter goes on to the next input.
  if (watched == from_[class_] && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The list opens only while the input is empty; with text in it Enter just moves on. Leaving
    // the list without a choice keeps the input empty.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && xIsEmpty(from_[class_]->text())) {
      TxTable table;
      if (table.Execute(QStringLiteral("SLM04"), this)) from_[class_]->setText(table.Value);
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
