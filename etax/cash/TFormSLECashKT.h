// " 현금영수증": the client of the operator's cash-receipt approval. Three
// pages: " 1.현금영수증 발행" (the pending receipts and "KT로 전송[F5]"),
// " 2.현금영수증 로그인 및 가맹점등록 " (the shop's merchant number, its
// check at the operator and "회원정보저장") and " 3.이용안내 ".
//
// Created per use: modal on the send page by the cash-receipt list (which
// sets Mark and MarkedCount), modal on the merchant page with HelpMode by
// the main menu (the send button then stays off), and hidden by the list's
// approval cancel (RequestCashCancel only). The requests go through
// etax/cash/logic/CashApproval.h to the approval server named in
// LOG/SLSERVICE.INI [KTCASH]. Grid layout and position kept under
// "SLECashKT5". User-interface thread only.
#pragma once

#include <QString>

#include "etax/cash/logic/CashApproval.h"
#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class CashGridModel;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TxEdit;

class TFormSLECashKT : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLECashKT(QWidget* parent = nullptr);
  ~TFormSLECashKT() override;

  bool HelpMode = false;
  QString Mark;
  qint64 MarkedCount = 0;
  QString DataPath;
  QString MerchantNo;  // digits only
  int DoneCount = 0;
  int FailCount = 0;

  // One approval: true when it succeeded.
  bool RequestCashApproval(const QString& identity, const QString& use, int supply, int vat, QString* approvalNo,
                           QString* message, QString* moment);
  // The cancel of an approved receipt: true when it succeeded; *unknown
  // (when given) when it went out without a clean answer.
  bool RequestCashCancel(const QString& approvalNo, const QString& issueDate, const QString& identity,
                         const QString& use, int supply, int vat, const QString& reason, QString* cancelNo,
                         QString* message, QString* moment, bool* unknown = nullptr);

  void SelectPending();
  // "KT로 전송[F5]": the network-cancel pass, then the approval pass.
  void Send();
  void ReadMerchantNo();
  bool CheckMerchantNo();
  void SaveMerchantNo();
  // "가맹점등록 확인".
  void CheckMerchant();

  QString ResultText() const;
  QString CountText() const;
  QString MerchantResultText() const;
  QTabWidget* Pages() const { return pages_; }
  QPushButton* SendButton() const { return send_; }
  TxEdit* MerchantEdit() const { return merchant_; }
  Dataset& Table() { return cash_; }

  // Tests: the time-out of one exchange with the server.
  void SetTimeoutForTesting(int ms) { timeoutMs_ = ms; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  CashApproval::Settings CurrentSettings() const;
  std::unique_ptr<CashApproval::Client> NewClient() const;

  Dataset cash_;
  CashGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QLabel* result_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* merchantResult_ = nullptr;
  QPushButton* send_ = nullptr;
  TxEdit* merchant_ = nullptr;
  int timeoutMs_ = 0;
};
