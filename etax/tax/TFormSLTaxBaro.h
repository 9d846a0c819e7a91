// " 전자세금계산서": the window onto the outside e-tax service.
//
// Tabs: " 1.전자세금계산서 발행" (the send list of SLTAX.DBF: documents
// waiting for registration or update, within the list window's marks or
// query; "바로빌로 전송[F5]" sends them, "상태확인[F8]" fetches the issue
// states, "연동문서함[F6]"/"매출보관함[F7]" open member pages, the grid menu
// marks a document "발행안함"), " 2.전자세금계산서 로그인 및 회원가입 " (member
// data with the membership check, joining and changing), " 3.조회 및
// 충전서비스 " (balance, prices, counts, top-up and member home page),
// " 4.인증서 및 인감등록 " (certificate expiry and registration, seal),
// " 5.선택사항  " (FILE, ETC1, ETC2, saved at closing), " 6.종료  " (closes).
// The logic is TaxExchange, EtaxMembership and EtaxMembers.
//
// The tax document list shows the auto-created FormSLTaxBaro modeless on
// the send tab; the main menu creates one with MemberMode set and shows it
// modally on the membership tab with sending switched off. Closing writes
// the options and, once the shop is a member (MODE "OK"), runs the state
// check. The list window's link cancel calls DeleteInvoice on a hidden
// window. User-interface thread only.
#pragma once

#include <QString>

#include <memory>

#include "library/data/Dataset.h"
#include "library/data/SharedRecords.h"
#include "library/ui/ModalDialog.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class TxEdit;
class DatasetGridModel;

class TFormSLTaxBaro : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLTaxBaro(QWidget* parent = nullptr);
  ~TFormSLTaxBaro() override;

  bool MemberMode = false;
  TSGSet TaxSet;
  QString SelectMark;
  qint64 MarkedCount = 0;
  QString ScopeFilter;
  qint64 ScopeCount = 0;

  // Withdraws the document with management key `key` at the service: true
  // on success, with the date "YYYY.MM.DD" in *result; false with the
  // service's error text (cut to 30 bytes), or with an empty text after a
  // message when the service could not be reached.
  bool DeleteInvoice(const QString& dataFolder, const QString& key, bool askFirst, QString* result);

  // ---- The actions (buttons, keys) ----------------------------------------------------
  void ShowSendList();
  void Send();             // F5
  void CheckStates();      // F8
  void MarkNotToSend();    // grid menu 1
  void CheckMembership();
  void Join();
  void ChangeMember();
  void ShowBalance();
  void ShowCertificate();
  void OpenPage(int page);  // EtaxMembership::Page

  QTabWidget* Tabs() const { return tabs_; }
  QString SendLabel() const;
  int SendListCount() const;
  Dataset& SendTable() { return sltax_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QWidget* BuildSendTab();
  QWidget* BuildMemberTab();
  QWidget* BuildBalanceTab();
  QWidget* BuildCertificateTab();
  QWidget* BuildOptionsTab();
  void FillMemberTab();
  void LockLogin(bool locked);
  void SetPasswordEditable(bool editable);
  struct EtaxTyped;
  QString DataFolder() const { return dataFolder_; }

  QString dataFolder_;
  Dataset sltax_, sltaxb_;
  DatasetGridModel* model_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* sendLabel_ = nullptr;
  QLabel* countLabel_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* states_ = nullptr;
  QPushButton* join_ = nullptr;
  QPushButton* home_ = nullptr;
  QCheckBox* changePw_ = nullptr;
  QCheckBox* optEtc1_ = nullptr;
  QCheckBox* optEtc2_ = nullptr;
  QCheckBox* optFile_ = nullptr;
  QLabel *balance_ = nullptr, *taxPrice_ = nullptr, *smsPrice_ = nullptr;
  QLabel *countTax_ = nullptr, *countSms_ = nullptr, *countBoth_ = nullptr, *certificate_ = nullptr;
  QMap<QString, TxEdit*> edits_;
  bool opened_ = false;
};

extern TFormSLTaxBaro* FormSLTaxBaro;
