#include "tools/related/RelatedPersons.h"

#include "library/data/Dataset.h"
#include "library/data/EditScope.h"
#include "library/data/Openers.h"

namespace RelatedPersons {

namespace {
const QString kKeyField = QStringLiteral("SLREL01");
constexpr int kKeyWidth = 11;
}  // namespace

QStringList Fields() {
  return {QStringLiteral("SLREL03"), QStringLiteral("SLREL04"), QStringLiteral("SLREL02"), QStringLiteral("SLREL05"),
          QStringLiteral("SLREL06"), QStringLiteral("SLREL07"), QStringLiteral("SLREL12"), QStringLiteral("SLREL32"),
          QStringLiteral("SLREL33"), QStringLiteral("SLREL34"), QStringLiteral("SLREL36"), QStringLiteral("SLREL24"),
          QStringLiteral("SLREL25"), QStringLiteral("SLREL26"), QStringLiteral("SLREL22"), QStringLiteral("SLREL23"),
          QStringLiteral("SLREL27"), QStringLiteral("SLREL29")};
}

QString StoredKey(const QString& ownerKey) { return ownerKey.leftJustified(kKeyWidth, QLatin1Char(' '), true); }

DbResult Open(const QString& dataFolder, Dataset& table, const QString& ownerKey) {
  DbResult r = OpenSLRELTable(dataFolder, table, true, false);
  if (r) r = table.setOrder(kKeyField);
  // The whole key on both sides: "123 " never takes "123C".
  const QString key = StoredKey(ownerKey);
  if (r) r = table.setScope(key, key);
  if (r) r = table.last();
  if (!r) table.close();
  return r;
}

qint64 Count(Dataset& table) { return table.isOpen() ? table.countVisible() : 0; }

DbResult Save(Dataset& table, bool isNew, const QString& ownerKey, const QMap<QString, QString>& values) {
  EditScope scope;
  DbResult r = isNew ? table.appendBlank() : table.lockRecord();
  if (!r) return r;
  if (isNew)
    scope.keepAppended(table);
  else if (!(r = scope.keep(table)))
    return r;
  r = table.setText(kKeyField, ownerKey);
  for (const QString& f : Fields()) {
    if (!r) break;
    r = table.setText(f, values.value(f));
  }
  if (r) r = table.unlockRecord();
  if (r) r = table.commit();
  if (!r) {
    table.cancel();
    table.unlockRecord();
    return r;
  }
  scope.commit();
  return r;
}

DbResult Delete(Dataset& table) {
  DbResult r = table.deleteRecord();
  if (r) r = table.commit();
  return r;
}

QString WithAreaCode(const QString& ddd, const QString& phone) { return ddd + QLatin1Char('-') + phone.mid(5); }

}  // namespace RelatedPersons
