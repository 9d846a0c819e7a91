// The customer list grid: display formats, calculated columns, the yellow
// column of the active order and columns moved by a saved layout.
#include "library/ui/ListGridModel.h"

#include <QColor>

#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "library/data/Openers.h"
#include "library/ui/GridLayout.h"

namespace {

TEST(ListGridModelFormat, NumbersFollowTheirDisplayFormat) {
  struct Case {
    qint64 value;
    const char* format;
    const char* shown;
  };
  // A 0 in the last place forces a digit, while a format of # alone shows zero as nothing.
  // Thousands are grouped only where the format has commas: "###0" gives 1234. An empty format
  // prints the plain number.
  const Case cases[] = {{1234567, "###,###,##0", "1,234,567"}, {0, "###,###,##0", "0"},  {0, "###,###,###", ""},
                        {1500, "###,###,###", "1,500"},        {0, "###,##0", "0"},      {1234, "###0", "1234"},
                        {-2500, "###,###,##0", "-2,500"},      {7, "", "7"}};
  for (const Case& c : cases)
    EXPECT_EQ(ListGridModel::FormatNumber(c.value, QLatin1String(c.format)), QLatin1String(c.shown))
        << c.value << " " << c.format;
}

TEST(ListGridModelRows, ShowsTheDatasetsRecordsWithCalculatedColumns) {
  TempDataFolder folder;
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(folder.data(), anm, true, false).ok);
  for (int n = 1; n <= 3; ++n) {
    CustomerFixture::Person p;
    p.number = n;
    p.name = QStringLiteral("고객%1").arg(n);
    CustomerFixture::AddCustomer(anm, p);
    ASSERT_TRUE(anm.lockRecord().ok);
    // Customer 2 alone gets the mark looked for below, and customer 3 alone the "0" that is shown
    // as excluded.
    ASSERT_TRUE(anm.setText("SLM99", n == 2 ? "0042" : "0007").ok);
    ASSERT_TRUE(anm.setText("SLM49", n == 3 ? "0" : "1").ok);
    ASSERT_TRUE(anm.setInteger("ANM06", n * 1000).ok);
    ASSERT_TRUE(anm.unlockRecord().ok);
    ASSERT_TRUE(anm.commit().ok);
  }
  ASSERT_TRUE(anm.setOrder("SLM05").ok);
  // Hides customer 1, so with the order by number row 0 is customer 2 and row 1 is customer 3.
  ASSERT_TRUE(anm.setQuery(R"(SLM05 <> "         1")").ok);
  // Leaves the table on its last record, away from where listing starts, so that a Reload that
  // failed to return there would be noticed.
  ASSERT_TRUE(anm.last().ok);
  const quint32 at = anm.recNo();

  ListGridModel model(anm, {{"SLM99_N", "선택", 40, 'C', {}},
                                {"SLM49_N", "문자", 40, 'C', {}},
                                {"SLM05", "고객번호", 90, 'R', {}},
                                {"ANM06", "총판매액", 100, 'R', "###,###,##0"}});
  model.Reload();
  EXPECT_EQ(anm.recNo(), at);  // listing the rows does not move the list
  ASSERT_EQ(model.rowCount(), 2);
  // Set after Reload: the marks are worked out when a cell is asked for, so the rows need not be
  // loaded again.
  model.SetMark("0042");
  EXPECT_EQ(model.CellText(0, "SLM99_N"), "선택");
  EXPECT_EQ(model.CellText(1, "SLM99_N"), "");
  EXPECT_EQ(model.CellText(1, "SLM49_N"), "제외");
  EXPECT_EQ(model.CellText(1, "ANM06"), "3,000");
  // Goes from row to record number and back, which must end at the same row.
  EXPECT_EQ(model.RowOf(model.RecNoAt(1)), 1);

  model.SetOrderField("SLM05");
  // The colour follows the field and not a fixed position: SLM05 is the third column here, and its
  // neighbour stays white.
  EXPECT_EQ(model.data(model.index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(model.data(model.index(0, 3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));

  // A saved layout puts the amount first.
  EXPECT_TRUE(model.setHeaderData(0, Qt::Horizontal, "ANM06", GridRoles::FieldName));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "총판매액");
  // The value and its format move along with the field: column 0 was the mark and now shows
  // customer 3's amount, 3 * 1000.
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "3,000");
  // A field the model does not have is refused, as a saved layout may name one.
  EXPECT_FALSE(model.setHeaderData(0, Qt::Horizontal, "NOFIELD", GridRoles::FieldName));
}

}  // namespace
