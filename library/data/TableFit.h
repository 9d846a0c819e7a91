// Whether a table's structure holds what its layout asks: every field of
// the layout present, of the same type and at least as wide (numbers also
// with at least as many decimals). Fields the layout does not know are
// allowed. The openers refuse a table that falls short, so that no value is
// ever cut or lost in a field that is missing or too narrow; the system
// check's rebuild brings such a table to its layout (TableUpgrade.h).
#pragma once

#include <QString>

#include <optional>

#include "dbf/Field.h"
#include "library/data/DbResult.h"
#include "library/data/TableLayouts.h"

struct FieldShortfall {
  QString field;           // the layout's field
  dbf::FieldDesc wanted;   // as the layout has it
  bool missing = true;     // else: present as `found`
  dbf::FieldDesc found;
};

// The first field of `layout` (in layout order) that `structure` does not
// hold as asked; none when the table fits.
std::optional<FieldShortfall> xFieldShortfall(const dbf::RecordLayout& structure, const TableLayout& layout);

// The refusal: one sentence naming the file and the field.
QString xShortfallMessage(const QString& fileName, const FieldShortfall& shortfall);

// Ok when the structure fits; otherwise a failure with that message.
DbResult xCheckStructure(const dbf::RecordLayout& structure, const TableLayout& layout, const QString& fileName);
