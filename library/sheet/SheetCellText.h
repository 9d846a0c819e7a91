// How spreadsheet cell values become the texts an import works with
// (internal to library/sheet, shared by the .xlsx and .xls readers).
//
// Numbers read as a shop would type them ("1200", "0.5", never "1200.0"),
// dates as "YYYY.MM.DD", times of day as "HH:MM". Thread-safe.
#pragma once

#include <QString>

namespace SheetCellText {

// A number cell: whole numbers without decimals, others with up to 15
// significant digits.
QString Number(double value);

// A date/time serial number of the workbook's date system (1900 or 1904)
// shown as "YYYY.MM.DD", "HH:MM" (a time only) or "YYYY.MM.DD HH:MM".
QString Serial(double serial, bool date1904, bool hasDate, bool hasTime);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DDTHH:MM:SS" or "HH:MM:SS"
// as written by readers and by ISO date cells, laid out as above.
QString IsoDateTime(const QString& iso);

}  // namespace SheetCellText
