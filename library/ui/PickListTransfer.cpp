#include "library/ui/PickListTransfer.h"

#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/PickListSheet.h"

namespace {

PickListTransfer SpreadsheetForms() {
  PickListTransfer t;
  t.exportList = [](QWidget* parent, dbf::Table* table, const QString& column, const QString& second) {
    DbfSheetTable sheet(table);
    PickListSheet::ShowExport(parent, &sheet, column, second);
  };
  t.importList = [](QWidget* parent, dbf::Table* table, const QString& column, const QString& second) {
    const std::unique_ptr<PickListStore> store = MakeDbfPickListStore(table);
    return PickListSheet::ShowImport(parent, store.get(), column, second);
  };
  return t;
}

PickListTransfer& Current() {
  static PickListTransfer current = SpreadsheetForms();
  return current;
}

}  // namespace

PickListTransfer& xPickListTransfer() { return Current(); }
void xResetPickListTransfer() { Current() = SpreadsheetForms(); }
