#include "library/report/DatasetReportCursor.h"

#include <gtest/gtest.h>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "report/QtPrint.h"
#include "support/TempDataFolder.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Customers as the customer window stores them: numbers right-aligned in
// 10 characters, amounts in numeric fields.
void AddCustomers(Dataset& ds, const QList<std::tuple<int, QString, qint64>>& rows) {
  for (const auto& [no, name, sales] : rows) {
    ASSERT_TRUE(ds.appendBlank());
    ASSERT_TRUE(ds.setText("SLM05", QString::number(no).rightJustified(10)));
    ASSERT_TRUE(ds.setText("SLM01", name));
    ASSERT_TRUE(ds.setInteger("ANM06", sales));
    ASSERT_TRUE(ds.unlockRecord());
    ASSERT_TRUE(ds.commit());
  }
}

}  // namespace

TEST(ReportDatasetCursor, WalksTheTableInItsOrder) {
  TempDataFolder folder;
  Dataset ds;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), ds, false, false));
  AddCustomers(ds, {{3, U("박민수"), 15300}, {1, U("홍길동"), 1250000}, {2, U("김철수"), 98000}});
  DatasetReportCursor cursor(ds);

  QStringList names;
  for (cursor.First(); !cursor.Eof(); cursor.Next()) names << cursor.FieldText("SLM01");
  EXPECT_EQ(names, (QStringList{U("홍길동"), U("김철수"), U("박민수")}));  // by customer number

  cursor.GoTo(1);  // record 1 is the first appended
  EXPECT_EQ(cursor.FieldText("slm01"), U("박민수"));
  EXPECT_EQ(cursor.FieldText("ANM06"), "15300");
  EXPECT_EQ(cursor.RecNo(), 1);
  cursor.Next();
  EXPECT_TRUE(cursor.Eof());  // number 3 is the last in number order

  cursor.GoTo(99);
  EXPECT_TRUE(cursor.Eof());
  EXPECT_TRUE(cursor.Error().isEmpty());
}

TEST(ReportDatasetCursor, AFailedMoveIsKept) {
  TempDataFolder folder;
  Dataset ds;
  DatasetReportCursor cursor(ds);  // never opened
  cursor.First();
  EXPECT_TRUE(cursor.Eof());
  EXPECT_FALSE(cursor.Error().isEmpty());
}
