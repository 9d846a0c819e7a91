// " 거래내역": enters a new tax document or changes the current one: the
// buyer, up to 20 item lines with their VAT, the totals, the issue and
// payment kinds and the service state.
//
// The list window creates it per use, sets the public fields, shows it
// modally and frees it; it works on the list window's open SLTAX.DBF and
// SLTAXB.DBF datasets. Modal result 1 after a save, 2 when cancelled; F12
// saves, Esc cancels. Position kept under "SLTaxITem". The rules of amounts,
// numbering and the save live in etax/tax/logic/TaxDocument.h. An amount the
// window computes or reads (a row's supply and VAT, the totals, the balance)
// is shown with all its digits even when it is wider than its edit; the
// save then refuses what a record cannot hold, naming the amount. Supply,
// VAT and total are read-only: they follow the rows whose item is not blank
// (again on leaving an item) and are stored as the kept lines' sums.
//
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>

#include "etax/tax/logic/TaxDocument.h"
#include "library/data/SharedRecords.h"
#include "library/ui/ModalDialog.h"

class Dataset;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TxEdit;

// The quick search of the tax documents as the entry window calls it to
// copy an earlier buyer: it opens without a range; on a choice it sets the
// record number of SLTAX.DBF and returns true; on cancel it returns false.
using TaxSeekRoutine = std::function<bool(quint32& recNo)>;

class TFormSLTaxItem : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLTaxItem(QWidget* parent = nullptr);

  // ---- Set by the caller before showing -------------------------------------
  QString Mode;  // "신규" or "수정"
  Dataset* TaxTable = nullptr;
  Dataset* LineTable = nullptr;
  TSGSet TaxSet;
  // The quick search of the list window; while unset the copy button says
  // that it is not available yet.
  TaxSeekRoutine OnSeekTaxDocument;

  // ---- Working fields ----------------------------------------------------------
  QString OldNumber;  // the number the stored lines are keyed by (10 wide)
  QString NewNumber;  // the number being saved (10 wide)

  // ---- Inner operations (also driven by tests) -----------------------------
  void ProposeNumber();
  void LineVat(int row);  // row 1..20; then SumLines
  void SumLines();
  // The save of "자료저장[F12]": true when the document was saved.
  bool SaveClick();
  // "세금계산서 발행내역": copies the buyer of a chosen earlier document.
  void CopyEarlierBuyer();

  // The controls of row n (1..20).
  struct Row {
    TxEdit* date = nullptr;
    TxEdit* item = nullptr;
    TxEdit* standard = nullptr;
    TxEdit* price = nullptr;
    TxEdit* quantity = nullptr;
    TxEdit* unit = nullptr;
    TxEdit* supply = nullptr;
    QCheckBox* included = nullptr;
    TxEdit* vat = nullptr;
  };
  const Row& row(int n) const { return rows_[static_cast<size_t>(n - 1)]; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RecordMerge read_;  // the header as its change began
  std::array<TaxDocs::TaxLine, TaxDocs::kLines> readRows_;  // its lines then
  void Open();
  void ResetRows();
  void FillHeader(const TaxDocs::TaxHeader& h, bool withAmounts);
  void SetNumberLabel(bool company);
  TaxDocs::TaxLine LineOf(int n) const;
  TaxDocs::TaxDocument Document() const;
  // What leaving a field does (also run for the focused field at save).
  void Leave(TxEdit* edit);
  void LeavePrice(int n);
  void LeaveQuantity(int n);
  void UpdateSupply(int n);
  void LeaveBalanceField();
  void CheckBizNo(TxEdit* edit, QLabel* error);
  void PickIssueDate();
  TxEdit* HeaderEdit(const QString& name, int maxLength, const QString& format = QString());

  bool shownOnce_ = false;
  TxEdit* number_ = nullptr;
  TxEdit* issueDate_ = nullptr;
  TxEdit* buyerNo_ = nullptr;
  QLabel* buyerNoLabel_ = nullptr;
  TxEdit* bizNo_ = nullptr;
  TxEdit* subBizNo_ = nullptr;
  QLabel* bizNoError_ = nullptr;
  QLabel* subBizNoError_ = nullptr;
  QList<TxEdit*> texts_;  // SLTAX05..10, 19, 20, 24..26 in that order
  std::array<TxEdit*, 6> totals_{};  // SLTAX13..18
  QComboBox* issueKind_ = nullptr;
  QComboBox* payKind_ = nullptr;
  QComboBox* state_ = nullptr;
  QPushButton* copyButton_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::array<Row, TaxDocs::kLines> rows_;
};
