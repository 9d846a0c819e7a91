// The send window of a text-message service: recipient list, message editor
// with its byte counter, sender and recipient, immediate or reserved
// sending, balance, stored texts, MMS picture, spreadsheet address book,
// exclusion of recipients and a group send with its summary. The four
// services' windows are this one design; SmsWindowDesign holds what differs.
//
// Each window is created once at start, modeless and on top, and registers
// itself as its service's SmsSendTarget (TxSMS fills and shows it). Every
// request to the service goes through the SmsProvider that
// xNewSmsProvider gives when the window is shown.
//
// Messages go through Notify: silent from a send-at-once until the window
// is shown again, except the notice that the service cannot send yet, which
// is always shown (a request is never dropped without a word).
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "messaging/sms/SmsProvider.h"
#include "messaging/sms/SmsRecipients.h"
#include "messaging/sms/SmsSendTarget.h"

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStringListModel;
class QTabWidget;
class ClickLabel;

struct SmsWindowDesign {
  enum class Kept { IniLines, NamooStrings, TextFile };

  SmsService service;
  QString objectName;
  QString caption;          // the window caption before the service's address
  bool captionHasAddress;   // " (address)" follows the caption
  bool packedCounter;       // Namoonet: "n / 80" over xMemoToText(editor, 16)
  int redFrom;              // the counter turns red (and MMS is chosen) from here
  bool radios;              // SMS / MMS radio buttons
  int titleMax;             // characters of the title (0: no title)
  bool picture;             // picture, address book and exclusion
  bool pictureChoosesKind;  // choosing a picture selects MMS, cancelling SMS
  bool pack;                // the PACK labels
  Kept kept;
  QString sentinel;         // IniLines: the sentinel after the last line
  QString switchSection;    // UserSave/UserDown through the string store ("": SLSMSMSG.INI [SMS])
  int narrowWidth;          // width set before a fill (0: unchanged)
  int wideWidth;            // width with the right-hand panel
  int senderMin;            // sender digits at least (1: not blank)
  bool recipientDigits;     // recipient and sender are reduced to digits (else sent trimmed as typed)
  bool asks;                // ANSW asks before sending
  bool dupeCheckBox;        // duplicates skipped by CheckBoxDupe (else DUPE)
  bool progress;            // the group send shows a progress window and fills placeholders
  bool balanceCheck;        // a group larger than the possible count is refused
  bool runPending;          // window messages run after showing
  bool storesPackedText;    // SMSMSG of a saved text: xMemoToText(editor, 0) (else xSmsText)
  bool rightTexts;          // the right-hand panel loads and stores texts too
  // Before sending: the SMS limit of 90 bytes, a future moment offered as a
  // reservation, a picture with an SMS, a short MMS, and ANSW's question
  // last of them.
  bool kindQuestions = false;
  bool titleFromLines = false;  // an MMS without a title takes the message's first two lines (else refused)
  bool loginEverySend = false;  // every send logs in first
  bool registerButton = false;  // "레지스터": the service's client installed again
  // The message is xMemoToText(editor, 16) cut to 80 bytes, and the sender
  // is named "보낼사람" in the checks.
  bool packedMessage = false;
  bool payNeedsUserCash = false;  // "잔액충전" only with SLUSER.INI [SMS] UserCash=Y
  QString secondCaption;          // the caption of account "2" ("": the same)
};

class SmsSendWindow : public QWidget, public SmsSendTarget {
  Q_OBJECT
 public:
  SmsSendWindow(SmsWindowDesign design, QWidget* parent = nullptr);
  ~SmsSendWindow() override;

  const SmsWindowDesign& Design() const { return design_; }

  // Tests replace these: a modal run of a dialog, and the picture file
  // dialog ("" cancelled).
  std::function<int(QDialog&)> RunDialog;
  std::function<QString()> AskPictureFile;

  // ---- SmsSendTarget ----
  SmsService Service() const override { return design_.service; }
  void BeginFill() override;
  void SetMessageText(const QString& text) override;
  void SetSenderText(const QString& text) override;
  void SetRecipientText(const QString& text) override;
  void AddListLine(const QString& line) override;
  void OpenRightPanel(const QString& name, const QString& phone, const QString& message,
                      const QString& sender) override;
  void TakeRecipients(SmsRecipients&& block) override;
  void SetAccount(const QString& account) override { account_ = account; }
  void SetRecipientTextMaker(std::function<QString(const QString&, const QString&)> maker) override;
  void MarkSenderFromCaller(int side) override;
  void ShowFilled() override;
  void SendAtOnce() override;
  void BringToFront() override;

  // ---- Actions (the buttons') ----
  void Send();            // "전송"
  void ClearMessage();    // "취소"
  // "문장가져오기", "문장저장하기" of the left (1) or right-hand (2) message.
  void LoadText(int side = 1);
  void SaveText(int side = 1);
  void ChoosePicture();   // "사진첨부"
  void ImportSheet();     // "엑셀불러오기"
  void ToggleExclusion(); // F4 on the list
  void Pack(int side);    // "PACK"
  void InsertSymbol(int n);  // symbol button n (1..24)
  bool Login(bool showSuccess);
  void ReadBalance();
  void OpenPage(SmsPage page);

  // ---- State, for tests and the provider windows ----
  const SmsRecipients& Recipients() const { return block_; }
  QStringList ListLines() const;
  bool Silent() const { return silent_; }
  bool LoginTried() const { return loginTried_; }
  bool RightPanel() const { return rightPanel_; }
  QString Account() const { return account_; }
  QPlainTextEdit* MessageEditor() const { return memo_; }
  QString PicturePath() const { return picturePath_; }

  static const QStringList& Symbols();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildUi();
  void Notify(const QString& text);
  void NotifyUnavailable();
  SmsPrompts Prompts();
  void Reregister();
  int Run(QDialog& dialog);
  void UpdateCounter();
  void UpdateRightCounter();
  void SetBalanceLabels(const SmsBalance& b);
  void RestoreKept();
  void StoreKept();
  void SetListFromBlock();
  void SetServiceButtons(bool on);
  SmsAccount ReadAccount();
  void SendMessage();
  bool KindQuestions();
  QString SenderOf(const QLineEdit* edit) const;
  // The text a message editor sends.
  QString MessageOf(const QPlainTextEdit* memo) const;
  bool SendOne(const QString& sender, const QString& recipient, const QString& name, const QString& text, int side);
  void SendGroup(const QString& sender, const QString& text);
  QString Title() const;
  bool Mms() const;
  void Reservation(QString* date, QString* time) const;
  bool SkipDuplicates() const;

  SmsWindowDesign design_;
  std::unique_ptr<SmsProvider> provider_;
  SmsRecipients block_;
  bool listFromBlock_ = false;
  QString account_ = QStringLiteral("1");
  QString accountId_;
  bool silent_ = false;
  bool rightPanel_ = false;
  bool loginTried_ = false;
  bool askBeforeSend_ = false;
  bool skipDuplicates_ = true;
  bool senderFromCaller_ = false;
  bool rightSenderFromCaller_ = false;
  QString picturePath_;
  QString dataFolder_;
  std::function<QString(const QString&, const QString&)> recipientText_;

  QTabWidget* pages_ = nullptr;
  QListView* list_ = nullptr;
  QStringListModel* lines_ = nullptr;
  QLabel* image_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLineEdit* from_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QLabel* counter_ = nullptr;
  QLineEdit* head_ = nullptr;
  QRadioButton* sms_ = nullptr;
  QRadioButton* mms_ = nullptr;
  QRadioButton* now_ = nullptr;
  QRadioButton* later_ = nullptr;
  QLineEdit* date_ = nullptr;
  QLineEdit* time_ = nullptr;
  QLabel* cost_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* price_ = nullptr;
  QCheckBox* keep_ = nullptr;
  QCheckBox* closeAfter_ = nullptr;
  QCheckBox* dupe_ = nullptr;
  ClickLabel* pic_ = nullptr;
  QGroupBox* base_ = nullptr;
  QGroupBox* right_ = nullptr;
  QPlainTextEdit* memoR_ = nullptr;
  QLabel* counterR_ = nullptr;
  QLineEdit* toR_ = nullptr;
  QLineEdit* fromR_ = nullptr;
  QPushButton* send_ = nullptr;
  QList<QPushButton*> serviceButtons_;
};
