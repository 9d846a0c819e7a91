// " 세금계산서/거래명세서 관리": the work window of the electronic tax
// documents. A grid over SLTAX.DBF (its lines in SLTAXB.DBF follow) with new
// and changed documents through the entry window, quick search, sort,
// prints and issue lists, a date range, multi-selection by marks, the
// settings, the send window of the e-tax service, the per-company history
// and, in the grid's menu, link cancel, delete, renumbering, font, grid
// reset and help.
//
// Created at start (FormSLTaxMain), kept for the whole run, shown modeless
// and on top; closing hides it. The tables are open while it is shown.
// Order (SLSTRING.INI [SLTaxMain9] SORT), grid layout and position are kept
// under "SLTaxMain9". The work lives in etax/tax/logic/TaxList.h and
// TaxDocument.h. User-interface thread only.
#pragma once

#include <functional>
#include <QString>

#include "etax/tax/logic/TaxList.h"
#include "library/data/Dataset.h"
#include "library/data/SharedRecords.h"
#include "library/ui/MarkedListWindow.h"

class ListGridModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

class TFormSLTaxMain : public MarkedListWindow {
  Q_OBJECT
 public:
  explicit TFormSLTaxMain(QWidget* parent = nullptr);
  ~TFormSLTaxMain() override;

  // ---- State -------------------------------------------------------------------------------------
  QString ScopeFilter;
  qint64 ScopeCount = 0;
  TSGSet TaxSet;

  // The service's withdrawal of a document; by default a hidden e-tax
  // window's DeleteInvoice (tests put a fake here).
  TaxList::DeleteInvoiceCall DeleteInvoice;

  Dataset& TaxTable() { return table_; }
  Dataset& LineTable() { return lines_; }
  ListGridModel* Model() const { return model_; }

  // ---- Operations -----------------------------------------------------------------------------
  void LoadTaxSettings();
  void ApplyRights() override;
  void ShowRecordCount() { UpdateCounter(); }

  void OpenSettings();        // "환경설정"
  void NewDocument();         // F2
  void ChangeDocument();      // F3, double click
  void SeekDocument();        // F5
  void SortDocuments();       // F6
  void PrintInvoices();       // F7
  void PrintStatements();     // F8
  // False when the supplier is still the settings' sample and the user
  // chose to fill the settings instead of printing.
  bool SupplierReadyToPrint();
  void PeriodIssueList();     // F9
  void CompanyIssueList();    // F10
  void SetRange();            // F11
  void ShowAll();             // F12
  void OpenSendWindow();      // "전자세금계산서"
  void OpenHistory();         // "개별발행이력"
  void CancelCurrentLink();   // popup 1
  void CancelTypedLink();     // popup 2
  void DeleteCurrent();       // popup 3, Ctrl+D
  void RenumberDocuments();   // popup 4
  void CloseWindow();         // "완료[Esc]"

  // Tests: runs `body` around a print as F7 and F8 do (the marked
  // documents only while they are shown, the list as before afterwards).
  void WithMarked(const std::function<void()>& body);

 protected:
  DbResult OpenTables(Dataset& tax) override;
  void CloseMoreTables() override;
  void AfterShow() override { LoadTaxSettings(); }
  void EditCurrent() override { ChangeDocument(); }
  // The range's hit count while a range is in force, else the position and
  // the record count.
  QString CounterText() override;

 private:
  void EditDocument(const QString& mode);
  static void Report(const DbResult& r);

  Dataset lines_;
  // While WithMarked runs: the marked documents the list holds, 0 when none
  // of them is in the range in force (the list is the range then).
  qint64 markedListed_ = 0;
  QAction* linkItem_ = nullptr;
  QAction* typedLinkItem_ = nullptr;
  QAction* deleteItem_ = nullptr;
  QAction* renumberItem_ = nullptr;
};

extern TFormSLTaxMain* FormSLTaxMain;
