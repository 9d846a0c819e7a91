// Spreadsheet export and import of a pick list, as the list editor's buttons
// "엑셀저장하기" and "엑셀붙여넣기" run them. By default they show the
// spreadsheet forms (PickListSheet); tests and other programs may put their
// own functions in place. User-interface thread only.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace dbf {
class Table;
}

struct PickListTransfer {
  // Exports `column` (and `secondColumn` of a two-column list) of the open table.
  std::function<void(QWidget* parent, dbf::Table* table, const QString& column, const QString& secondColumn)>
      exportList;
  // Asks for a sheet and writes it over the list; true when rows were written.
  std::function<bool(QWidget* parent, dbf::Table* table, const QString& column, const QString& secondColumn)>
      importList;
};

// The functions in use; assign to replace them, Reset to go back.
PickListTransfer& xPickListTransfer();
void xResetPickListTransfer();
