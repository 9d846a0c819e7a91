// The customer table as the spreadsheet import writes it: find a customer
// by number, write one customer's fields in one step, and empty the table
// for a fresh start. The table engine fills it (MakeDbfCustomerImportStore)
// and tests fill it from memory.
// User-interface thread only.
#pragma once

#include "dbf/Options.h"
#include "dbf/Status.h"
#include "library/sheet/SheetTable.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace dbf {
class Table;
}

struct CustomerValues {
  QList<QPair<QString, QString>> texts;    // character fields
  QList<QPair<QString, qint64>> numbers;   // numeric fields
};

class CustomerImportStore : public ImportTable {
 public:
  // Around one import: the table's order is remembered and the number order
  // selected; afterwards the order comes back.
  virtual void beginImport() = 0;
  virtual void endImport() = 0;

  // Width of a field in bytes (a numeric field: its digits and sign); 0 when
  // the table has no such field.
  virtual int fieldWidth(const QString& field) const = 0;

  // The numbering lock every PC's new customers take: held around one
  // row's test of its number and its write, so that no other PC gives the
  // number to another customer in between. Fails when it is not granted in
  // time; released by unlockNumbers (and by the end of the store).
  virtual SheetOutcome lockNumbers() = 0;
  virtual void unlockNumbers() = 0;

  // True when a live customer holds `number` (10 bytes, as stored), as the
  // table stands now (other PCs' customers included).
  virtual bool contains(const QString& number) = 0;

  // Writes the values into the customer with `number`, appending a record
  // when no live customer holds it now: lock, write, unlock, commit. On
  // failure nothing of the row stays (an appended record is removed again).
  // REQUIRES: every value fits its field.
  virtual SheetOutcome write(const QString& number, const CustomerValues& values) = 0;
};

// The store over the caller's open ANM.DBF. `table` is the caller's handle:
// emptying replaces it with the table opened anew by `opener` (the
// customer table's opener, so its index comes back; empty: the file is
// opened plainly).
using CustomerTableOpener = std::function<dbf::Status(const std::string& path, const dbf::OpenOptions& options,
                                                      std::unique_ptr<dbf::Table>* out)>;
std::unique_ptr<CustomerImportStore> MakeDbfCustomerImportStore(std::unique_ptr<dbf::Table>* table,
                                                                CustomerTableOpener opener = {});
