// " 세금계산서/거래명세서 - <buyer>": the item lines of one buyer (the caller
// sets BuyerNo, BuyerName and BuyerTable, positioned on the buyer, and
// shows it modally). The figures are computed as they are typed
// (PaperDocs::ComputeLine, when the price, quantity or supply edit is left
// or the VAT-included box is clicked); a VAT typed afterwards is kept.
//
// States in the caption of the detail box: "자료조회", "신규입력",
// "자료수정", "자료삭제". Keys: F2 new, F3 edit (also a double click), F4
// delete, F7 the tax invoice and F8 the statement of a document (asked by
// TFormSLScope41; only this buyer's lines of that number), F12 closes in
// browse state and saves in input, Esc cancels or closes. "환경설정"
// (administrator) opens TFormSGSet and reads the settings again.
// User-interface thread only.
#pragma once

#include <QHash>
#include <QList>

#include "companies/paper/PaperGrid.h"
#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "library/data/SharedRecords.h"
#include "library/ui/ModalDialog.h"

class DatasetGridModel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class TxEdit;

class TFormSGItem : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSGItem(QWidget* parent = nullptr);
  ~TFormSGItem() override;

  QString BuyerNo;             // ASDOC01 as stored
  QString BuyerName;           // ASDOC03
  Dataset* BuyerTable = nullptr;  // not owned
  TSGSet SGSet;

  void ReadSettings();
  // The line computation on the edits.
  void xEditLST18Exit();

  void NewLine();    // "신규[F2]"
  void EditLine();   // "수정[F3]"
  void DeleteLine(); // "삭제[F4]"
  bool Save();       // "자료저장[F12]"
  void CancelInput();
  void PrintDocument(bool taxInvoice);  // F7 / F8
  void OpenSettings();                  // "환경설정"
  // The settings on the supplier's page, before a print; true when saved.
  bool OpenSupplierSettings();

  QString StateWord() const;
  Dataset& Lines() { return lines_; }
  int RowCount() const;
  TxEdit* edit(const QString& field) const { return edits_.value(field); }
  QCheckBox* includedBox() const { return included_; }
  QString LastDocumentText() const;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildLayout();
  void ShowLine();
  void EnterBrowse();
  void EnterInput(const QString& word);
  void PaintColumns();

  Dataset lines_;
  RecordMerge read_;  // the record as its change began
  QTableView* grid_ = nullptr;
  PaperGrid rows_{lines_, nullptr};
  QList<QToolButton*> navigator_;
  QGroupBox* group_ = nullptr;
  QHash<QString, TxEdit*> edits_;
  QHash<QString, QPushButton*> buttons_;
  QCheckBox* included_ = nullptr;
  TxEdit* lastDoc_ = nullptr;
  QLabel* counter_ = nullptr;
  bool computing_ = false;
};
