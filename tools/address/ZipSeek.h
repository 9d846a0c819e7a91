// The searches and choices of the address dialog, without the dialog.
//
// Tables: the road-name table ZIPCODE.DBF (always in the program folder's
// ZIPCODE folder) and the parcel-number table POSTCODE.DBF (beside it when
// the road-name data is installed, else in the data folder), each opened
// through its opener on a dataset of its own and closed again.
//
// Search: a text made of digits and "-" only (an empty text too) looks the
// post codes up on tag ZIPCODE from the first code that begins with the
// text as typed; when no code begins with it nothing is listed. Any other
// text lists the records whose ETC contains it, in ETC order. At most
// kZipSeekRows rows; cells hold the fields as stored (blank-padded).
//
// Choosing a row builds the address lines:
//   parcel  "SIDO GUGUN DONG " (blank parts left out, a blank after each);
//           a line over 40 bytes is cut there without splitting a
//           character and the rest goes in front of the detail text (a
//           detail that already holds the rest loses its first characters,
//           so a repeated lookup does not repeat it); kind 0.
//   road    "SIDO GUGUN [DONG] DNAME " and the second line "  (BNAME,DR)"
//           with the non-empty ones (empty when both are); kind 1.
//
// User-interface thread only (opens tables).
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "library/data/DbResult.h"

inline constexpr int kZipSeekRows = 1000;

// Fields of the grid columns after the row number, per table.
QStringList xZipSeekFields(bool road);
// The grid's header texts, "순번" first.
QStringList xZipSeekHeaders(bool road);

struct ZipSeekRow {
  quint32 recNo = 0;
  QStringList values;  // xZipSeekFields(road), as stored
  QString value(bool road, const QString& field) const;
};

struct ZipChoice {
  int kind = 0;
  quint32 recNo = 0;
  QString zip;
  QString line1;
  QString line2;
  QString ddd;
};

// True when the text (hyphens aside) is digits only, so it is a post-code
// search; an empty text counts.
bool xIsZipSearch(const QString& text);

// Lists the rows for `text` (see above) into *rows (emptied first).
DbResult xZipSearch(bool road, const QString& text, std::vector<ZipSeekRow>* rows);

// The choice a row makes; `detail` is the caller's second line (the parcel
// rule may shorten it, see above).
ZipChoice xPickLotRow(const ZipSeekRow& row, QString* detail);
ZipChoice xPickRoadRow(const ZipSeekRow& row);

// The first record whose post code is exactly `code` ("123-456"), with the
// first line built as a choice would build it but never cut. *found false
// when there is none.
DbResult xLookupZip(bool road, const QString& code, bool* found, ZipChoice* choice);

// The message shown when the road-name data is not installed, and the test:
// the program folder's ZIPCODE/ZIPCODE.DBF exists and holds records (the
// kit of a fresh installation lays it out empty).
QString xRoadDataMissingText();
bool xRoadDataInstalled();

// True when the lookup's table (road-name or parcel) opens and holds no
// record: the national address data was never imported into it. (A table
// that does not open is reported by the search itself.)
bool xAddressTableEmpty(bool road);
// What the lookup and the editors say over an empty table: that the
// national address data must be put in first, and how. Sentences
// separated by "\r" (a message box's line breaks).
QString xAddressDataMissingText(bool road);
