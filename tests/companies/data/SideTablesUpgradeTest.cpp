// The side tables of a company laid out by an earlier version (owner key
// ten wide, narrower values) are refused by their openers and brought to
// their layouts with their records kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"
#include "library/data/TableUpgrade.h"

namespace {

struct OldTable {
  const char* file;
  TableOpener open;
  const char* narrowField;
  int narrowWidth;
  const char* value;  // written into the narrow field before the upgrade
};

TEST(SideTablesUpgrade, EarlierSideTablesAreBroughtToTheirLayoutsWithTheirRecords) {
  TempDataFolder folder;
  const OldTable tables[] = {
      {"SLCOM.DBF", OpenSLCOMTable, "SLCOM01", 10, "        7C"},
      {"SLCMEM.DBF", OpenSLCMEMTable, "SLCMEM04", 8, "홍길동"},
      {"SLCOMT.DBF", OpenSLCOMTTable, "SLCOMT02", 10, "펜티엄"},
      {"SLM.DBF", OpenSLMTable, "SLM65", 100, "2024.05.01홍길동"},
  };
  for (const OldTable& t : tables) {
    SCOPED_TRACE(t.file);
    const TableLayout* layout = FindTableLayout(QLatin1String(t.file));
    ASSERT_TRUE(layout);
    TableLayout old = *layout;
    int width = 0;
    for (dbf::FieldDesc& f : old.fields)
      if (f.name == t.narrowField) {
        width = f.length;
        f.length = t.narrowWidth;
      }
    ASSERT_GT(width, t.narrowWidth);
    const QString path = folder.dataFile(QLatin1String(t.file));
    QFile::remove(path);
    QFile::remove(folder.dataFile(old.baseName() + QStringLiteral(".SMT")));
    QFile::remove(folder.dataFile(old.baseName() + QStringLiteral(".NSX")));
    ASSERT_TRUE(xCreateTable(path, old).ok);
    {
      Dataset ds;
      ds.setFolder(folder.data());
      ds.setTableName(QLatin1String(t.file));
      DatasetOpen how;
      how.index = false;
      ASSERT_TRUE(ds.open(how).ok);
      ASSERT_TRUE(ds.appendBlank().ok);
      ASSERT_TRUE(ds.setText(QLatin1String(t.narrowField), QString::fromUtf8(t.value)).ok);
      ASSERT_TRUE(ds.commit().ok);
    }
    Dataset refused;
    EXPECT_FALSE(t.open(folder.data(), refused, true, false).ok);

    bool changed = false;
    const DbResult r = xUpgradeTable(path, *layout, folder.dataFile(QStringLiteral("BACKUP")), &changed);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(changed);
    Dataset fitted;
    ASSERT_TRUE(t.open(folder.data(), fitted, true, true).ok);
    EXPECT_EQ(fitted.fieldWidth(QLatin1String(t.narrowField)), width);
    ASSERT_TRUE(fitted.first().ok);
    EXPECT_EQ(fitted.text(QLatin1String(t.narrowField)).trimmed(), QString::fromUtf8(t.value).trimmed());
  }
}

}  // namespace
