/*
 * Configures the shared issue-history window for the tax documents. TaxShape hands the base class
 * the sort order, the callbacks that open the table and build the grid model, and the sheet
 * columns, while ShowHistory turns the two public fields into a selection, so the caller must set
 * both first.
 */
#include "etax/tax/TFormSLTaxPri.h"

#include "library/data/Openers.h"
#include "library/text/TextFill.h"
#include "shell/dialogs/TFormFontChange.h"

TFormSLTaxPri* FormSLTaxPri = nullptr;

namespace {

// The 13 exported columns; the grid shows the management key as well.
const char* const kSheet[][2] = {
    {"SLTAX01", "문서번호"}, {"SLTAX02", "발행일자"}, {"SLTAX29", "발행상태"}, {"SLTAX13", "공급가"},
    {"SLTAX14", "부가세"},   {"SLTAX15", "합계금액"}, {"SLTAX05", "업체상호"}, {"SLTAX06", "대표자명"},
    {"SLTAX07", "주소1"},    {"SLTAX08", "주소2"},    {"SLTAX24", "담당자명"}, {"SLTAX25", "휴대폰"},
    {"SLTAX26", "이메일"}};

QList<ListColumn> Columns() {
  QList<ListColumn> out;
  for (const auto& [field, title] : kSheet) {
    const QString f = QLatin1String(field);
    const bool amount = f == QLatin1String("SLTAX13") || f == QLatin1String("SLTAX14") || f == QLatin1String("SLTAX15");
    if (amount)
      out.append({f, QString::fromUtf8(title), 90, QLatin1Char('R'), QStringLiteral("###,###,##0")});
    else
      out.append({f, QString::fromUtf8(title), 90});
  }
  // Appended after the loop, not listed in kSheet, because the export list in TaxShape is filled
  // from kSheet too.
  out.append({QStringLiteral("SLTAX28"), QStringLiteral("관리번호"), 120});
  return out;
}

IssueHistoryWindow::Shape TaxShape() {
  IssueHistoryWindow::Shape s;
  s.objectName = QStringLiteral("FormSLTaxPri");
  s.key = QStringLiteral("SLTaxPri2");
  s.order = QStringLiteral("SLTAX02");
  s.open = [](const QString& folder, Dataset& table) { return OpenSLTAXTable(folder, table, false, false); };
  s.model = [](Dataset& table, QObject* parent) { return new ListGridModel(table, Columns(), parent); };
  s.changeFont = [](QWidget* owner, QTableView* grid) { TFormFontChange::ChangeGridFont(owner, grid); };
  for (const auto& [field, caption] : kSheet) s.sheet.append({QLatin1String(field), QString::fromUtf8(caption)});
  return s;
}

}  // namespace

TFormSLTaxPri::TFormSLTaxPri(QWidget* parent) : IssueHistoryWindow(TaxShape(), parent) {}

// BizNo goes in as stored and is padded to 12 characters: "123-45-67890" already has 12 and stays
// as it is, while "211-83" gains six blanks.
void TFormSLTaxPri::ShowHistory() {
  // The number over the field's whole width: a blank number selects the
  // blank ones only, and "211-83" not the numbers beginning with it.
  Select(CompanyName, QStringLiteral("(SLTAX04=%1)").arg(xQuote(xPadRight(BizNo, 12))));
}
