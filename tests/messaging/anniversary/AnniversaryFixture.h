// A data folder with SLMS.DBF rows for the anniversary list's tests: each
// row as the customer window stores it (owner key "M" + number, date,
// calendar mark, description, yearly flag) plus what a recompute or a test
// puts into the copied fields.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/data/SharedRecords.h"
#include "messaging/anniversary/AnniversaryList.h"

inline QString U8(const char* s) { return QString::fromUtf8(s); }

struct AnniversaryRow {
  const char* number;  // owner number (right-aligned to 10); "" leaves the owner key blank
  const char* date;    // SLMS02
  const char* flag;    // SLMS03
  const char* content = "생일기념";
  const char* yearly = "Y";
  std::map<std::string, std::string> more = {};  // further fields as stored
};

class AnniversaryTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenSLMSTable(data_.data(), slms_, false, false).ok); }
  void TearDown() override { slms_.close(); }

  void Add(const AnniversaryRow& row) {
    ASSERT_TRUE(slms_.appendBlank().ok);
    const QString number = QString::fromUtf8(row.number).rightJustified(10);
    if (*row.number) ASSERT_TRUE(slms_.setText("SLMS01", QStringLiteral("M") + number).ok);
    ASSERT_TRUE(slms_.setText("SLMS02", U8(row.date)).ok);
    ASSERT_TRUE(slms_.setText("SLMS03", U8(row.flag)).ok);
    ASSERT_TRUE(slms_.setText("SLMS04", U8(row.content)).ok);
    ASSERT_TRUE(slms_.setText("SLMS05", U8(row.yearly)).ok);
    for (const auto& [field, value] : row.more)
      ASSERT_TRUE(slms_.setText(QString::fromStdString(field), QString::fromStdString(value)).ok) << field;
    ASSERT_TRUE(slms_.unlockRecord().ok && slms_.commit().ok);
  }
  // The row with record number `recno`, field by field.
  QString At(quint32 recno, const char* field) {
    EXPECT_TRUE(slms_.go(recno).ok);
    return slms_.raw(QLatin1String(field));
  }

  TempDataFolder data_;
  Dataset slms_;
};
