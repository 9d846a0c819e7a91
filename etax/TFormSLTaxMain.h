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
// under "SLTaxMain9". The work lives in etax/logic/TaxList.h and
// TaxDocument.h. User-interface thread only.
#pragma once

#include <QHash>
#include <functional>
#include <QString>
#include <QWidget>

#include "etax/logic/TaxList.h"
#include "library/data/Dataset.h"
#include "library/data/SharedRecords.h"

class ListGridModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

class TFormSLTaxMain : public QWidget {
  Q_OBJECT
 public:
  explicit TFormSLTaxMain(QWidget* parent = nullptr);
  ~TFormSLTaxMain() override;

  // ---- State -------------------------------------------------------------------------------------
  QString DataFolder;
  QString SelectMark;
  qint64 MarkedCount = 0;
  QString ScopeFilter;
  qint64 ScopeCount = 0;
  TSGSet TaxSet;

  // The service's withdrawal of a document; by default a hidden e-tax
  // window's DeleteInvoice (tests put a fake here).
  TaxList::DeleteInvoiceCall DeleteInvoice;

  Dataset& TaxTable() { return tax_; }
  Dataset& LineTable() { return lines_; }
  ListGridModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  QPushButton* Button(const QString& name) const { return buttons_.value(name); }
  QMenu* Popup() const { return popup_; }
  QString StatusText() const;

  // ---- Operations -----------------------------------------------------------------------------
  void LoadTaxSettings();
  void ApplyRights();
  void MarkOrderColumn();
  void ShowRecordCount();
  // Reads the tables afresh and lists the rows again (the send window calls
  // it when it closes).
  void RefreshList();
  void GoToRecord(quint32 recno);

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
  void ToggleMark();          // Space
  void CancelCurrentLink();   // popup 1
  void CancelTypedLink();     // popup 2
  void DeleteCurrent();       // popup 3, Ctrl+D
  void RenumberDocuments();   // popup 4
  void CloseWindow();         // "완료[Esc]"

  // Tests: runs `body` around a print as F7 and F8 do (the marked
  // documents only while they are shown, the list as before afterwards).
  void WithMarked(const std::function<void()>& body);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                         void (TFormSLTaxMain::*action)());
  void OnRowChanged();
  void Reload(quint32 recno);
  void CloseTables();
  void EditDocument(const QString& mode);
  static void Report(const DbResult& r);

  Dataset tax_;
  Dataset lines_;
  ListGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* status_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* deleteItem_ = nullptr;
  QAction* renumberItem_ = nullptr;
  QHash<QString, QPushButton*> buttons_;
  bool syncing_ = false;
};

extern TFormSLTaxMain* FormSLTaxMain;
