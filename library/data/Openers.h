// One opener per table. An opener points the dataset at its table file,
// makes sure the table's index file exists with all its tags, opens the
// table shared with the commit level asked for and selects its default
// order:
//   1. the table file must exist (only the cash-book and schedule tables
//      are created here, see PeriodTables.h);
//   2. openers that honour the rebuild flag delete an existing index file
//      when asked (never one that another program has open);
//   3. a missing index file is made in a short exclusive open with every tag
//      of the table in its order; when another program has the table open
//      the opener waits (as long as for a lock) for the index file that
//      program may be making, and otherwise fails with a message, having
//      made nothing;
//   4. the table opens shared, with full commit when the caller asks for it
//      and xAutoSave() allows it, else normal commit (while another program
//      holds it exclusively the opener tries again within the lock
//      time-out, at most 2 seconds);
//   5. the default order (tag 3 for SLC.DBF, tag 1 for every other indexed
//      table) is selected; the record the open left current stays current.
// A table whose structure lacks a field of its layout, or holds one
// narrower than the layout (TableFit.h), is refused with a message naming
// the file and the field, so nothing is ever written into it.
// An index file that exists is used as it is: a missing single tag is only
// made again after the file is deleted (the system check does that). A
// damaged index file is reported (its name in the message) and the dataset
// stays closed.
//
// Every opener returns the result; on failure the caller shows the message
// and does not show its window. User-interface thread only.
#pragma once

#include <QString>

#include <vector>

#include "library/data/Dataset.h"
#include "library/data/TableLayouts.h"

namespace dbf {
struct TagDef;
}

// An opener as windows hand it around (the anniversary list, the memo
// search and the system check's registry take one).
using TableOpener = DbResult (*)(const QString& folder, Dataset& dataset, bool commit, bool rebuild);

// The commit level an opener asks for: full only when the caller wants it
// and the PC's AutoSaveMode allows it.
bool xFullCommit(bool commit);

// ---- Tables of the data folder --------------------------------------------------------------
DbResult OpenSLEVENTTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenCustomerTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenVisitTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenPTGTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLCTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLMTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLCMEMTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLLSTTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLCOMTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenASDOCTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenASDOCLSTTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLMSTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLFAMTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLSMSTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLMAILTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLTAXTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLTAXBTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLECASHTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLFRONTTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLMODELTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLRELTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLDOCTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLCIDTTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLCIDTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLBACKTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);

// Tables without an index, opened in record order. The file name is the
// one set on the dataset (setTableName); when none is set, the table's
// usual name. SLPASS21.DBF uses the dataset's password, or the users
// table's password when none is set.
DbResult OpenSLWITHTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLCOMTTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
DbResult OpenSLPASS21Table(const QString& folder, Dataset& dataset, bool commit, bool rebuild);

// ---- Address tables ----------------------------------------------------------------------------
// POSTCODE.DBF of the program folder's ZIPCODE folder when ZIPCODE.DBF lies
// there, otherwise POSTCODE.DBF in `folder`.
DbResult OpenPOSTCODETable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
// Always ZIPCODE.DBF of the program folder's ZIPCODE folder; `folder` is
// not used.
DbResult OpenZIPCODETable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
// The province table named on the dataset (setTableName, e.g. "ZIPKW.DBF")
// in `folder`'s ZIPCODE folder; callers pass the program folder.
DbResult OpenZipProvinceTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild);

// ---- The steps themselves -------------------------------------------------------------------------
// Opens folder/fileName by the rules above with the tags, default order and
// rebuild rule of `layout`.
DbResult xOpenIndexedTable(const QString& folder, const QString& fileName, Dataset& dataset, bool commit,
                           bool rebuild, const TableLayout& layout);

// Makes the index file of an existing table with `tags` in order, in a short
// exclusive open (a message when another program has the table open, the
// table falls short of `layout` (when given) or a key names a field the
// table lacks; nothing is left behind then).
DbResult xCreateIndexFile(const QString& tablePath, const std::vector<TagLayout>& tags,
                          const TableLayout* layout = nullptr);

// Deletes the index file of a table (the ".NSX" of the same base name,
// found whatever its case) unless another program has it open. Ok when
// there is none.
DbResult xDeleteIndexFile(const QString& tablePath);

// The name of a table's index file as messages give it ("ANM.NSX").
QString xIndexFileName(const QString& tablePath);

// `tags` as the table engine takes them to make an index file.
std::vector<dbf::TagDef> xTagDefs(const std::vector<TagLayout>& tags);
