// The telephone area code and the search text (ETC) of the address tables.
//
// Area codes. The parcel-number table POSTCODE.DBF names provinces in their
// short form ("서울", "경기", "세종"), the road-name table ZIPCODE.DBF in full
// ("서울특별시", "경기도"); both rules take the province trimmed and compared
// whole, and the city as the first six bytes (three syllables) of GUGUN:
//   경북/경상북도  "경산시" 053, any other city 054
//   경기/경기도    "광명시" or "과천시" "02 ", "부천시" 032, any other 031
//   세종           044 (the road-name table has no entry: 세종특별자치시 is 000)
//   any other text "000" (outside the rule)
// Every code has three characters ("02 " for Seoul), as DDD stores it.
//
// Search texts:
//   POSTCODE.DBF  the non-empty trimmed SIDO, GUGUN, DONG, BUNJI joined by
//                 single blanks; SIDO "세종" is written "세종시".
//   ZIPCODE.DBF   GUGUN [DONG] DNAME, then " (" BNAME,DR ")" with the
//                 non-empty ones of BNAME and DR; the road-name editor
//                 leaves the bracket out (pass empty BNAME and DR).
// Pure functions, thread-safe.
#pragma once

#include <QString>

// The city part of GUGUN the area-code rules compare: its first six bytes.
QString xAreaCity(const QString& gugun);

QString AreaCodeFor(const QString& sido, const QString& city);
QString RoadAreaCodeFor(const QString& sido, const QString& city);

QString xLotEtc(const QString& sido, const QString& gugun, const QString& dong, const QString& bunji);
QString xRoadEtc(const QString& gugun, const QString& dong, const QString& dname, const QString& bname,
                 const QString& dr);
