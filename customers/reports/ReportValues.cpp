/*
 * Turns the current record of a dataset into lists of placeholder, value and caption, and merges
 * such a list into a template line. Stored and Amount read one field each; Raw and Masked wrap
 * them into triples, and the set builders string those together in column order. Nothing is kept
 * between calls, so the dataset must already stand on the wanted record when a builder runs. Fill
 * comes last and works on any of the lists.
 */
#include "customers/reports/ReportValues.h"

#include <algorithm>

#include "library/data/Dataset.h"
#include "library/dates/Dates.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "platform/Clock.h"

namespace ReportValues {

namespace {

// The mask is chosen per report, not per field: the points in ANS21 go through k9M in VisitTriples
// but through k99M in CardVisitTriples. Changing one of these constants therefore shifts columns
// in several templates at once.
const QString k9M = QStringLiteral("9,999,999");
const QString k99M = QStringLiteral("99,999,999");
const QString k999M = QStringLiteral("999,999,999");

// The prescription parts in field order: spectacles, then contact lenses.
struct Prescription {
  const char* placeholder;  // without the eye
  const char* field;        // without the eye
  const char* caption;      // without the eye
};
// Each row yields two triples, right eye first. The first row gives ".SP_R" from field
// "ANS_A_SP_R" with the caption SPH"R, then the same for L, so the 11 rows make 22 triples.
constexpr Prescription kPrescriptions[] = {
    {".SP_", "ANS_A_SP_", "SPH"},    {".CY_", "ANS_A_CY_", "CYL"},    {".AX_", "ANS_A_AX_", "AXIS"},
    {".PR_", "ANS_A_PR_", "PRSM"},   {".BA_", "ANS_A_BA_", "BASE"},   {".AD_", "ANS_A_AD_", "ADD"},
    {".PD_", "ANS_A_PD_", "P.D"},    {".CSP_", "ANS_C_SP_", "CSPH"},  {".CCY_", "ANS_C_CY_", "CCYL"},
    {".CAX_", "ANS_C_AX_", "CAXIS"}, {".CBA_", "ANS_C_BA_", "CBASE"},
};

// Captions hold Korean text and are decoded as UTF-8; placeholders and field names are plain
// ASCII, for which Latin-1 is enough.
PrintTriple Raw(const Dataset* table, const char* placeholder, const char* field, const char* caption = "") {
  return {QLatin1String(placeholder), Stored(table, QLatin1String(field)), QString::fromUtf8(caption)};
}

// Same as Raw, but the value goes through Amount and so must come from a field that can be read as
// an integer.
PrintTriple Masked(const Dataset* table, const char* placeholder, const char* field, const QString& mask,
                   const char* caption = "") {
  return {QLatin1String(placeholder), Amount(table, QLatin1String(field), mask), QString::fromUtf8(caption)};
}

}  // namespace

QString Stored(const Dataset* table, const QString& field) {
  // A null, closed or exhausted table gives empty text instead of an error. The builders rely on
  // this: called with nullptr they still return their full list, so the placeholders are replaced
  // by nothing rather than left standing in the print.
  if (!table || !table->isOpen() || table->eof()) return QString();
  return table->raw(field);
}

QString Amount(const Dataset* table, const QString& field, const QString& mask) {
  // Without a record the result is empty text, not a masked 0, so a missing customer can be told
  // from one whose amount is zero.
  if (!table || !table->isOpen() || table->eof()) return QString();
  return xFormatMask(QString::number(table->integer(field)), mask);
}

QString Today() { return xDateToStr(Clock::Today()); }

QString Counter(int number, int width) { return xIntToStrPad(number, width); }

QString Fill(const QString& line, const PrintTriples& triples) {
  // Longer placeholders first: a placeholder can only hold a shorter one.
  PrintTriples ordered = triples;
  // Sorting is done on a copy, so the caller's list keeps its column order and can be reused for
  // the next template line. The stable sort leaves placeholders of equal length in the order they
  // were listed.
  std::stable_sort(ordered.begin(), ordered.end(), [](const PrintTriple& a, const PrintTriple& b) {
    return a.Placeholder.size() > b.Placeholder.size();
  });
  return xFillForm(line, ordered);
}

// Builds each name by adding the eye letter to the three stems of a row. A null visit gives all 22
// triples with empty values.
PrintTriples PrescriptionTriples(const Dataset* visit) {
  PrintTriples triples;
  for (const Prescription& p : kPrescriptions) {
    for (const char* eye : {"R", "L"}) {
      const QString e = QLatin1String(eye);
      triples.append({QLatin1String(p.placeholder) + e, Stored(visit, QLatin1String(p.field) + e),
                      QLatin1String(p.caption) + QLatin1Char('"') + e});
    }
  }
  return triples;
}

// Lists 15 visit fields and then the 22 prescription values, 37 triples in all. The captions
// matter to reports that offer spreadsheet columns, and the order here is the order of those
// columns.
PrintTriples VisitTriples(const Dataset* visit) {
  PrintTriples triples{
      Raw(visit, ".ANS01", "ANS01", "고객번호"),
      Raw(visit, ".ANS02", "ANS02", "접수일자"),
      Raw(visit, ".ANS03", "ANS03", "찾는날짜"),
      Raw(visit, ".ANS04", "ANS04", "찾은날짜"),
      Raw(visit, ".ANS11", "ANS11", "제품명"),
      Masked(visit, ".ANS12", "ANS12", k9M, "합계"),
      Masked(visit, ".ANS13", "ANS13", k9M, "할인"),
      Masked(visit, ".ANS14", "ANS14", k9M, "선금"),
      Masked(visit, ".ANS15", "ANS15", k9M, "잔금"),
      Raw(visit, ".ANS16", "ANS16", "결제방법"),
      Raw(visit, ".ANS17", "ANS17", "완납"),
      Masked(visit, ".ANS21", "ANS21", k9M, "적립포인트"),
      Masked(visit, ".ANS22", "ANS22", k9M, "공제포인트"),
      Raw(visit, ".ANS23", "ANS23", "담당안경사"),
      Raw(visit, ".ANS24", "ANS24", "기타사항"),
  };
  triples += PrescriptionTriples(visit);
  return triples;
}

// Leaves the captions empty by relying on the default argument of Raw and Masked.
PrintTriples CardVisitTriples(const Dataset* visit) {
  PrintTriples triples{
      Raw(visit, ".ANS02", "ANS02"),         Raw(visit, ".ANS03", "ANS03"),
      Raw(visit, ".ANS04", "ANS04"),         Raw(visit, ".ANS11", "ANS11"),
      Masked(visit, ".ANS12", "ANS12", k9M), Masked(visit, ".ANS13", "ANS13", k9M),
      Masked(visit, ".ANS14", "ANS14", k9M), Masked(visit, ".ANS15", "ANS15", k9M),
      Raw(visit, ".ANS16", "ANS16"),         Masked(visit, ".ANS21", "ANS21", k99M),
      Masked(visit, ".ANS22", "ANS22", k99M), Raw(visit, ".ANS23", "ANS23"),
      Raw(visit, ".ANS24", "ANS24"),
  };
  triples += PrescriptionTriples(visit);
  return triples;
}

// The ANM fields are listed one by one because some need a mask; the SLM fields are all taken as
// stored, so a loop is enough.
PrintTriples ReceiptCustomerTriples(const Dataset* customer) {
  PrintTriples triples{
      Raw(customer, ".ANM01", "ANM01"),
      Raw(customer, ".ANM02", "ANM02"),
      Masked(customer, ".ANM03", "ANM03", k99M),
      Masked(customer, ".ANM04", "ANM04", k99M),
      Masked(customer, ".ANM05", "ANM05", QStringLiteral("99,999")),
      Masked(customer, ".ANM06", "ANM06", k99M),
      Masked(customer, ".ANM07", "ANM07", k99M),
      Raw(customer, ".ANM08", "ANM08"),
  };
  // The placeholder is the field name with a dot in front, "SLM01" giving ".SLM01". A new field in
  // this list thus needs no other change here, but its placeholder name is fixed by the field
  // name.
  for (const char* f : {"SLM01", "SLM03", "SLM04", "SLM05", "SLM07", "SLM12", "SLM13", "SLM18", "SLM27", "SLM28",
                        "SLM31", "SLM32", "SLM33"}) {
    const QString field = QLatin1String(f);
    triples.append({QLatin1Char('.') + field, Stored(customer, field), QString()});
  }
  return triples;
}

// Makes 20 triples, or 22 with results. Placeholder and field names differ in the first two:
// ".A01" is fed from ANM01 and ".A02" from ANM02. SLM05 is the one stored field that is trimmed,
// so it does not keep its column width in the template.
PrintTriples CustomerListTriples(const Dataset* customer, bool withResults) {
  PrintTriples triples{
      Raw(customer, ".A01", "ANM01", "생년월일"),
      Raw(customer, ".A02", "ANM02", "양음"),
      Masked(customer, ".ANM03", "ANM03", k999M, "누적포인트"),
      Masked(customer, ".ANM04", "ANM04", k999M, "잔여포인트"),
      Masked(customer, ".ANM05", "ANM05", k99M, "판매횟수"),
      Masked(customer, ".ANM06", "ANM06", k999M, "총판매액"),
      Masked(customer, ".ANM07", "ANM07", k999M, "미수금액"),
      Raw(customer, ".ANM08", "ANM08", "최근거래일"),
      Raw(customer, ".SLM01", "SLM01", "고객성명"),
      Raw(customer, ".SLM04", "SLM04", "고객분류"),
      Raw(customer, ".SLM02", "SLM02", "소개처"),
      Raw(customer, ".SLM03", "SLM03", "고객성별"),
      {QStringLiteral(".SLM05"), Stored(customer, QStringLiteral("SLM05")).trimmed(), QStringLiteral("고객번호")},
      Raw(customer, ".SLM07", "SLM07", "등록일자"),
      Raw(customer, ".SLM12", "SLM12", "휴대폰"),
      Raw(customer, ".SLM18", "SLM18", "E-MAIL"),
      Raw(customer, ".SLM27", "SLM27", "전화번호"),
      Raw(customer, ".SLM31", "SLM31", "우편번호"),
      Raw(customer, ".SLM32", "SLM32", "주소(시,구,동)"),
      Raw(customer, ".SLM33", "SLM33", "주소(번지,호)"),
  };
  // Added at the end, so the 20 columns before them hold the same positions with or without
  // results.
  if (withResults) {
    triples.append(Masked(customer, ".ANM14", "ANM14", k99M, "실적횟수"));
    triples.append(Masked(customer, ".ANM15", "ANM15", k999M, "실적금액"));
  }
  return triples;
}

PrintTriples CardCustomerTriples(const Dataset& customer) {
  const Dataset* c = &customer;
  // Trimming drops blanks at the edges of the masked text, so a number takes up just its own width
  // on the card and whatever follows it in the template line moves accordingly.
  auto trimmed = [c](const char* placeholder, const char* field, const QString& mask) {
    return PrintTriple{QLatin1String(placeholder), Amount(c, QLatin1String(field), mask).trimmed(), QString()};
  };
  PrintTriples triples{
      Raw(c, ".ANM01", "ANM01"),
      Raw(c, ".ANM02", "ANM02"),
      trimmed(".ANM03", "ANM03", k999M),
      trimmed(".ANM04", "ANM04", k999M),
      trimmed(".ANM05", "ANM05", QStringLiteral("9999")),
      trimmed(".ANM06", "ANM06", k999M),
      trimmed(".ANM07", "ANM07", k999M),
      Raw(c, ".ANM08", "ANM08"),
      Raw(c, ".SLM01", "SLM01"),
      Raw(c, ".SLM03", "SLM03"),
      Raw(c, ".SLM04", "SLM04"),
      {QStringLiteral(".SLM05"), Stored(c, QStringLiteral("SLM05")).trimmed(), QString()},
  };
  for (const char* f : {"SLM07", "SLM12", "SLM13", "SLM18", "SLM27", "SLM28", "SLM31", "SLM32", "SLM33"}) {
    const QString field = QLatin1String(f);
    triples.append({QLatin1Char('.') + field, Stored(c, field), QString()});
  }
  return triples;
}

}  // namespace ReportValues
