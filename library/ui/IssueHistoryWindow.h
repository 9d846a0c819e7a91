// " 개별 발행이력": every issued record of one holder (the cash receipts of
// one customer number, the tax documents of one buyer), read-only. Created
// at start, shown modeless and on top by its list window, which names the
// holder, shows it and has it select the holder's records (again for the
// next holder while it is open). It only reads its table, opened while the
// window is shown, in the order its shape names. Grid layout, position and
// the spreadsheet name are kept under the shape's key. A subclass gives the
// shape and turns its holder into the selection. User-interface thread
// only.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>

#include "library/data/Dataset.h"
#include "library/ui/ListGridModel.h"

class QLabel;
class QTableView;

class IssueHistoryWindow : public QWidget {
  Q_OBJECT
 public:
  struct Shape {
    QString objectName;
    QString key;    // window position, grid layout and spreadsheet name
    QString order;  // the index tag the table is read in
    std::function<DbResult(const QString& folder, Dataset& table)> open;
    // The grid model over the table (a ListGridModel of the shape's columns).
    std::function<ListGridModel*(Dataset& table, QObject* parent)> model;
    // The pop-up menu's font item.
    std::function<void(QWidget* owner, QTableView* grid)> changeFont;
    QList<QPair<QString, QString>> sheet;  // exported fields with their captions
  };

  ~IssueHistoryWindow() override;

  // "&1. 엑셀로 저장하기": the selection as a spreadsheet under the key;
  // with `outputFile` no file dialog is asked.
  void SaveToSheet(const QString& outputFile = QString());
  qint64 Count() const { return count_; }
  Dataset& Table() { return table_; }

 protected:
  IssueHistoryWindow(Shape shape, QWidget* parent);

  // Selects the records of `query` (replacing an earlier selection) under
  // the title " 개별발행이력 : " and the holder's name.
  void Select(const QString& holderName, const QString& query);
  ListGridModel* GridModel() const { return model_; }

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Shape shape_;
  Dataset table_;
  ListGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* counter_ = nullptr;
  qint64 count_ = 0;
};
