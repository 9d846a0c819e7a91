// A table of numbered master records (customers, companies) as the
// spreadsheet imports write it: find a record by its number (SLM05), write
// one record's fields in one step, and empty the table for a fresh start.
// The table engine fills it (MakeDbfNumberedImportStore) and tests fill it
// from memory.
// User-interface thread only.
#pragma once

#include "dbf/Options.h"
#include "dbf/Status.h"
#include "library/data/NewNumber.h"
#include "library/sheet/SheetImport.h"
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

struct ImportValues {
  QList<QPair<QString, QString>> texts;    // character fields
  QList<QPair<QString, qint64>> numbers;   // numeric fields
};

class NumberedImportStore : public ImportTable {
 public:
  // Around one import: the table's order is remembered and the number order
  // selected; afterwards the order comes back.
  virtual void beginImport() = 0;
  virtual void endImport() = 0;

  // Width of a field in bytes (a numeric field: its digits and sign); 0 when
  // the table has no such field.
  virtual int fieldWidth(const QString& field) const = 0;

  // The folder of the table (the data folder), where the tables that hang
  // on its records lie; "" when the table is not open.
  virtual QString dataFolder() const = 0;

  // The numbering lock every PC's new records take: held around one row's
  // test of its number and its write, so that no other PC gives the number
  // to another record in between. Fails when it is not granted in
  // time; released by unlockNumbers (and by the end of the store).
  virtual SheetOutcome lockNumbers() = 0;
  virtual void unlockNumbers() = 0;

  // True when a live record holds `number` (10 bytes, as stored), as the
  // table stands now (other PCs' records included).
  virtual bool contains(const QString& number) = 0;
  // The text of `field` (trimmed) in the live record holding `number`, as
  // the table stands now; "" when none holds it or the table has no such
  // field.
  virtual QString storedText(const QString& number, const QString& field) = 0;

  // For a number no live record holds: whether a new record may take it.
  // One under which something of a record that is gone lies (a side
  // record, a reference, a file) is refused, with its reason: a new record
  // under it would take over what is left there. Asked before anything of
  // the row is written.
  virtual SheetOutcome mayTake(const QString& number) {
    (void)number;
    return SheetOutcome::Ok();
  }

  // Writes the values into the record with `number`, appending a record
  // when no live record holds it now: lock, write, unlock, commit. A number
  // only deleted records hold is refused (nothing written): a new record
  // under it would take over what the deleted one still owns. On failure
  // nothing of the row stays (an appended record is removed again).
  // REQUIRES: every value fits its field.
  virtual SheetOutcome write(const QString& number, const ImportValues& values) = 0;
};

class QWidget;

// What a store of numbered records knows of what lies under the numbers
// besides the records themselves (NumberSides.h).
struct NumberedStoreSides {
  // What lies under `number` in the data folder of the table, left by a
  // record that is gone ("" nothing): a new record never takes such a
  // number either.
  std::function<QString(const QString& dataFolder, const QString& number)> under;
  // The refusal of such a number ("%1": the number trimmed, "%2": what).
  QString underText;
  // After the table was emptied for a fresh start: takes away everything
  // that lies under any number.
  std::function<SheetOutcome(const QString& dataFolder)> empty;
};

// One import into `store` through the import window TFormExcel2DBF, shown
// modally over `parent` with the title "표준 엑셀포맷을 지원합니다.": the
// store's number order is selected around it, every sheet row goes to
// `onRow` and a sheet whose rows all have fewer than `minimumColumns`
// columns is refused.
template <typename Importer>
void xRunNumberedImport(QWidget* parent, NumberedImportStore* store, int minimumColumns, Importer* importer);

// The store over the caller's open table. `table` is the caller's handle:
// emptying replaces it with the table opened anew by `opener` (the table's
// opener, so its index comes back; empty: the file is opened plainly).
// `numberLock` is the table's lock of new numbers; `notOpen` is the message
// when the table is not open, `busy` the one for a record another user
// holds, `deletedHolder` the one for a number only deleted records hold
// ("%1": the number, trimmed). `sides`: what lies under the numbers.
using NumberedTableOpener = std::function<dbf::Status(const std::string& path, const dbf::OpenOptions& options,
                                                      std::unique_ptr<dbf::Table>* out)>;
std::unique_ptr<NumberedImportStore> MakeDbfNumberedImportStore(std::unique_ptr<dbf::Table>* table,
                                                                std::shared_ptr<NewNumberLock> numberLock,
                                                                const QString& notOpen, const QString& busy,
                                                                const QString& deletedHolder,
                                                                NumberedTableOpener opener = {},
                                                                NumberedStoreSides sides = {});

void xRunNumberedImportWindow(QWidget* parent, NumberedImportStore* store, int minimumColumns, void* importer,
                              void (*row)(void* importer, const QString& mode, const QStringList& cells,
                                          RowAnswer& answer));

template <typename Importer>
void xRunNumberedImport(QWidget* parent, NumberedImportStore* store, int minimumColumns, Importer* importer) {
  xRunNumberedImportWindow(parent, store, minimumColumns, importer,
                           [](void* self, const QString& mode, const QStringList& cells, RowAnswer& answer) {
                             static_cast<Importer*>(self)->ImportRow(mode, cells, answer);
                           });
}
