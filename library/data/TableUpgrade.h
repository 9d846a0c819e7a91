// Brings a table laid out by an earlier version to its layout: the one rule
// by which the system check's rebuild and the data-folder kit fit a table
// that falls short of its layout (TableFit.h).
//
// The table is held exclusively for the whole change. Its files (.DBF, .SMT,
// .NSX) are first copied to the backup folder (its own dated subfolder when
// copies of these names are there already); then a new table is written
// beside it with the layout's fields in the layout's order, each as wide as
// the wider of layout and table (nothing is ever cut), followed by the
// table's fields the layout does not know (kept as they are); every record
// is copied field by field by name, deleted marks and memo texts included;
// only when the copy is whole does it take the old table's place, and the
// old index file is removed (the caller builds the index again). A value
// that the layout's type cannot hold (a text in a number field) stops the
// change with a message naming the field, and nothing is changed.
//
// User-interface thread or a command-line tool.
#pragma once

#include <QString>

#include "library/data/DbResult.h"
#include "library/data/TableLayouts.h"

// Fits the table at `tablePath` to `layout`, backing its files up into
// `backupFolder` first. Nothing is done (and no copy made) when the table
// fits already; *changed (optional) tells whether it was rewritten.
DbResult xUpgradeTable(const QString& tablePath, const TableLayout& layout, const QString& backupFolder,
                       bool* changed = nullptr);

// Copies the files of the table at `tablePath` (.DBF, .SMT, .NSX that exist)
// into `backupFolder` (its own dated subfolder when copies of these names
// are there already), before a repair changes them.
DbResult xBackUpTableFiles(const QString& tablePath, const QString& backupFolder);
