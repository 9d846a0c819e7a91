// The per-PC settings of the paper tax documents: section SGS of
// SGMAIN.INI in the LOG folder of the program folder. The settings window
// is the only writer and writes its 22 keys, always in one order; the line
// window reads 20 of them into its TSGSet (the supplier's telephones stay
// in the file) and hands copies to the prints.
//
// Plain functions, user-interface thread.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "library/settings/KeyTable.h"
#include "library/data/SharedRecords.h"

namespace PaperSettings {

QString FileName();  // "SGMAIN.INI"
QString Section();   // "SGS"
QString FilePath();

using KeyDefault = ::KeyDefault;
// The 22 keys in the order they are written, with their defaults.
const QList<KeyDefault>& Keys();
QString Default(const QString& key);

// The 20 keys of the paper prints into a TSGSet (defaults for missing
// keys; the record's other fields stay empty). Creates the LOG folder when
// it is missing.
TSGSet Read();

// Every key as text (default when missing), for the settings window.
QHash<QString, QString> ReadAll();
// Writes the 22 keys in their order. False with *error when the folder or
// file cannot be written or a text cannot be held in CP949 (nothing is
// written then).
bool WriteAll(const QHash<QString, QString>& values, QString* error = nullptr);

// The combo values: the item a stored form value selects (-1 for none),
// and the value an item writes.
int TaxFormItem(const QString& value);    // "0".."3"
QString TaxFormValue(int item);           // items 0..2 as such, anything else "3"
int StatementFormItem(const QString& value);  // "0", "1"
QString StatementFormValue(int item);         // item 0 "0", anything else "1"

}  // namespace PaperSettings
