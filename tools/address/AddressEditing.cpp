#include "tools/address/AddressEditing.h"

#include "library/data/Dataset.h"
#include "tools/address/AddressRules.h"

namespace AddressEditing {

namespace {

// The search text ETC of a record's typed fields.
using EtcOf = std::function<QString(const QMap<QString, QString>& values)>;

DbResult Write(Dataset& table, bool isNew, const QStringList& fields, const QMap<QString, QString>& values,
               const EtcOf& etcOf, const Merging& merging) {
  const auto assign = [&](Dataset& t) {
    DbResult r;
    for (const QString& f : fields) {
      r = t.setText(f, values.value(f));
      if (!r) return r;
    }
    return t.setText(QStringLiteral("ETC"), etcOf(values));
  };
  if (!isNew) {
    RecordMerge whole;
    RecordMerge& merge = merging.read ? *merging.read : whole;
    merge.setDerived({QStringLiteral("ETC")}, [&table, &fields, &etcOf] {
      QMap<QString, QString> merged;
      for (const QString& f : fields) merged.insert(f, table.text(f));
      return table.setText(QStringLiteral("ETC"), etcOf(merged));
    });
    return xWriteMerged(table, merge, assign, merging.ask, merging.caption,
                        DeletedElsewhereText() + QStringLiteral(" 저장하지 않았습니다."));
  }
  DbResult r = table.appendBlank();
  if (r) r = assign(table);
  if (r) r = table.unlockRecord();
  if (r) r = table.commit();
  if (!r) {
    table.cancel();
    table.unlockRecord();
    if (!table.eof()) table.deleteRecord();  // no half-written record stays
  }
  return r;
}

}  // namespace

QString DeletedElsewhereText() { return QStringLiteral("이 주소는 다른 곳에서 삭제되었습니다."); }

QStringList LotFields() {
  return {QStringLiteral("ZIPCODE"), QStringLiteral("SIDO"), QStringLiteral("GUGUN"),
          QStringLiteral("DONG"),    QStringLiteral("BUNJI"), QStringLiteral("DDD")};
}

QStringList RoadFields() {
  return {QStringLiteral("ZIPCODE"), QStringLiteral("SIDO"), QStringLiteral("GUGUN"), QStringLiteral("DONG"),
          QStringLiteral("DCODE"),   QStringLiteral("DNAME"), QStringLiteral("DR"),   QStringLiteral("BNAME"),
          QStringLiteral("DDD")};
}

DbResult SaveLot(Dataset& table, bool isNew, const QMap<QString, QString>& v, const Merging& merging) {
  return Write(table, isNew, LotFields(), v, [](const QMap<QString, QString>& v) {
    return xLotEtc(v.value("SIDO"), v.value("GUGUN"), v.value("DONG"), v.value("BUNJI"));
  }, merging);
}

DbResult SaveRoad(Dataset& table, bool isNew, const QMap<QString, QString>& v, const Merging& merging) {
  return Write(table, isNew, RoadFields(), v, [](const QMap<QString, QString>& v) {
    return xRoadEtc(v.value("GUGUN"), v.value("DONG"), v.value("DNAME"), QString(), QString());
  }, merging);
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
