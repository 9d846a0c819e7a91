#include "library/ui/ColumnFit.h"

#include <QHash>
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
  // A cell of plain text (no font, size, icon or check mark of its own) is
  // as wide as every other such cell of its column with the same text: the
  // delegate measures each text of a column once (a log's column repeats
  // few texts, and measuring is most of the fitting's time).
  std::vector<QHash<QString, int>> measured(static_cast<size_t>(std::max(columns, 0)));
  for (const int r : sample) {
    if (r < 0 || r >= rows || grid->isRowHidden(r)) continue;
    for (int c = 0; c < columns; ++c) {
      const QModelIndex index = model->index(r, c);
      const bool plain = !index.data(Qt::FontRole).isValid() && !index.data(Qt::SizeHintRole).isValid() &&
                         !index.data(Qt::DecorationRole).isValid() && !index.data(Qt::CheckStateRole).isValid();
      int w = 0;
      if (plain) {
        QHash<QString, int>& known = measured[static_cast<size_t>(c)];
        const QString text = index.data(Qt::DisplayRole).toString();
        const auto at = known.constFind(text);
        w = at != known.cend() ? *at : known.insert(text, grid->sizeHintForIndex(index).width() + gridLine).value();
      } else {
        w = grid->sizeHintForIndex(index).width() + gridLine;
      }
      widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], w);
    }
  }
  for (int c = 0; c < columns; ++c) {
    if (!grid->isColumnHidden(c)) grid->setColumnWidth(c, widths[static_cast<size_t>(c)] + extra);
  }
}
