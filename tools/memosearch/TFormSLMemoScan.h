// " 메모장 검색": the keyword search over <data folder>/MEMO/<prefix>-*.TXT,
// a work window created at program start and shown modeless, on top. The
// caller sets the owner table's opener, the file prefix ("ANM" customers,
// "SLC" companies), seven key fields (the first is the number field and
// the tag the owners are sought on) and the record-display callback, then
// shows it.
//
// " ▷F5" (F5, Enter in the search edit) lists every memo holding all the
// comma-separated keywords, at most 50,000, with its owner's number, name,
// information, telephones and address; the first occurrence of each keyword
// shows red. " 닫기[Esc]  " stops a running search (the rows found stay)
// and otherwise closes. " 고객정보[F3]" or a double click shows the owner's
// record window through OnShowRecord; " 엑셀로 저장[F7]" (print right)
// saves the list as a spreadsheet. F10 selects the search text. Position
// under "SLMemoScan". User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "library/data/DbResult.h"
#include "library/ui/ShowRecordCallback.h"
#include "tools/memosearch/MemoSearch.h"

#include <QDialog>

class Dataset;
class MemoHitModel;
class QProgressBar;
class QPushButton;
class QTableView;
class TFormDBF2Excel;
class TxEdit;

class TFormSLMemoScan : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLMemoScan(QWidget* parent = nullptr);
  ~TFormSLMemoScan() override;

  DbResult (*OpenTable)(const QString& folder, Dataset& dataset, bool commit, bool rebuild) = nullptr;
  QString TablePrefix;
  QStringList KeyFields;
  ShowRecordCallback OnShowRecord;

  int LastRow = 0;               // the data row (1-based) last shown
  bool Busy = false;
  bool CancelRequested = false;

  // Runs the export form (tests replace it; the default shows it modally).
  std::function<void(TFormDBF2Excel&)> RunExport;

  TxEdit* SearchEdit() const { return edit_; }
  QTableView* Grid() const { return grid_; }
  int RowCount() const;
  // The cell text of a data row (0-based) as the grid shows it.
  QString Cell(int row, int column) const;
  QProgressBar* Progress() const { return progress_; }

  void RunSearch();
  void ShowOwner();
  void CloseClick();
  void ExportClick();
  // The spreadsheet file: DOC/VORNIK-메모장-YY-MM-DD.xlsx of the program folder.
  static QString ExportFile();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QString dataFolder_;
  TxEdit* edit_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* owner_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* close_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTableView* grid_ = nullptr;
  MemoHitModel* model_ = nullptr;
};

extern TFormSLMemoScan* FormSLMemoScan;

// Shows the memo search over a register's table (its opener, field prefix
// and the key fields of a hit); says so when the window cannot be made.
void xScanMemos(DbResult (*openTable)(const QString& folder, Dataset& dataset, bool commit, bool rebuild),
                const QString& prefix, const QStringList& keyFields, const ShowRecordCallback& onShowRecord);
