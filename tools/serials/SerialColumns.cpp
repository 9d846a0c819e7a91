/*
 * Lists the columns of the serial grids and repaints their backgrounds for the table's current
 * order; the colouring counts on the model column's position in that list, so the two functions
 * must change together.
 */
#include "tools/serials/SerialColumns.h"

#include <QColor>

QList<DatasetGridModel::Column> SerialColumns(const SerialRegister::Captions& c) {
  return {{QStringLiteral("SLMODEL01"), QStringLiteral("일련번호(부터)"), 150, 'L'},
          {QStringLiteral("SLMODEL02"), QStringLiteral("일련번호(까지)"), 150, 'L'},
          {QStringLiteral("SLMODEL03"), QStringLiteral("출고일자"), 80, 'C'},
          {QStringLiteral("SLMODEL04"), c.Title(0), 200, 'L'},
          {QStringLiteral("SLMODEL05"), c.Title(1), 150, 'L'},
          {QStringLiteral("SLMODEL06"), c.Title(2), 150, 'L'},
          {QStringLiteral("SLMODEL09"), QStringLiteral("맵시리얼"), 150, 'L'},
          {QStringLiteral("SLMODEL07"), QStringLiteral("판매점코드"), 80, 'R'},
          {QStringLiteral("SLMODEL08"), QStringLiteral("판 매 점"), 200, 'L'}};
}

void ColourSortColumn(DatasetGridModel& model, const QString& orderTag) {
  for (int i = 0; i < model.columnCount(); ++i) {
    const QString field = model.columns().at(i).field;
    QColor colour = Qt::white;
    if (field.compare(orderTag, Qt::CaseInsensitive) == 0) colour = Qt::yellow;
    // Tested last, so the model column stays light blue even when it is the sort column. An order
    // on SLMODEL66 matches no column and leaves none yellow.
    if (i == 3) colour = QColor(0xDA, 0xEB, 0xFA);
    model.SetColumnBackground(i, colour);
  }
}
