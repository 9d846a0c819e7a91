// A table model over rows of texts, for the grids of the spreadsheet
// windows: row 0 of the rows is shown as the first grid row (the captions
// or headings), as the sheet holds it. Editable when asked.
// User-interface thread only.
#pragma once

#include "library/sheet/SheetData.h"

#include <QAbstractTableModel>

class SheetRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit SheetRowsModel(QObject* parent = nullptr);

  void setRows(SheetRows rows);
  const SheetRows& rows() const { return rows_; }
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
  SheetRows rows_;
  int columns_ = 0;
  bool editable_ = false;
};
