// The serial-number register's spreadsheet import: drives the common import
// window over the open SLMODEL.DBF with a row handler of its own.
//
// Sheet columns, the order of the all-companies export: first serial, last
// serial, ship date, model, standard, importer, map serial, dealer
// code, dealer name. A shipment is identified by its first serial over its
// whole width. Modes: "skip" leaves rows whose serial exists ("D"), "over"
// overwrites that shipment, "init" empties the table first and then counts
// a repeated serial as a duplicate. A row without a first serial is blank
// ("E"). User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "library/sheet/SheetImport.h"

class Dataset;
class QWidget;
class TFormExcel2DBF;

class TSLModelimport {
 public:
  Dataset* Table = nullptr;

  // Shows the import window over `parent`; the table keeps its order.
  void Execute(QWidget* parent);
  static void ImportRow(void* importer, const QString& mode, const QStringList& cells, RowAnswer& answer);

  // Tests prepare the window before it is shown (file and mode choosers).
  std::function<void(TFormExcel2DBF&)> OnPrepare;

  // The cells of the row being imported.
  QStringList Cells;
};
