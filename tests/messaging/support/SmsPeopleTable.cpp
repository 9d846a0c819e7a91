#include "support/SmsPeopleTable.h"

#include <gtest/gtest.h>

#include "library/data/DataKit.h"
#include "library/data/TableLayouts.h"

SmsPeopleTable::SmsPeopleTable(const std::vector<SmsPerson>& people) {
  TableLayout layout;
  layout.fileName = QStringLiteral("PEOPLE.DBF");
  layout.fields = {CharField("NAME", 20), CharField("TEL", 20), CharField("TEL2", 20), CharField("OK", 1),
                   CharField("NO", 10)};
  EXPECT_TRUE(xCreateTable(dir_.filePath(QStringLiteral("PEOPLE.DBF")), layout).ok);
  table_.setFolder(dir_.path());
  table_.setTableName(QStringLiteral("PEOPLE.DBF"));
  DatasetOpen how;
  how.index = false;
  EXPECT_TRUE(table_.open(how).ok);
  for (const SmsPerson& p : people) {
    EXPECT_TRUE(table_.appendBlank().ok);
    table_.setText(QStringLiteral("NAME"), p.name);
    table_.setText(QStringLiteral("TEL"), p.tel);
    table_.setText(QStringLiteral("TEL2"), p.tel2);
    table_.setText(QStringLiteral("OK"), p.ok);
    table_.setText(QStringLiteral("NO"), p.no);
    EXPECT_TRUE(table_.commit().ok);
  }
  table_.first();
}
