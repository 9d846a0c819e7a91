#include "library/data/SupplierSamples.h"

#include <utility>
#include <vector>

namespace {

// The supplier's texts with the samples its settings start with.
const std::vector<std::pair<QString TSGSet::*, QString>>& SupplierSamples() {
  static const std::vector<std::pair<QString TSGSet::*, QString>> samples = {
      {&TSGSet::frNo, QStringLiteral("000-00-00000")},    {&TSGSet::frNoJong, QStringLiteral("000-00-00000")},
      {&TSGSet::frComp, QStringLiteral("업체명")},        {&TSGSet::frName, QStringLiteral("대표자명")},
      {&TSGSet::frAddr1, QStringLiteral("주소(행정구역)")}, {&TSGSet::frAddr2, QStringLiteral("주소(상세주소)")},
      {&TSGSet::frUp, QStringLiteral("업태")},            {&TSGSet::frJong, QStringLiteral("종목")},
      {&TSGSet::frTel1, QStringLiteral("전화번호1")},     {&TSGSet::frContact, QStringLiteral("담당자명")},
      {&TSGSet::frMobile, QStringLiteral("휴대폰")},      {&TSGSet::frEmail, QStringLiteral("이메일주소")},
  };
  return samples;
}

bool IsSample(const QString& value, const QString& sample) { return value.trimmed() == sample; }

}  // namespace

bool xSupplierUnset(const TSGSet& set) {
  const QString name = set.frComp.trimmed();
  const QString number = set.frNo.trimmed();
  return name.isEmpty() || name == QStringLiteral("업체명") || number.isEmpty() ||
         number == QStringLiteral("000-00-00000") || number == QStringLiteral("-  -");
}

TSGSet xWithoutSupplierSamples(const TSGSet& set) {
  TSGSet out = set;
  for (const auto& [member, sample] : SupplierSamples())
    if (IsSample(out.*member, sample)) (out.*member).clear();
  return out;
}

QString xSupplierSampleQuestion() {
  return QStringLiteral(
      "공급자(우리 가게)의 상호와 사업자등록번호가 아직 설정되지 않았습니다.\r"
      "설정의 견본(\"업체명\", \"000-00-00000\")은 인쇄하지 않고 빈칸으로 둡니다.\r\r"
      "지금 공급자 정보를 설정하시겠습니까 ?\r"
      "( [아니오]를 누르면 공급자 칸을 비워둔 채로 인쇄합니다 )");
}
