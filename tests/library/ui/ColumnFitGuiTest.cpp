// Fitting a long grid's columns on a sample of its rows: the widest text
// of the screenful at either end is always measured, the caption counts,
// and the rows asked for stay a sample however long the grid.
#include "library/ui/ColumnFit.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSet>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Two columns of `rows` rows; the texts of the rows in `wide` are long.
class LongModel : public QAbstractTableModel {
 public:
  LongModel(int rows, QSet<int> wide) : rows_(rows), wide_(std::move(wide)) {}
  int rowCount(const QModelIndex& = {}) const override { return rows_; }
  int columnCount(const QModelIndex& = {}) const override { return 2; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    asked.insert(index.row());
    if (index.column() == 1) return QStringLiteral("가");
    return wide_.contains(index.row()) ? QStringLiteral("넓은 글자가 이만큼 들어 있는 칸입니다") : QStringLiteral("좁음");
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
    return section == 1 ? QStringLiteral("제목이 칸보다 넓은 열") : QStringLiteral("A");
  }
  mutable QSet<int> asked;

 private:
  int rows_;
  QSet<int> wide_;
};

}  // namespace

TEST(ColumnFit, MeasuresBothEndsAndTheCaptionOnASample) {
  struct Case {
    const char* what;
    int rows;
    QSet<int> wide;
    bool fitsWide;
  } cases[] = {
      {"the last row (shown first)", 200000, {199999}, true},
      {"the first row", 200000, {0}, true},
      {"a short grid, every row measured", 30, {17}, true},
      {"no row wide", 200000, {}, false},
  };
  for (const Case& c : cases) {
    LongModel model(c.rows, c.wide);
    QTableView grid;
    grid.setModel(&model);
    grid.verticalHeader()->setDefaultSectionSize(19);
    grid.resize(600, 400);
    xFitColumnsToSample(&grid, 4);
    const QFontMetrics fm(grid.font());
    const int wide = fm.horizontalAdvance(QStringLiteral("넓은 글자가 이만큼 들어 있는 칸입니다"));
    EXPECT_EQ(grid.columnWidth(0) > wide, c.fitsWide) << c.what << ": " << grid.columnWidth(0);
    EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1) + 4) << c.what;
    EXPECT_LE(model.asked.size(), 400) << c.what;
    if (c.rows <= 400) EXPECT_EQ(model.asked.size(), c.rows) << c.what;
  }
}

// Cells of one text are measured once a column, but a cell with a font of
// its own is measured in it: the column fits the text in the larger font
// whichever row comes first, as the view's own fitting does.
TEST(ColumnFit, ACellOfItsOwnFontIsMeasuredInIt) {
  class FontModel : public QAbstractTableModel {
   public:
    int rowCount(const QModelIndex& = {}) const override { return 30; }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
      if (role == Qt::DisplayRole) return QStringLiteral("좁음");
      if (role == Qt::FontRole && index.row() == big) return font;
      return {};
    }
    int big = 0;
    QFont font;
  };
  for (const int big : {0, 7, 29}) {
    FontModel model;
    model.big = big;
    QTableView grid;
    model.font = grid.font();
    model.font.setPixelSize(60);
    grid.setModel(&model);
    grid.resize(600, 400);
    grid.resizeColumnToContents(0);
    const int own = grid.columnWidth(0);
    xFitColumnsToSample(&grid);
    EXPECT_EQ(grid.columnWidth(0), own) << "the larger row " << big;
    EXPECT_GT(grid.columnWidth(0), QFontMetrics(model.font).horizontalAdvance(QStringLiteral("좁음"))) << big;
  }
}
