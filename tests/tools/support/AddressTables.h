// Small address tables for the address tests: a program folder whose
// ZIPCODE folder holds ZIPCODE.DBF and POSTCODE.DBF made from the rows
// given (fields by name, the rest blank).
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "../../library/support/TempProgramFolder.h"
#include "library/data/DataKit.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"

using AddressRow = std::vector<std::pair<const char*, const char*>>;

// Makes `name` (ZIPCODE.DBF, POSTCODE.DBF or a province table) anew in the
// folder `zip` with `rows`.
inline void MakeAddressTableIn(const QString& zip, const char* name, const std::vector<AddressRow>& rows) {
  QDir().mkpath(zip);
  const TableLayout* layout = FindTableLayout(QString::fromLatin1(name));
  ASSERT_NE(layout, nullptr);
  const QString path = zip + QLatin1Char('/') + QString::fromLatin1(name);
  QFile::remove(path);  // made anew
  QFile::remove(path.left(path.size() - 4) + QStringLiteral(".NSX"));
  ASSERT_TRUE(xCreateTable(path, *layout).ok);
  Dataset table;
  table.setFolder(zip);
  table.setTableName(QString::fromLatin1(name));
  DatasetOpen how;
  how.index = false;
  ASSERT_TRUE(table.open(how).ok);
  for (const AddressRow& row : rows) {
    ASSERT_TRUE(table.appendBlank().ok);
    for (const auto& [field, value] : row)
      ASSERT_TRUE(table.setText(QString::fromLatin1(field), QString::fromUtf8(value)).ok) << field;
    ASSERT_TRUE(table.unlockRecord().ok);
    ASSERT_TRUE(table.commit().ok);
  }
  table.close();
}

// The same in the program folder's ZIPCODE folder.
inline void MakeAddressTable(const TempProgramFolder& home, const char* name, const std::vector<AddressRow>& rows) {
  MakeAddressTableIn(home.file(QStringLiteral("ZIPCODE")), name, rows);
}

// A road-name row.
inline AddressRow RoadRow(const char* zip, const char* sido, const char* gugun, const char* dong, const char* dname,
                          const char* bname, const char* dr, const char* ddd, const char* etc) {
  return {{"ZIPCODE", zip}, {"SIDO", sido},   {"GUGUN", gugun}, {"DONG", dong}, {"DNAME", dname},
          {"BNAME", bname}, {"DR", dr},       {"DDD", ddd},     {"ETC", etc}};
}

// A parcel-number row.
inline AddressRow LotRow(const char* zip, const char* sido, const char* gugun, const char* dong, const char* bunji,
                         const char* ddd, const char* etc) {
  return {{"ZIPCODE", zip}, {"SIDO", sido}, {"GUGUN", gugun}, {"DONG", dong},
          {"BUNJI", bunji}, {"DDD", ddd},   {"ETC", etc}};
}
