#include "library/data/TableFit.h"

namespace {

QString TypeWord(char type) {
  switch (type) {
    case 'N': return QStringLiteral("숫자");
    case 'M': return QStringLiteral("메모");
    case 'D': return QStringLiteral("날짜");
    case 'L': return QStringLiteral("논리");
    default: return QStringLiteral("문자");
  }
}

bool Holds(const dbf::FieldDesc& found, const dbf::FieldDesc& wanted) {
  if (found.type != wanted.type) return false;
  if (wanted.type == 'C') return found.length >= wanted.length;
  if (wanted.type == 'N')
    return found.decimals >= wanted.decimals && found.length - found.decimals >= wanted.length - wanted.decimals;
  return true;
}

}  // namespace

std::optional<FieldShortfall> xFieldShortfall(const dbf::RecordLayout& structure, const TableLayout& layout) {
  for (const dbf::FieldDesc& wanted : layout.fields) {
    const int at = structure.Find(wanted.name);
    if (at >= 0 && Holds(structure.fields[static_cast<size_t>(at)], wanted)) continue;
    FieldShortfall s;
    s.field = QString::fromLatin1(wanted.name.c_str());
    s.wanted = wanted;
    s.missing = at < 0;
    if (at >= 0) s.found = structure.fields[static_cast<size_t>(at)];
    return s;
  }
  return std::nullopt;
}

QString xShortfallMessage(const QString& fileName, const FieldShortfall& s) {
  const QString file = fileName.toUpper();
  const QString fix = QStringLiteral("자료를 저장할 수 없으니 시스템점검을 실행하여 파일 구조를 고쳐 주십시오.");
  if (s.missing) return QStringLiteral("%1 파일에 %2 항목이 없어 %3").arg(file, s.field, fix);
  if (s.found.type != s.wanted.type)
    return QStringLiteral("%1 파일의 %2 항목이 %3 항목이 아니어서 %4").arg(file, s.field, TypeWord(s.wanted.type), fix);
  if (s.wanted.type == 'N' && s.found.decimals < s.wanted.decimals)
    return QStringLiteral("%1 파일의 %2 항목이 소수 %3자리로 %4자리보다 적어 %5")
        .arg(file, s.field)
        .arg(s.found.decimals)
        .arg(s.wanted.decimals)
        .arg(fix);
  return QStringLiteral("%1 파일의 %2 항목이 %3자리로 %4자리보다 좁아 %5")
      .arg(file, s.field)
      .arg(s.found.length)
      .arg(s.wanted.length)
      .arg(fix);
}

DbResult xCheckStructure(const dbf::RecordLayout& structure, const TableLayout& layout, const QString& fileName) {
  const std::optional<FieldShortfall> s = xFieldShortfall(structure, layout);
  if (!s) return DbResult::Ok();
  return DbResult::Fail(xShortfallMessage(fileName, *s), QStringLiteral("structure"), dbf::Status::Code::kInvalidArgument);
}
