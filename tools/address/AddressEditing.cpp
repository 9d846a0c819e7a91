#include "tools/address/AddressEditing.h"

#include "library/data/Dataset.h"
#include "tools/address/AddressRules.h"

namespace AddressEditing {

namespace {

DbResult Write(Dataset& table, bool isNew, const QStringList& fields, const QMap<QString, QString>& values,
               const QString& etc) {
  DbResult r = isNew ? table.appendBlank() : table.lockRecord();
  for (const QString& f : fields) {
    if (!r) break;
    r = table.setText(f, values.value(f));
  }
  if (r) r = table.setText(QStringLiteral("ETC"), etc);
  if (r) r = table.unlockRecord();
  if (r) r = table.commit();
  if (!r) {
    table.cancel();
    table.unlockRecord();
    if (isNew && !table.eof()) table.deleteRecord();  // no half-written record stays
  }
  return r;
}

}  // namespace

QStringList LotFields() {
  return {QStringLiteral("ZIPCODE"), QStringLiteral("SIDO"), QStringLiteral("GUGUN"),
          QStringLiteral("DONG"),    QStringLiteral("BUNJI"), QStringLiteral("DDD")};
}

QStringList RoadFields() {
  return {QStringLiteral("ZIPCODE"), QStringLiteral("SIDO"), QStringLiteral("GUGUN"), QStringLiteral("DONG"),
          QStringLiteral("DCODE"),   QStringLiteral("DNAME"), QStringLiteral("DR"),   QStringLiteral("BNAME"),
          QStringLiteral("DDD")};
}

DbResult SaveLot(Dataset& table, bool isNew, const QMap<QString, QString>& v) {
  const QString etc = xLotEtc(v.value("SIDO"), v.value("GUGUN"), v.value("DONG"), v.value("BUNJI"));
  return Write(table, isNew, LotFields(), v, etc);
}

DbResult SaveRoad(Dataset& table, bool isNew, const QMap<QString, QString>& v) {
  const QString etc = xRoadEtc(v.value("GUGUN"), v.value("DONG"), v.value("DNAME"), QString(), QString());
  return Write(table, isNew, RoadFields(), v, etc);
}

DbResult RebuildLot(Dataset& table, const std::function<void(quint32 recno)>& onRecord) {
  const int order = table.order();
  DbResult r = table.setOrder(0);
  if (r) r = table.first();
  while (r && !table.eof()) {
    const quint32 recno = table.recNo();
    if (onRecord && recno % 99 == 1) onRecord(recno);
    const auto f = [&](const char* name) { return table.text(QString::fromLatin1(name)); };
    const QString etc = xLotEtc(f("SIDO"), f("GUGUN"), f("DONG"), f("BUNJI"));
    const QString ddd = AreaCodeFor(f("SIDO"), xAreaCity(f("GUGUN")));
    r = table.lockRecord();
    if (r) r = table.setText(QStringLiteral("DDD"), ddd);
    if (r) r = table.setText(QStringLiteral("ETC"), etc);
    if (r) r = table.unlockRecord();
    if (r) r = table.commit();
    if (!r) {
      table.cancel();
      table.unlockRecord();
      break;
    }
    r = table.next();
  }
  const DbResult back = table.setOrder(order);
  return r ? back : r;
}

}  // namespace AddressEditing
