// The read-only grid of visits shared by the visit history and the
// all-visits list: one row per record of a visit dataset in its current
// order and query, one column per field (or per calculated field the window
// supplies).
//
// The rows are the dataset's record numbers, collected by reload(); cells
// are read through a second open of the same table, so the window's
// dataset keeps its position, which follows the grid's current row
// (recNoAt / rowOf). Amounts and points show with thousands separators.
// Unpaid visits ("미납") are drawn in red (white while selected); one
// column can be marked with a yellow background (the visit date in the
// history, the column of the current order in the all-visits list).
//
// Columns answer GridRoles::FieldName and GridRoles::Alignment, so the
// window kit keeps their order, widths and alignment (xReadGrid,
// xWriteGrid); setting a field name on a column makes it show that field.
//
// User-interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

#include "library/data/Dataset.h"
#include "library/sheet/SheetExport.h"

class QTableView;

struct VisitColumn {
  enum Kind { Text, Amount, Points, Calculated };
  QString field;
  QString title;
  Kind kind = Text;
  int width = 0;  // characters of the stored field (Calculated: given here)
};

class VisitGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Reads the calculated field `field` of the record the reader stands on.
  using Calculator = std::function<QString(const QString& field, const Dataset& record)>;

  explicit VisitGridModel(QList<VisitColumn> columns, QObject* parent = nullptr);
  ~VisitGridModel() override;

  // The columns of the visit history and of the all-visits list.
  static QList<VisitColumn> HistoryColumns();
  static QList<VisitColumn> AllVisitsColumns();

  // The window's dataset (not owned); null detaches. Calls reload().
  void setDataset(Dataset* dataset);
  void setCalculator(Calculator calculator) { calculator_ = std::move(calculator); }
  // The field whose column gets the yellow background ("" none).
  void setMarkedField(const QString& field);

  // Collects the rows again (the dataset's position stays) and forgets the
  // cached cells.
  void reload();
  // Forgets the cached cells of one row (after it was written).
  void refreshRow(int row);

  int rowOf(quint32 recno) const;
  quint32 recNoAt(int row) const;
  QString fieldAt(int column) const;
  int columnOf(const QString& field) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

 private:
  struct Row {
    QStringList cells;
    bool unpaid = false;
  };
  const Row& rowAt(int row) const;
  QString cellText(const VisitColumn& column, const Dataset& record) const;
  QChar alignmentOf(const VisitColumn& column) const;

  QList<VisitColumn> all_;      // every column the model can show
  QList<VisitColumn> columns_;  // what it shows, in order
  QHash<QString, QString> titles_;  // field -> title
  QHash<int, QChar> alignment_;
  Dataset* dataset_ = nullptr;
  std::unique_ptr<Dataset> reader_;
  Calculator calculator_;
  QString markedField_;
  QVector<quint32> rows_;
  mutable QHash<int, Row> cache_;
};

// Titles the pick-up date, staff and prescription columns of a visit grid
// with the user's captions (VisitCaptions::ReadVisitCaptions).
void SetVisitGridCaptions(QTableView* grid);

// The field and caption pairs of a visit export (history and all-visits
// list alike).
QList<ExportField> VisitExportFields();

// A read-only visit grid named `name` over `model`, owned by `owner`: whole
// rows chosen one at a time, rows 22 pixels high, no row numbers, the pop-up
// menu left to the window.
QTableView* NewVisitGrid(QWidget* owner, const QString& name, VisitGridModel* model);

// The spreadsheet export of the visit table (mode "DBF", the visit export's
// fields), its choices kept under `saveName`.
void ExportVisitsToSheet(QWidget* parent, Dataset& visits, const QString& saveName);
