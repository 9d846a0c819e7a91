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

class Dataset;

namespace AddressEditing {

QStringList LotFields();   // the typed fields of POSTCODE.DBF
QStringList RoadFields();  // the typed fields of ZIPCODE.DBF

// Writes the current record (a new one when `isNew`) from `values`
// (field -> text as typed).
DbResult SaveLot(Dataset& table, bool isNew, const QMap<QString, QString>& values);
DbResult SaveRoad(Dataset& table, bool isNew, const QMap<QString, QString>& values);

// Rewrites DDD and ETC of every record in record order; `onRecord` is
// called with the record number of records 1, 100, 199, ... The table's
// order is put back afterwards.
DbResult RebuildLot(Dataset& table, const std::function<void(quint32 recno)>& onRecord);

}  // namespace AddressEditing
