// A table model over rows of texts, for the grids of the spreadsheet
// windows: row 0 of the rows is shown as the first grid row (the captions
// or headings), as the sheet holds it. Editable when asked.
// User-interface thread only.
#pragma once

#include "library/sheet/SheetCells.h"
#include "library/sheet/SheetData.h"

#include <QHash>

#include <QAbstractTableModel>

class SheetRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit SheetRowsModel(QObject* parent = nullptr);

  void setRows(SheetRows rows);
  // Rows held as cells (an export's conversion): each text is made when
  // the grid asks for it; edits are kept beside them.
  void setCells(SheetCells cells);
  // The rows shown, edits included.
  SheetRows rows() const;
  void setEditable(bool editable) { editable_ = editable; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // "A", "B", ... "Z", "AA", ... for column 0, 1, ...
  static QString ColumnLetters(int column);

 private:
  // The row's texts, edits included.
  QStringList rowAt(int row) const;

  SheetRows rows_;
  // With cells set (rows_ empty): the cells and the rows edited since.
  SheetCells cells_;
  bool fromCells_ = false;
  QHash<int, QStringList> edited_;
  int columns_ = 0;
  bool editable_ = false;
};
