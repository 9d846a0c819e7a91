// A company's twenty further details (SLCOM.DBF, one record per company
// under its number followed by "C", tag SLCOM01), their labels (SLCOM.INI
// [FORM] FLD02 .. FLD21 in the data folder's LOG folder, shared by every
// PC) and the value lists of details 1 to 12 (SLCOMT.DBF columns SLCOMT02
// .. SLCOMT13, each column its own list read in record order).
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "companies/side/logic/EntryFit.h"
#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

namespace CorpDetails {

inline constexpr int kCount = 20;       // details 1 .. 20 (fields SLCOM02 .. SLCOM21)
inline constexpr int kListed = 12;      // details 1 .. 12 have a value list
inline constexpr int kValueWidth = 20;  // each detail and list value
inline constexpr int kLabelWidth = 12;  // each label
inline constexpr int kMaxListValues = 999;

// The field of detail `no` (1 .. 20): "SLCOM02" .. "SLCOM21".
QString DetailField(int no);
// The value list of detail `no` (1 .. 12): "SLCOMT02" .. "SLCOMT13"; "" for
// details without one.
QString ListField(int no);

// SLCOM.INI of a data folder.
QString LabelFile(const QString& dataFolder);
// The twenty labels' defaults ("Computer" ... "ETC(10)").
const QStringList& DefaultLabels();
// The twenty labels (missing keys give their defaults).
QStringList ReadLabels(const QString& dataFolder);
// Writes the twenty labels (the LOG folder is made when missing). False
// with *error when a label does not fit or the file cannot be written.
bool WriteLabels(const QString& dataFolder, const QStringList& labels, QString* error);

// The twenty stored values of an owner (trimmed); all blank when the
// company has no record.
DbResult Load(const QString& dataFolder, const QString& ownerKey, QStringList* values);

// Saves the twenty values under the owner key (a record is made when the
// company has none). A value that cannot be stored is named with its label
// (field "SLCOMnn") and nothing is written.
struct Outcome {
  bool ok = false;
  QString field;
  QString message;
};
// With `loaded` (the values as Load gave them when the window opened), a
// value only another PC changed since then keeps its value; values both
// changed are decided by `ask` (none: this PC's values).
Outcome Save(const QString& dataFolder, const QString& ownerKey, const QStringList& values,
             const QStringList& labels, const QStringList* loaded = nullptr, const MergeAsk& ask = {});

}  // namespace CorpDetails
