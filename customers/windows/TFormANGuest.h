// " 고객자료처리": the customer card, the shop's main road. One customer at a
// time with the customer's latest visit under it, the visit history, the
// running totals and the buttons that lead to everything else about the
// customer. Created once at start (FormANGuest) and kept for the whole run;
// shown modeless and hidden again when closed.
//
// States, kept in the caption of the basic-data group box GroupBoxBase:
// "조회" browse, "입력" a new customer, "수정" a change. Keys: F2 new, F3
// edit, F4 delete, F5 search, F6 sort, F7 browse-all, F9 print, F10 visits,
// F12 save, Esc cancel (input) or close (browse), Page Up / Page Down the
// previous / next customer, Alt+M the memo box (input).
//
// The work itself lives in plain classes (customers/logic: CustomerSave,
// CustomerLookup, CustomerSeek, GuestSettings); this window reads its edits
// into them and shows their answers. Other windows show a customer only
// through GoToCustomer; the visit windows make it redisplay changed totals
// through RefreshCustomer.
//
// User-interface thread only.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "customers/logic/CustomerCard.h"
#include "customers/logic/CustomerSave.h"
#include "customers/logic/GuestSettings.h"
#include "customers/logic/GuestTables.h"
#include "customers/logic/VisitValues.h"
#include "library/data/ReachableRecords.h"
#include "library/settings/Rights.h"

class ClickLabel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class TxEdit;

class TFormANGuest : public QWidget {
  Q_OBJECT
 public:
  explicit TFormANGuest(QWidget* parent = nullptr);
  ~TFormANGuest() override;

  // ---- Public fields ---------------------------------------------------------------
  QString DataFolder;          // the data folder, read when the window is shown
  quint32 VisitRecNo = 0;      // ANS.DBF record of the visit shown; 0 none
  CustomerSave::ChangeRead changeRead_;  // the customer and visit as F3 read them
  QString memoBase_;                      // the memo pad as F3 showed it
  bool MemoAtTop = false;      // ANTYPE.INI FORM/GoMemo
  bool ShowPictureWindow = false;  // ANTYPE.INI FORM/AddPic
  bool OpenedByGoTo = false;   // set by GoToCustomer until the window is shown again
  QPointer<QWidget> CallerForm;  // gets the focus back when this window closes
  QString CallSerial;          // the call the shown customer was opened from

  // ---- Entry points for other windows -----------------------------------------------
  // Shows the customer with this number (as SLM05 holds it, or typed); a
  // pending entry is saved first. A number not found leaves the window on
  // the customer it showed. `phone` (optional) colours the first telephone
  // edit with the same digits. The caller shows the window first.
  void GoToCustomer(QWidget* sender, const QString& phone, const QString& number, const QString& callSerial);
  // Starts a new customer with the caller's number in the telephone edit
  // (or the mobile edit for a number beginning "01"); a pending entry is
  // saved first.
  void NewCustomerFromCall(const QString& phone, const QString& callSerial);
  // Re-reads the customer table and shows the current customer again.
  void RefreshCustomer();

  // ---- Display -------------------------------------------------------------------------
  void ShowCustomer();
  void ShowLatestVisit();
  void ClearVisit();
  void ShowPosition();
  void ReadSettings();

  // ---- States --------------------------------------------------------------------------
  void EnterBrowseState(const QString& word = CustomerSave::kBrowseWord);
  void ColourForBrowse();
  void EnterInputState(const QString& word);
  void ColourForInput();
  void ClearCustomer();
  void PrepareNewNumber();
  // The state word ("조회", "입력", "수정").
  QString StateWord() const;
  EntryState State() const;

  // ---- Actions (the buttons) -------------------------------------------------------------
  void NewCustomer();      // "신규고객[F2]"
  void ChangeCustomer();   // "자료수정[F3]"
  void DeleteCustomer();   // "고객삭제[F4]"
  void SeekCustomer();     // "고객검색[F5]"
  void SortCustomers();    // "정렬[F6]"
  void BrowseAll();        // "전체[F7]"
  void OpenVisits();       // "접수관리[F10]"
  // Entry 1 to 7 of the visit history's pop-up menu (2 is also a double
  // click on a row).
  void VisitMenu(int entry);
  // The right an entry of that menu asks (none for the font and the
  // column layout), and whether the user holds it now.
  static std::optional<Right> VisitEntryRight(int entry);
  static bool VisitEntryAllowed(int entry);
  bool Save();             // "저장[F12]"; true when saved
  void CancelEntry();      // "취소[Esc]"

  // The open tables (tests and the side windows read them).
  GuestTables& Tables() { return tables_; }
  // The card and visit as the edits hold them now.
  CustomerCard CardFromEdits() const;
  VisitValues VisitFromEdits(QString* badField = nullptr) const;
  // The text of the status line's position ("3 / 120": the customer's
  // place among the customers of the order and their count, deleted ones
  // never counted).
  QString PositionText() const;
  QString OrderText() const;

 signals:
  // A customer was saved or deleted: the customer register and the unpaid
  // list refresh themselves when their tables are open.
  void customersChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Layout (TFormANGuestLayout.cpp).
  void BuildLayout();
  QWidget* BuildBasicGroup();
  QWidget* BuildTotalsGroup();
  QWidget* BuildVisitPage();
  QWidget* BuildSideButtons();
  QWidget* BuildMainButtons();
  QWidget* BuildStatusLine();
  TxEdit* Edit(const QString& field, const QString& format, int maxBytes, QWidget* parent);
  void BindKeys();

  // Display helpers (TFormANGuest.cpp).
  void FillVisitGrid();
  void ShowCard(const CustomerCard& card);
  void ShowVisit(const VisitValues& visit);
  void SetAmountsLocked(bool locked);
  // The buttons of browse state that a right enables.
  void ApplyBrowseRights();
  void SetGroupsInteractive(bool on);
  void SetInputColours(bool input);
  void MarkPhone(const QString& phone);
  void ClearPhoneMarks();
  void Navigate(int how);
  void RefreshOtherWindows();
  bool OpenTables();
  void CloseTables();

  // Entry (TFormANGuestEntry.cpp).
  void ConnectInputAids();
  void OnNumberLeft();
  void OnPickClass();
  void OnPickStaff();
  void OnPickSex();
  void OnPickCalendar();
  void OnPickDate(TxEdit* edit);
  void OnReceivedClicked(bool checked);
  void OnAmountLeft();
  void OnPaidClicked(bool checked);
  void OnPhoneLeft(TxEdit* edit);
  void LayOutPhone(TxEdit* edit);
  void OnPhoneEntered(TxEdit* edit);
  void OnAddress2Entered();
  void OnRoadNameClicked(bool checked);
  void CheckNameDuplicate();
  void CheckPhoneDuplicate(TxEdit* edit);
  void LookUpAddress(bool byZip);
  void GoToMemo();
  void ShowFieldProblem(const QString& field, const QString& message);
  bool EnterPressed(QObject* watched);

  // Side actions (TFormANGuestSide.cpp).
  void ConnectSideButtons();
  void OpenMemoPad();
  void OpenFamily();
  void OpenRelated();
  void OpenPicture();
  void OpenAnniversaries();
  void PrintCard();
  void SendText();
  void OpenSettings();
  void OpenDocuments();
  void SendMail();
  void OpenCalls();
  void ChangeGridFont();
  void ResetGridLayout();
  QString CurrentReceipt() const;

  GuestTables tables_;
  GuestSettings::WindowValues settings_;
  bool tablesOpen_ = false;

  // Controls by field name (xEdit<FIELD>) and by purpose.
  QHash<QString, TxEdit*> edits_;
  QHash<QString, QLabel*> labels_;
  QGroupBox* groupBase_ = nullptr;
  QGroupBox* groupTotals_ = nullptr;
  QGroupBox* groupVisit_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QCheckBox* roadName_ = nullptr;
  QCheckBox* mail_ = nullptr;
  QCheckBox* sms_ = nullptr;
  QCheckBox* received_ = nullptr;
  QCheckBox* paid_ = nullptr;
  QCheckBox* rightEye_ = nullptr;
  QCheckBox* leftEye_ = nullptr;
  QComboBox* payment_ = nullptr;
  QTableView* grid_ = nullptr;
  QStandardItemModel* gridModel_ = nullptr;
  QLabel* position_ = nullptr;
  // What the position counts; forgotten when customers are deleted here.
  mutable ReachableRecords reachable_;
  QLabel* orderName_ = nullptr;
  QList<QToolButton*> navigator_;
  QHash<QString, QPushButton*> buttons_;  // by object name
  QList<QPushButton*> sideButtons_;
  QString markedPhone_;
};

extern TFormANGuest* FormANGuest;
