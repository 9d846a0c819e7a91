// The options and supplier data of the electronic tax documents: section
// SGS of the per-PC SLTYPE.INI (LOG folder of the program folder). The
// settings window is the only writer; the list window reads the section
// into its TSGSet and hands copies to the windows and prints it starts.
//
// Every key has one default, used whenever the key is missing: both the
// loader and the settings window take it from here.
//
// Plain functions, user-interface thread.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "library/settings/KeyTable.h"
#include "library/data/SharedRecords.h"

namespace TaxSettings {

// "SLTYPE.INI" and its section.
QString FileName();
QString Section();
// The file in the per-PC settings folder.
QString FilePath();

using KeyDefault = ::KeyDefault;
// The 37 keys of the section with their defaults: the 36 of TSGSet plus
// SGS_FRTEL2, which only the settings window reads and writes.
const QList<KeyDefault>& Keys();
// The default of a key (any case); empty for an unknown key.
QString Default(const QString& key);

// A TSGSet holding every default.
TSGSet Defaults();

// Reads the 36 keys that have a TSGSet member (the defaults for missing
// ones), creating the LOG folder when it is missing. A file that cannot be
// read gives the defaults.
TSGSet LoadTaxSettings();

// Every key of the file as text (default when missing), for the settings
// window.
QHash<QString, QString> ReadAll();
// Writes every key of `values` that belongs to the section (all 37 when the
// map holds them). False with *error when the file cannot be written or a
// text cannot be held in CP949 (then no key is written).
bool WriteAll(const QHash<QString, QString>& values, QString* error = nullptr);

}  // namespace TaxSettings
