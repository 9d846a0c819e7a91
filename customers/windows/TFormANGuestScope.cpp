#include "customers/windows/TFormANGuestScope.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "customers/windows/ListServices.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"

using namespace GuestScope;

namespace {

struct EditForm {
  QString format;  // TextFormat
  int maxLength;   // plain edits
};

EditForm FormOf(Criterion c) {
  switch (c) {
    case kNumber: return {QString(), 10};
    case kRegDate:
    case kLastVisit: return {QStringLiteral("####.##.##"), 0};
    case kName: return {QString(), 26};
    case kSex: return {QString(), 4};
    case kClass: return {QString(), 10};
    case kZip: return {QStringLiteral("999-999"), 0};
    case kAddress: return {QString(), 30};
    case kVisitCount: return {QStringLiteral("9,999"), 0};
    case kSales: return {QStringLiteral("999,999,999"), 0};
    case kBirthday: return {QStringLiteral("##.##"), 0};
    case kAge: return {QStringLiteral("999"), 0};
    default: return {QString(), 0};
  }
}

TxEdit* MakeEdit(QWidget* parent, const QString& name, const EditForm& form) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  if (!form.format.isEmpty()) e->setTextFormat(form.format);
  if (form.maxLength > 0) e->setMaxLength(form.maxLength);
  e->setKeyEnter(true);
  e->setKeyArrow(true);
  e->setFixedWidth(form.maxLength > 12 ? 240 : 130);
  return e;
}

}  // namespace

TFormANGuestScope::TFormANGuestScope(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANGuestScope"));
  setWindowTitle(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"));
  setFont(UiFonts::Fixed(10));

  auto* grid = new QGridLayout;
  for (int i = 0; i < kCount; ++i) {
    const auto c = Criterion(i);
    ticks_[i] = new QCheckBox(CaptionOf(c), this);
    ticks_[i]->setObjectName(QStringLiteral("CheckBox") + FieldOf(c));
    ticks_[i]->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
    from_[i] = MakeEdit(this, QStringLiteral("xEditF") + FieldOf(c), FormOf(c));
    grid->addWidget(ticks_[i], i, 0);
    grid->addWidget(from_[i], i, 1);
    if (HasRange(c)) {
      to_[i] = MakeEdit(this, QStringLiteral("xEditT") + FieldOf(c), FormOf(c));
      grid->addWidget(new QLabel(QStringLiteral("부터"), this), i, 2);
      grid->addWidget(to_[i], i, 3);
      grid->addWidget(new QLabel(QStringLiteral("까지"), this), i, 4);
    }
  }
  for (TxEdit* e : {from_[kNumber], to_[kNumber], from_[kSex], from_[kClass]}) e->installEventFilter(this);

  auto* help = new QVBoxLayout;
  for (const char* line : {"검색항목에 별(*)표가 있는것은 공백상태에서", "엔터(Enter)를 치면 테이블이 나타납니다.",
                           "검색항목에 퍼센트(%)표시가 있는것은 문자열", "의 일부분만 입력하여도 검색이 가능합니다.",
                           "판매횟수,총판매금액에서 '까지'를 생략하면 최대값으로 처리됩니다."})
    help->addWidget(new QLabel(QString::fromUtf8(line), this));

  auto* ok = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok->setObjectName(QStringLiteral("BitBtnOK"));
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
  auto* buttons = xConfirmCancelRow(this, ok, cancel);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(help);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  WindowStateKeeper::Install(this, QStringLiteral("ANGuestScope"), 150, 370);
}

void TFormANGuestScope::Show(const Criteria& c) {
  for (int i = 0; i < kCount; ++i) {
    ticks_[i]->setChecked(c.ticked[i]);
    from_[i]->setText(c.from[i]);
    if (to_[i]) to_[i]->setText(c.to[i]);
  }
}

Criteria TFormANGuestScope::Typed() const {
  Criteria c;
  for (int i = 0; i < kCount; ++i) {
    c.ticked[i] = ticks_[i]->isChecked();
    c.from[i] = from_[i]->text();
    if (to_[i]) c.to[i] = to_[i]->text();
  }
  return c;
}

void TFormANGuestScope::showEvent(QShowEvent* event) {
  Show(Load());
  ModalDialog::showEvent(event);
  from_[kNumber]->setFocus(Qt::OtherFocusReason);
}

void TFormANGuestScope::done(int result) {
  const Criteria stored = Stored(Typed());
  Save(stored);
  Filter = GuestScope::Filter(stored, Clock::Today().year());
  ModalDialog::done(result);
}

bool TFormANGuestScope::KeyInSex(QKeyEvent* key) {
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Escape:
    case Qt::Key_F12:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
      return false;
    default:
      break;
  }
  QString choice;
  if (ListServices::PickSex(this, &choice)) from_[kSex]->setText(choice);
  return true;
}

bool TFormANGuestScope::KeyInClass(QKeyEvent* key) {
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !xIsEmpty(from_[kClass]->text())) return false;
  TxTable table;
  if (table.Execute(QStringLiteral("SLM04"), this)) from_[kClass]->setText(table.Value);
  return true;
}

bool TFormANGuestScope::eventFilter(QObject* watched, QEvent* event) {
  TxEdit* number[] = {from_[kNumber], to_[kNumber]};
  if (watched == number[0] || watched == number[1]) {
    // Typed trimmed, kept right-aligned.
    if (event->type() == QEvent::FocusIn)
      for (TxEdit* e : number) e->setText(e->text().trimmed());
    if (event->type() == QEvent::FocusOut)
      for (TxEdit* e : number) e->setText(PaddedNumber(e->text()));
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == from_[kSex] && KeyInSex(key)) return true;
    // After the pick list, chosen from or not, Enter goes on to the next input.
    if (watched == from_[kClass]) KeyInClass(key);
  }
  return ModalDialog::eventFilter(watched, event);
}
