// The customer table as the spreadsheet import writes it: the numbered
// import store (library/sheet/NumberedImportStore.h) over ANM.DBF with the
// customers' numbering lock. User-interface thread only.
#pragma once

#include "library/sheet/NumberedImportStore.h"

using CustomerImportStore = NumberedImportStore;
using CustomerValues = ImportValues;
using CustomerTableOpener = NumberedTableOpener;

// The store over the caller's open ANM.DBF (see MakeDbfNumberedImportStore).
std::unique_ptr<CustomerImportStore> MakeDbfCustomerImportStore(std::unique_ptr<dbf::Table>* table,
                                                                CustomerTableOpener opener = {});
