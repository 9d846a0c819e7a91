// An ASDOC.DBF of an earlier version (without the registration and
// cash-receipt fields, an 8-digit amount column in the lines) is brought to
// its layout with its records and memo texts, and then opens.
#include <gtest/gtest.h>

#include <QFile>

#include "../../library/support/TempDataFolder.h"
#include "library/data/DataKit.h"
#include "library/data/Openers.h"
#include "library/data/TableUpgrade.h"

namespace {

TEST(PaperTableUpgrade, AnEarlierPartyTableIsBroughtToItsLayout) {
  TempDataFolder folder;
  const TableLayout* layout = FindTableLayout("ASDOC.DBF");
  ASSERT_TRUE(layout);
  TableLayout early = *layout;
  std::erase_if(early.fields, [](const dbf::FieldDesc& f) {
    return f.name == "ASDOC24" || f.name == "ASDOC25" || f.name == "ASDOC26" || f.name == "ASDOC31" ||
           f.name == "ASDOC32" || f.name == "ASDOC34" || f.name == "ASDOC35" || f.name == "ASDOC65";
  });
  for (const char* f : {"ASDOC.DBF", "ASDOC.SMT", "ASDOC.NSX"}) QFile::remove(folder.dataFile(f));
  ASSERT_TRUE(xCreateTable(folder.dataFile("ASDOC.DBF"), early).ok);
  {
    Dataset d;
    d.setFolder(folder.data());
    d.setTableName("ASDOC.DBF");
    ASSERT_TRUE(d.open({.index = false}));
    ASSERT_TRUE(d.appendBlank());
    ASSERT_TRUE(d.setText("ASDOC01", "         7"));
    ASSERT_TRUE(d.setText("ASDOC03", "옛 구매처"));
    ASSERT_TRUE(d.setMemo("ASDOC88", "옛 메모"));
    ASSERT_TRUE(d.unlockRecord());
    ASSERT_TRUE(d.commit());
  }
  Dataset refused;
  EXPECT_FALSE(OpenASDOCTable(folder.data(), refused, true, false)) << "a table short of its layout is not opened";

  bool changed = false;
  ASSERT_TRUE(xUpgradeTable(folder.dataFile("ASDOC.DBF"), *layout, folder.dataFile("BACKUP"), &changed));
  EXPECT_TRUE(changed);
  Dataset d;
  ASSERT_TRUE(OpenASDOCTable(folder.data(), d, true, false));
  ASSERT_TRUE(d.first());
  EXPECT_EQ(d.raw("ASDOC01"), "         7");
  EXPECT_EQ(d.text("ASDOC03"), "옛 구매처");
  EXPECT_EQ(d.memo("ASDOC88"), "옛 메모");
  EXPECT_EQ(d.fieldWidth("ASDOC65"), 84);
  EXPECT_EQ(d.text("ASDOC35"), "");
  EXPECT_EQ(d.orderName(), "ASDOC01");
}

}  // namespace
