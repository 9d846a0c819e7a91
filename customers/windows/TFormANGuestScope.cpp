#include "customers/windows/TFormANGuestScope.h"

#include <QKeyEvent>

#include "customers/windows/ListServices.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"

using namespace GuestScope;

namespace {

std::vector<ScopeDialog::Row> Rows() {
  std::vector<ScopeDialog::Row> rows;
  for (int i = 0; i < kCount; ++i) {
    const auto c = Criterion(i);
    ScopeDialog::Row r{CaptionOf(c), FieldOf(c), QString(), 0, HasRange(c)};
    switch (c) {
      case kNumber: r.maxLength = 10; break;
      case kRegDate:
      case kLastVisit: r.format = QStringLiteral("####.##.##"); break;
      case kName: r.maxLength = 26; break;
      case kSex: r.maxLength = 4; break;
      case kClass: r.maxLength = 10; break;
      case kZip: r.format = QStringLiteral("999-999"); break;
      case kAddress: r.maxLength = 30; break;
      case kVisitCount: r.format = QStringLiteral("9,999"); break;
      case kSales: r.format = QStringLiteral("999,999,999"); break;
      case kBirthday: r.format = QStringLiteral("##.##"); break;
      case kAge: r.format = QStringLiteral("999"); break;
      default: break;
    }
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

TFormANGuestScope::TFormANGuestScope(QWidget* parent)
    : ScopeDialog(parent, QStringLiteral("FormANGuestScope"), Rows(),
                  {QStringLiteral("검색항목에 별(*)표가 있는것은 공백상태에서"), QStringLiteral("엔터(Enter)를 치면 테이블이 나타납니다."),
                   QStringLiteral("검색항목에 퍼센트(%)표시가 있는것은 문자열"), QStringLiteral("의 일부분만 입력하여도 검색이 가능합니다."),
                   QStringLiteral("판매횟수,총판매금액에서 '까지'를 생략하면 최대값으로 처리됩니다.")},
                  240, kNumber, kClass) {
  from_[kSex]->installEventFilter(this);
  WindowStateKeeper::Install(this, QStringLiteral("ANGuestScope"), 150, 370);
}

Criteria TFormANGuestScope::Typed() const { return TypedAs<Criteria>(); }

void TFormANGuestScope::showEvent(QShowEvent* event) {
  Show(Load());
  ScopeDialog::showEvent(event);
}

void TFormANGuestScope::done(int result) {
  const Criteria stored = Stored(Typed());
  Save(stored);
  Filter = GuestScope::Filter(stored, Clock::Today().year());
  ScopeDialog::done(result);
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

bool TFormANGuestScope::eventFilter(QObject* watched, QEvent* event) {
  // Either number limit entered trims both.
  if (watched == to_[kNumber] && event->type() == QEvent::FocusIn) TrimNumbers();
  if (watched == from_[kSex] && event->type() == QEvent::KeyPress && KeyInSex(static_cast<QKeyEvent*>(event)))
    return true;
  return ScopeDialog::eventFilter(watched, event);
}
