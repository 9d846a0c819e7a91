// " 업체 자료관리": the company window. One company of SLC.DBF at a time in
// single edits, with its memo pad and the buttons that lead to its side
// records. Created once at start (FormCorpMain), shown modeless and on top,
// hidden again when closed.
//
// States, shown in the caption of the group box GroupBoxBase: "조회" browse,
// "입력" a new company, "수정" a change. Keys: F2 new, F3 edit, F4 delete,
// F5 search, F6 sort, F7 browse-all, F9 print, F12 save, Esc cancel (input)
// or close (browse), Page Up / Page Down the previous / next company
// (browse, with the add right), Alt+M the memo (input).
//
// The work lives in CorpMainModel (companies/register/logic); this window reads its
// edits into a CompanyCard, calls the model and shows its answers. Other
// windows show a company through GoToCompany; the caller-ID companion
// starts one from a received call through NewCompanyFromCall.
//
// User-interface thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "companies/register/logic/CorpMainModel.h"
#include "companies/register/logic/CorpSettings.h"

class QCheckBox;
class TFormCorpDupe;
class TFormSLCom;
class TFormSLCorpMember;
class TFormSLDoc;
class TFormSLImage;
class TFormSLLstMain;
class TFormSLMailSend;
class TFormSLMemo;
class TFormSLModelMain;
class TFormSLRelMain;
class TFormSLSaup;
class TFormSLTel;
class TxSMS;
class TxZipCode;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TxEdit;

class TFormCorpMain : public QWidget {
  Q_OBJECT
 public:
  explicit TFormCorpMain(QWidget* parent = nullptr);
  ~TFormCorpMain() override;

  // ---- Public fields ----------------------------------------------------------------------------
  QString DataFolder;            // read when the window is shown
  bool GoMemo = false;           // CORPMAIN.INI GoMemo
  bool AddPic = false;           // CORPMAIN.INI AddPic
  bool OpenedByGoTo = false;     // set by GoToCompany, cleared at every show
  QPointer<QWidget> OpenerForm;  // gets the focus back when this window closes

  // ---- Entry points for other windows -------------------------------------------------------------
  // Shows the company with that number (as SLM05 holds it, or typed),
  // remembering the caller and the call serial, and colours the first
  // telephone edit with the same digits as `phone`. A pending entry is saved
  // first; when that save does not happen the window stays on the entry and
  // the result is false. A number not on file leaves the window on the
  // company it showed (true: the window did what it could). The caller
  // shows the window first.
  bool GoToCompany(QWidget* caller, const QString& phone, const QString& companyNo, const QString& callSerial);
  // Saves a pending entry, starts a new company with the caller's number in
  // the contact's mobile (numbers beginning "01") or the business telephone,
  // and keeps the call serial so that the save files the call under the new
  // company. False when the window could not start the new company.
  bool NewCompanyFromCall(const QString& phone, const QString& callSerial);

  // ---- Display and states ---------------------------------------------------------------------------
  void ReadSettings();
  void ShowRecord();
  void EnterBrowseState(const QString& word = CorpWords::kBrowse);
  // The buttons of browse state that a right enables.
  void ApplyBrowseRights();
  void EnterInputState(const QString& word);
  void PaintEditsForInput();
  void PaintEditsForBrowse();
  QString StateWord() const;

  // ---- Actions (the buttons) ------------------------------------------------------------------------
  void NewCompany();     // "신규등록[F2]"
  void ChangeCompany();  // "자료수정[F3]"
  void DeleteCompany();  // "삭제[F4]"
  bool Save();           // "저장[F12]"; true when saved
  void CancelEntry();    // "취소[Esc]"
  void OpenSettings();   // "환경설정"
  void OpenMemoPad();    // "메 모 장"
  void OpenPicture();    // "그림참조"
  void SeekCompany();       // "자료검색[F5]": TFormCorpSeek, then its company
  void SortCompanies();     // "정렬[F6]": TFormCorpSort on the window's table
  void ShowAllCompanies();  // "전체[F7]": TFormCorpAll; its company stays current
  void OpenLedger();        // "거래내역": the company's ledger, modal

  // ---- Side windows (TFormCorpMainSide.cpp) -------------------------------------------------------
  // Each Fill sets what its window is handed of the company shown; each
  // Open creates the window, fills it and shows it.
  void FillMemoPad(TFormSLMemo& pad) const;
  void FillPicture(TFormSLImage& picture) const;
  void FillEmployees(TFormSLCorpMember& employees) const;
  void FillLedger(TFormSLLstMain& ledger) const;
  void FillDetails(TFormSLCom& details) const;
  void FillSerials(TFormSLModelMain& serials) const;
  void FillRelated(TFormSLRelMain& related) const;
  void FillText(TxSMS& sms);
  void FillDocuments(TFormSLDoc& documents) const;
  void FillCalls(TFormSLTel& calls) const;
  void FillMail(TFormSLMailSend& mail) const;
  void FillRegistration(TFormSLSaup& registration) const;
  void OpenEmployees();     // "사원정보"
  void OpenDetails();       // "기타내역"
  void OpenSerials();       // "일련번호"
  void OpenRelated();       // "관계인자료"
  void SendText();          // "개별문자"
  void OpenDocuments();     // "문서파일"
  void OpenCalls();         // "수신내역"
  void SendMail();          // "e-메일전송"
  void OpenRegistration();  // "사업자정보"

  // ---- Entry aids ------------------------------------------------------------------------------------
  // The duplicate test of a new company: the companies whose SLM65 holds
  // the text (blanks and "-" removed) in TFormCorpDupe. Picking one goes to
  // it and asks whether the entry is dropped. The window's order, set and
  // record stay as they were otherwise. True when the list was shown.
  bool CheckDuplicate(const QString& text);
  // Shows the duplicate list (tests replace it): its modal result.
  std::function<int(TFormCorpDupe& dupe)> ShowDupe;
  // Enter in an edit: runs the aid the edit has in the current state.
  void EnterPressed(const QString& field);
  // The calendar and the pick lists of the starred labels.
  void PickDate();
  void PickClass();
  void PickPosition();
  // The post-code (Enter in the post code) and address (Enter in line 1)
  // lookups of the business site (head = false) or the head office.
  void LookUpZip(bool head);
  void LookUpAddress(bool head);
  // A lookup's result into the site's edits, telephones with its area code.
  void ApplyZip(const TxZipCode& zip, bool head);
  // A click on the road-name box of the site or the head office.
  void RoadBoxClicked(bool head);
  TxEdit* EditOf(const QString& field) const { return edits_.value(field); }
  QCheckBox* RoadBox(bool head) const { return head ? headRoad_ : siteRoad_; }
  QCheckBox* MailBox(bool head) const { return head ? headMail_ : siteMail_; }

  CorpMainModel& Model() { return model_; }
  // The company as the edits hold it now.
  CompanyCard CardFromEdits() const;
  // The call serial the next save files (the model's).
  QString CallSerial() const { return model_.callSerial; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Layout (TFormCorpMainLayout.cpp).
  void BuildLayout();
  QWidget* BuildBaseGroup();
  QGroupBox* BuildAddressGroup(bool headOffice);
  QWidget* BuildSideButtons();
  QWidget* BuildStatusLine();
  QWidget* BuildMainButtons();
  TxEdit* Edit(const QString& field, const QString& format, int maxBytes, QWidget* parent);
  QLabel* Caption(const QString& field, const QString& text, QWidget* parent);
  void BindKeys();

  void ShowCard(const CompanyCard& card);
  void SetPostCodeMask(bool free);
  void SetBoxesEnabled(bool on);
  void Navigate(CorpMainModel::Step step);
  void MarkPhone(const QString& phone);
  void GoToMemo();
  void PrintCard();  // F9: the current company's card
  void ConnectSideButtons();
  void InstallEntryAids();
  void ShowFieldProblem(const QString& field, const QString& message);

  CorpMainModel model_;
  CorpSettings::Values settings_;

  QHash<QString, TxEdit*> edits_;
  QHash<QString, QLabel*> labels_;
  QHash<QString, QPushButton*> buttons_;
  QList<QPushButton*> sideButtons_;
  QList<QToolButton*> navigator_;
  QGroupBox* groupBase_ = nullptr;
  QGroupBox* groupSite_ = nullptr;
  QGroupBox* groupHead_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QCheckBox* sms_ = nullptr;
  QCheckBox* siteMail_ = nullptr;
  QCheckBox* headMail_ = nullptr;
  QCheckBox* siteRoad_ = nullptr;
  QCheckBox* headRoad_ = nullptr;
  QLabel* counter_ = nullptr;
  QLabel* sortTitle_ = nullptr;
  QLabel* sortName_ = nullptr;
};

extern TFormCorpMain* FormCorpMain;
