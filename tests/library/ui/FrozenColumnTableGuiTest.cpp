// The table whose first column stays while the grid scrolls: sideways the
// first column stays at the left edge, up and down it follows the rows, and
// a cell reached by keys is never left under it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "../support/MakeActive.h"
#include "library/ui/FrozenColumnTable.h"

namespace {

class FrozenColumnTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid_.setColumnCount(20);
    QStringList headings{QStringLiteral("순번")};
    for (int c = 1; c < 20; ++c) headings << QStringLiteral("항목%1").arg(c);
    grid_.setHorizontalHeaderLabels(headings);
    grid_.verticalHeader()->hide();
    grid_.verticalHeader()->setDefaultSectionSize(20);
    grid_.setRowCount(200);
    for (int r = 0; r < 200; ++r)
      for (int c = 0; c < 20; ++c)
        grid_.setItem(r, c, new QTableWidgetItem(c == 0 ? QString::number(r + 1).rightJustified(4) : QStringLiteral("가나다라마바사 %1").arg(c)));
    grid_.resizeColumnsToContents();
    grid_.resize(500, 300);
    grid_.show();
    ASSERT_TRUE(MakeActive(&grid_));
  }
  // The row the fixed column shows at the height y of the grid's viewport.
  int FrozenRowAt(int y) {
    QTableView* f = grid_.frozenView();
    return f->indexAt(f->viewport()->mapFrom(&grid_, grid_.viewport()->mapTo(&grid_, QPoint(2, y)))).row();
  }

  FrozenColumnTable grid_;
};

TEST_F(FrozenColumnTableTest, TheFirstColumnStaysAtTheLeftEdgeAndFollowsTheRows) {
  QTableView* f = grid_.frozenView();
  ASSERT_TRUE(f->isVisible());
  EXPECT_EQ(f->model()->headerData(0, Qt::Horizontal).toString(), "순번");
  EXPECT_EQ(f->x(), grid_.viewport()->x());
  EXPECT_EQ(f->width(), grid_.columnWidth(0));

  struct Scroll {
    bool toRight;
    int down;
  } cases[] = {{true, 0}, {true, 1000}, {false, 1000}, {true, 3990}};
  for (const Scroll& c : cases) {
    grid_.horizontalScrollBar()->setValue(c.toRight ? grid_.horizontalScrollBar()->maximum() : 0);
    grid_.verticalScrollBar()->setValue(c.down);
    QApplication::processEvents();
    EXPECT_EQ(f->x(), grid_.viewport()->x()) << c.down;
    EXPECT_EQ(f->width(), grid_.columnWidth(0));
    EXPECT_TRUE(f->isVisible());
    if (c.toRight) EXPECT_LT(grid_.visualRect(grid_.model()->index(0, 0)).right(), 0) << "the grid itself scrolled";
    // The fixed column shows the same row as the grid beside it.
    const int h = grid_.viewport()->height();
    for (int y : {5, h / 2, h - 5}) {
      const int row = grid_.indexAt(QPoint(grid_.viewport()->width() - 5, y)).row();
      EXPECT_EQ(FrozenRowAt(y), row) << c.down << " " << y;
    }
  }
  // Turning the wheel over the fixed column scrolls the grid too.
  f->verticalScrollBar()->setValue(400);
  EXPECT_EQ(grid_.verticalScrollBar()->value(), 400);
}

TEST_F(FrozenColumnTableTest, ACellReachedByKeysIsNotLeftUnderTheFixedColumn) {
  grid_.setFocus();
  grid_.setCurrentCell(0, 19);
  QApplication::processEvents();
  for (int step = 0; step < 18; ++step) {
    QTest::keyClick(&grid_, Qt::Key_Left);
    const QModelIndex at = grid_.currentIndex();
    EXPECT_GE(grid_.visualRect(at).left(), grid_.columnWidth(0)) << "column " << at.column();
  }
  EXPECT_EQ(grid_.currentColumn(), 1);
  grid_.scrollTo(grid_.model()->index(150, 5));
  EXPECT_GE(grid_.visualRect(grid_.model()->index(150, 5)).left(), grid_.columnWidth(0));
}

}  // namespace
