// Every table the system opens: its file, fields, index tags, default order
// and opener rules, declared once. The table openers take their tags from
// here and the data-folder kit lays out a fresh data folder from it.
//
// A layout belongs to the subsystem that owns the table and holds every
// field the programs read or write, at least as wide as its values need.
// An opener refuses a table whose structure does not hold a layout's field
// (TableFit.h); the system check's rebuild brings such a table to its
// layout. Adding a table: add its layout to the file of its owner under
// library/data/layouts/ (kept in file-name order).
//
// Plain data, built once; safe to read from any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

#include "dbf/Field.h"

// Where a table's file lies.
enum class TableHome {
  kData,            // the data folder's root
  kCoin,            // the data folder's COIN folder, one table per month
  kTime,            // the data folder's TIME folder, one table per year
  kProgramZipcode,  // the program folder's ZIPCODE folder (address data)
};

struct TagLayout {
  QString name;     // tag name, at most 11 characters
  QString key;      // field names joined with "+"
  bool descending = false;
};

struct TableLayout {
  QString fileName;                 // "ANM.DBF"; period tables: a sample name
  TableHome home = TableHome::kData;
  std::vector<dbf::FieldDesc> fields;
  std::vector<TagLayout> tags;      // in creation order; empty: no index file
  int defaultOrder = 1;             // tag number selected on open; 0 record order
  bool honoursRebuild = false;      // the opener deletes the index when asked
  QByteArray password;              // table password ("" none)
  bool inKit = true;                // laid out by the kit (data folder or ZIPCODE folder)

  bool hasMemo() const;
  // Index of a field by name (any case), or -1.
  int field(const QString& name) const;
  // The file name without its extension ("ANM").
  QString baseName() const;
};

// Every table layout, in file-name order within each home.
const std::vector<TableLayout>& TableLayouts();

// The layout of a table file ("ANM.DBF", any case), or null. The period
// tables answer to any "DB<YYYYMM>.DBF" in COIN and "SL<YYYY>.DBF" in TIME
// only through CoinMonthLayout() and TimeYearLayout().
const TableLayout* FindTableLayout(const QString& fileName);

// The cash-book month table and the schedule year table.
const TableLayout& CoinMonthLayout();
const TableLayout& TimeYearLayout();

// Building blocks for the layout files.
dbf::FieldDesc CharField(const char* name, int width);
dbf::FieldDesc NumField(const char* name, int width, int decimals = 0);
dbf::FieldDesc MemoField(const char* name);
// Appends C fields named by `pattern` (printf, one %d) for numbers from..to.
void AddCharFields(std::vector<dbf::FieldDesc>* fields, const char* pattern, int from, int to, int width);

// The layout files (one per owning subsystem).
std::vector<TableLayout> CommonTableLayouts();     // subsystems 1 and 2
std::vector<TableLayout> CustomerTableLayouts();   // subsystem 3
std::vector<TableLayout> MessagingTableLayouts();  // subsystem 4
std::vector<TableLayout> CompanyTableLayouts();    // subsystem 5
std::vector<TableLayout> EtaxTableLayouts();       // subsystem 6
std::vector<TableLayout> ToolTableLayouts();       // subsystem 7
std::vector<TableLayout> CallerTableLayouts();     // subsystem 8
