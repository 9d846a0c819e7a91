/*
 * Describes the rows of the multiple selection dialog and turns what was typed into the filter
 * Expression that the register marks by. Conditions are loaded at each showing and saved again in
 * done().
 */
#include "companies/register/TFormCorpScope.h"

#include "library/ui/WindowStateKeeper.h"

using namespace CorpScope;

namespace {

std::vector<ScopeDialog::Row> Rows() {
  const QString date = QStringLiteral("####.##.##");
  struct Design {
    Condition condition;
    const char* caption;
    int maxLength;
  };
  const Design designs[] = {{kNumber, "관리번호", 10},  {kName, "업체명%", 30},         {kClass, "고객분류*", 10},
                            {kCode, "구분코드", 24},    {kDate, "구분일자", 0},          {kAddress, "사업부주소%", 34},
                            {kHeadAddress, "본사주소%", 22}};
  // Rows are placed by condition, so the order of designs is free, but each condition below kCount
  // needs an entry or its row stays blank.
  std::vector<ScopeDialog::Row> rows(kCount);
  for (const Design& d : designs)
    rows[d.condition] = {QString::fromUtf8(d.caption), FieldOf(d.condition), d.condition == kDate ? date : QString(),
                         d.maxLength, HasRange(d.condition)};
  return rows;
}

}  // namespace

TFormCorpScope::TFormCorpScope(QWidget* parent)
    : ScopeDialog(parent, QStringLiteral("FormCorpScope"), Rows(),
                  {QStringLiteral("검색항목에 별(*)표가 있는것은 공백상태에서"), QStringLiteral("엔터(Enter)를 치면 테이블이 나타납니다."),
                   QStringLiteral("검색항목에 퍼센트(%)표시가 있는것은 문자열"), QStringLiteral("의 일부분만 입력하여도 검색이 가능합니다.")},
                  260, kNumber, kClass) {
  WindowStateKeeper::Install(this, QStringLiteral("SLCorpScope"), 220, 300);
}

Conditions TFormCorpScope::Typed() const { return TypedAs<Conditions>(); }

void TFormCorpScope::showEvent(QShowEvent* event) {
  Show(Load());
  ScopeDialog::showEvent(event);
}

void TFormCorpScope::done(int result) {
  const Conditions stored = Stored(Typed());
  // Expression is built from the same value that is saved, and before the base class closes the
  // dialog, so the caller can read it right after. The result is not tested: cancelled input is
  // saved too.
  Save(stored);
  Expression = CorpScope::Expression(stored);
  ScopeDialog::done(result);
}
