/*
 * Configures the shared quick-search dialog for the tax documents and copies the chosen record out
 * of it. The shape supplies the table opener, a grid over all columns and TaxList::Seek as the
 * search, and TakeChosen moves the record's values into public fields that the caller reads after
 * the dialog.
 */
#include "etax/tax/TFormSLTaxSeek.h"

#include "etax/tax/logic/TaxList.h"
#include "library/data/Openers.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {

// Every column of SLTAX.DBF, the number first under its own caption.
QList<ListColumn> AllColumns() {
  QList<ListColumn> out;
  out.append({QStringLiteral("SLTAX01"), QStringLiteral("문서번호"), 90});
  const int numbers[] = {13, 14, 15, 16, 17, 18};
  for (int i = 2; i <= 34; ++i) {
    // Pads the number to two digits, so 2 gives SLTAX02 and 34 gives SLTAX34.
    const QString f = QStringLiteral("SLTAX%1").arg(i, 2, 10, QLatin1Char('0'));
    bool amount = false;
    // Columns 13 to 18 get right alignment and the grouped number format.
    for (int n : numbers) amount = amount || n == i;
    if (amount)
      out.append({f, f, 90, QLatin1Char('R'), QStringLiteral("###,###,##0")});
    else
      out.append({f, f, 90});
  }
  return out;
}

QuickSeekDialog::Shape TaxShape() {
  QuickSeekDialog::Shape s;
  s.objectName = QStringLiteral("FormSLTaxSeek");
  s.key = QStringLiteral("SLTaxSeek4");
  s.order = QStringLiteral("SLTAX01");
  s.item1 = QStringLiteral("1.영수증번호+사업자번호+업체상호+/업체번호");
  s.open = [](const QString& folder, Dataset& table) { return OpenSLTAXTable(folder, table, false, false); };
  s.model = [](Dataset& table, QObject* parent) { return new ListGridModel(table, AllColumns(), parent); };
  s.changeFont = [](QWidget* owner, QTableView* grid) { TFormFontChange::ChangeGridFont(owner, grid); };
  s.seek = &TaxList::Seek;
  return s;
}

}  // namespace

TFormSLTaxSeek::TFormSLTaxSeek(QWidget* parent) : QuickSeekDialog(TaxShape(), parent) {}

// Reads the table's current record, so it must run while the chosen one is still current.
void TFormSLTaxSeek::TakeChosen(Dataset& tax) {
  ChosenRecNo = tax.recNo();
  SLTAX03 = tax.raw(QStringLiteral("SLTAX03"));
  SLTAX04 = tax.raw(QStringLiteral("SLTAX04"));
  SLTAX22 = tax.raw(QStringLiteral("SLTAX22"));
  SLTAX34 = tax.raw(QStringLiteral("SLTAX34"));
  // Pairs each result field with its column; another trimmed field needs only a new pair here.
  const std::pair<QString*, const char*> trimmed[] = {
      {&SLTAX05, "SLTAX05"}, {&SLTAX06, "SLTAX06"}, {&SLTAX07, "SLTAX07"}, {&SLTAX08, "SLTAX08"},
      {&SLTAX09, "SLTAX09"}, {&SLTAX10, "SLTAX10"}, {&SLTAX19, "SLTAX19"}, {&SLTAX20, "SLTAX20"},
      {&SLTAX24, "SLTAX24"}, {&SLTAX25, "SLTAX25"}, {&SLTAX26, "SLTAX26"}};
  for (const auto& [out, field] : trimmed) *out = tax.text(QLatin1String(field)).trimmed();
}
