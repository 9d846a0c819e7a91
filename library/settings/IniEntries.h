// Writes the entries of one section of an INI file as one save: every
// value is first tested against the file's code page (CP949), and a value
// that cannot be held stops the save before any entry is written, so the
// file never holds half a save; the entries are then written in the order
// given, in one rewrite of the file. False with *error (one Korean sentence) otherwise.
// Thread-safe as far as the file system is.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

using IniEntries = QList<QPair<QString, QString>>;

bool xWriteIniEntries(const QString& path, const QString& section, const IniEntries& entries, QString* error = nullptr);
