// The related persons of one owner in SLREL.DBF (tag SLREL01).
//
// Owner keys: a customer's key is its number as SLM05 holds it (ten
// characters, right-aligned), a company's its SLM05 followed by "C". A list
// holds the records whose whole eleven-character key equals the owner's, so
// a customer never sees the rows of a company with the same number (the
// key is matched over its full width on the index, never as a prefix).
//
// User-interface thread only.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

class Dataset;

namespace RelatedPersons {

// The eighteen fields the entry panel edits, in the panel's order.
QStringList Fields();

// The owner key as stored: blank-padded to the field's eleven characters.
QString StoredKey(const QString& ownerKey);

// Opens SLREL.DBF of `dataFolder` (full commit when allowed) limited to the
// owner's records in key order, standing on the last of them.
DbResult Open(const QString& dataFolder, Dataset& table, const QString& ownerKey);

// The owner's records (not the table's).
qint64 Count(Dataset& table);

// Writes the current record (a new one when `isNew`) with the owner key and
// `values` (field -> text as typed); every field of Fields() not in
// `values` is written blank, and so is a telephone with no digit. A change
// with `read` (the record as its change began) keeps what other PCs saved
// meanwhile in the fields this PC left alone; fields both changed are
// decided by `ask` (none: this PC's values).
DbResult Save(Dataset& table, bool isNew, const QString& ownerKey, const QMap<QString, QString>& values,
              RecordMerge* read = nullptr, const MergeAsk& ask = {});

// The sentence for a person another PC deleted meanwhile.
QString DeletedElsewhereText();
// The name of a field in messages ("구분일자").
QString FieldCaption(const QString& field);
// The first impossible date of `values`, named; "" when none. *field gets it.
QString DateProblem(const QMap<QString, QString>& values, QString* field);

// Marks the current record deleted.
DbResult Delete(Dataset& table);

// A telephone after an address look-up: the new area code, "-", and the
// telephone's own text from its sixth character on (its first five hold the
// old area code and its hyphen).
QString WithAreaCode(const QString& ddd, const QString& phone);

}  // namespace RelatedPersons
