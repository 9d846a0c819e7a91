/*
 * Supplies the shared quick-search dialog with the cash-receipt table, its columns and its search
 * function, and copies the chosen receipt into the result fields. The base class runs the dialog;
 * CashShape feeds it at construction, and TakeChosen reads the receipt the dataset stands on.
 */
#include "etax/cash/TFormSLECashSeek.h"

#include "etax/cash/CashGrid.h"
#include "etax/cash/logic/CashReceipts.h"
#include "library/data/Openers.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {

QuickSeekDialog::Shape CashShape() {
  QuickSeekDialog::Shape s;
  s.objectName = QStringLiteral("FormSLECashSeek");
  s.key = QStringLiteral("SLECashSeek4");
  s.order = QStringLiteral("SLEC01");
  s.item1 = QStringLiteral("영수증번호+신분확인+승인번호+고객명+/고객번호");
  s.open = [](const QString& folder, Dataset& table) { return OpenSLECASHTable(folder, table, false, false); };
  s.model = [](Dataset& table, QObject* parent) {
    return new CashGridModel(table,
                             xCashColumns({"SLEC18", "SLEC01", "SLEC02", "SLEC14", "SLEC15", "SLEC03", "SLEC04",
                                           "SLEC05", "SLEC06", "SLEC07", "SLEC09", "SLEC10", "SLEC13", "SLEC11",
                                           "SLEC12", "SLEC17"}),
                             parent);
  };
  s.changeFont = [](QWidget* owner, QTableView* grid) { TFormFontChange::ChangeGridFont(owner, grid); };
  s.seek = &CashReceipts::Seek;
  return s;
}

}  // namespace

TFormSLECashSeek::TFormSLECashSeek(QWidget* parent) : QuickSeekDialog(CashShape(), parent) {}

// The values are copied out, so the caller can use them without this dataset. SLEC14 is taken raw
// to keep its padding for later key comparisons, while name and identity are trimmed for reuse as
// plain text.
void TFormSLECashSeek::TakeChosen(Dataset& cash) {
  FoundRecNo = cash.recNo();
  FoundNumber = cash.raw(QStringLiteral("SLEC14"));
  FoundName = cash.text(QStringLiteral("SLEC15")).trimmed();
  FoundUse = cash.text(QStringLiteral("SLEC03"));
  FoundIdentity = cash.text(QStringLiteral("SLEC04")).trimmed();
  FoundKind = cash.text(QStringLiteral("SLEC16"));
}
