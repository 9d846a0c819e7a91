// Saving and rebuilding records of the two address tables as their editors
// do it.
//
//   parcel-number record  ZIPCODE, SIDO, GUGUN, DONG, BUNJI and DDD as typed,
//                         ETC built from SIDO GUGUN DONG BUNJI (xLotEtc); the
//                         typed area code is kept until the next rebuild.
//   road-name record      ZIPCODE, SIDO, GUGUN, DONG, DCODE, DNAME, DR, BNAME
//                         and DDD as typed, ETC "GUGUN [DONG] DNAME" without
//                         the bracket.
//   rebuild               every parcel-number record gets DDD by AreaCodeFor
//                         and ETC anew.
//
// User-interface thread only.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

class Dataset;

namespace AddressEditing {

QStringList LotFields();   // the typed fields of POSTCODE.DBF
QStringList RoadFields();  // the typed fields of ZIPCODE.DBF

// How a change of the current record meets what other PCs saved since it
// began: `read` the record as the change began (none: written whole), `ask`
// decides the fields both changed (none: this PC's values), `caption` names
// a field for the user.
struct Merging {
  RecordMerge* read = nullptr;
  MergeAsk ask;
  std::function<QString(const QString& field)> caption;
};

// Writes the current record (a new one when `isNew`) from `values`
// (field -> text as typed). A change keeps what other PCs saved meanwhile
// in the fields this PC left alone (ETC follows the merged record); a
// record another PC deleted meanwhile is refused (DeletedElsewhereText()).
DbResult SaveLot(Dataset& table, bool isNew, const QMap<QString, QString>& values, const Merging& merging = {});
DbResult SaveRoad(Dataset& table, bool isNew, const QMap<QString, QString>& values, const Merging& merging = {});
// The sentence for an address another PC deleted meanwhile.
QString DeletedElsewhereText();

// Rewrites DDD and ETC of every record in record order; `onRecord` is
// called with the record number of records 1, 100, 199, ... The table's
// order is put back afterwards.
DbResult RebuildLot(Dataset& table, const std::function<void(quint32 recno)>& onRecord);

}  // namespace AddressEditing
