/*
 * Supplies the default UTF-8 conversion through text(); a column index out of range gives an empty
 * result.
 */
#include "library/sheet/SheetTable.h"

void SheetTable::textUtf8(qsizetype column, std::string* out) const {
  const QByteArray utf8 = column >= 0 && column < columns_.size() ? text(columns_[column]).toUtf8() : QByteArray();
  out->assign(utf8.constData(), size_t(utf8.size()));
}
