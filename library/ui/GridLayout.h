// The column layout and font of a window's grid, kept per PC in the file
// "<form key>.INI" of the per-PC settings folder:
//
//   [VAR] STA    "GO": apply the saved columns; "NO": keep the designed ones
//   [VAR] FSIZE  font size in points (below 8 or above 20 reads as 9)
//   [VAR] FNAME  font name (default "굴림체", shown as NanumGothicCoding)
//   [FLD] 0,1,.. field shown in that column
//   [LEN] 0,1,.. column width in pixels
//   [ALI] 0,1,.. "L" left, "R" right, anything else centred
//
// Reading marks the file "GO" so that the layout saved at closing is applied
// from the next showing on; writing leaves STA alone, so a reset made while
// the window is open survives its closing.
//
// Grids are QTableViews. A column's field name and alignment travel as
// horizontal header data of the model under GridRoles::FieldName (text) and
// GridRoles::Alignment ("L", "R" or "C"); a model that shows fields by name
// answers and accepts them (QStandardItemModel keeps any role). Cells follow
// the column alignment through GridAlignDelegate, which xApplyGridLayout
// installs on a view that still has the default delegate.
//
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStyledItemDelegate>

class QTableView;

namespace GridRoles {
inline constexpr int FieldName = Qt::UserRole + 1200;
inline constexpr int Alignment = Qt::UserRole + 1201;
}  // namespace GridRoles

struct GridColumn {
  QString field;
  int width = 0;
  QChar align = QLatin1Char('L');  // 'L', 'R' or 'C'
};

struct GridLayout {
  QList<GridColumn> columns;
  QString fontName;
  int fontSize = 9;
};

// The layout to show: `current` (the designed or present layout) with the
// saved entries of the form key's file applied as described above. Writes
// STA = "GO". Creates the per-PC settings folder when missing.
GridLayout xReadGridLayout(const QString& formKey, const GridLayout& current);

// Saves columns and font (not STA). False, with *error set, when the file
// cannot be written.
bool xWriteGridLayout(const QString& formKey, const GridLayout& layout, QString* error = nullptr);

// Writes STA = "NO": the next showing keeps the designed columns (the saved
// font still applies). Always true.
bool xResetGrid(const QString& formKey);

// The layout a view shows now, and applying one to it (field names go to
// the model's header, widths to the header sections, the font to the view
// and its header).
GridLayout xGridLayoutOf(const QTableView* grid);
void xApplyGridLayout(QTableView* grid, const GridLayout& layout);

// xReadGridLayout / xWriteGridLayout on a view. Always true (read), or false
// when the file cannot be written.
bool xReadGrid(const QString& formKey, QTableView* grid);
bool xWriteGrid(const QString& formKey, QTableView* grid);

// Aligns every cell as its column's GridRoles::Alignment says.
class GridAlignDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
