// SLWITH.DBF for tests: the pick-list table with the columns the system
// uses, created in a folder with given entries.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Creates <folder>/SLWITH.DBF with `records` records; column C's entries are
// columns[C] from record 1 on (the rest blank).
void MakePickListTable(const QString& folder, int records, const QMap<QString, QStringList>& columns);

// The entries of one column in record order, without trailing blanks.
QStringList ReadPickListColumn(const QString& folder, const QString& column);
