#include "library/ui/ColumnFit.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <vector>

void xFitColumnsToSample(QTableView* grid, int extra, int spread) {
  QAbstractItemModel* model = grid->model();
  if (!model) return;
  const int rows = model->rowCount();
  const int columns = model->columnCount();
  const int screen = grid->viewport()->height() / std::max(1, grid->verticalHeader()->defaultSectionSize()) + 1;
  std::vector<int> sample;
  for (int r = 0; r < std::min(rows, screen); ++r) sample.push_back(r);
  for (int k = 1; k < spread; ++k) sample.push_back(static_cast<int>(static_cast<qint64>(rows) * k / spread));
  for (int r = std::max(0, rows - screen); r < rows; ++r) sample.push_back(r);
  std::sort(sample.begin(), sample.end());
  sample.erase(std::unique(sample.begin(), sample.end()), sample.end());

  QHeaderView* header = grid->horizontalHeader();
  std::vector<int> widths(static_cast<size_t>(std::max(columns, 0)), 0);
  for (int c = 0; c < columns; ++c) {
    if (!header->isHidden()) widths[static_cast<size_t>(c)] = header->sectionSizeHint(c);
  }
  const int gridLine = grid->showGrid() ? 1 : 0;
  for (const int r : sample) {
    if (r < 0 || r >= rows || grid->isRowHidden(r)) continue;
    for (int c = 0; c < columns; ++c) {
      const int w = grid->sizeHintForIndex(model->index(r, c)).width() + gridLine;
      widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], w);
    }
  }
  for (int c = 0; c < columns; ++c) {
    if (!grid->isColumnHidden(c)) grid->setColumnWidth(c, widths[static_cast<size_t>(c)] + extra);
  }
}
