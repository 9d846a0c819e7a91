// " 이메일 보내기": one HTML e-mail to each address of a recipient list over
// the PC's SMTP account, or the addresses handed to the user's own mail
// program (mailto:, up to 90 blind copies).
//
// Created once at program start (FormSLMailSend), shown modeless and always
// on top, hidden again when closed. Callers set the public fields, then
// show it; every change from hidden to visible fills the grid afresh:
//   "A"  every record of SourceTable (its selection applied) whose field
//        named by Address holds "@", with the field named by Name
//   "P"  one row: the address Address and the name Name
//   "N"  (or anything else) no row
// The grid keeps 998 rows below its header, or as many as there are
// recipients. Showing the window while it is visible only brings it forward.
//
// The subject and body survive a closing when "창을 닫더라도 보낼 내용을
// 남겨둡니다" is ticked (LOG/SLMAIL.TXT and SLSTRING.INI [SLMailSend]
// Title); the two switches are MailSave and MailDown there. The position is
// kept under "SLMailSend". The send rewrites C/VNERR.TXT of the program
// folder and opens it when a row failed; see messaging/mail/MailSend.h.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "messaging/mail/MailAccount.h"
#include "messaging/mail/MailSend.h"

class Dataset;
class MailGridModel;
class QCheckBox;
class QDialog;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class TFormSLMailSend : public QWidget {
  Q_OBJECT
 public:
  explicit TFormSLMailSend(QWidget* parent = nullptr);

  Dataset* SourceTable = nullptr;  // not owned
  // "A": the records of the table's current query, or all; "P": one person;
  // "N": an empty mail.
  QString Mode;
  QString Name;     // mode "A": the name field; mode "P": the person's name
  QString Address;  // mode "A": the e-mail field; mode "P": the address

  // Tests replace these: a modal run of a dialog, and the file dialogs
  // ((proposed path) -> chosen path or "").
  std::function<int(QDialog&)> RunDialog;
  std::function<QString(const QString& proposed)> AskSaveFile;
  std::function<QString(const QString& folder)> AskOpenFile;

  // Reads the account of the settings.
  void ReadMailSettings();
  const MailAccount& Account() const { return account_; }
  void SetButtonRights();

  // The buttons' actions.
  void OpenSettings();    // "환경설정"
  void LoadText();        // "메일양식 가져오기"
  void SaveText();        // "메일양식 저장하기"
  MailRun SendMail();     // "SMTP 메일전송"
  void OpenMailProgram(); // "아웃룩(OutLook) 방식"
  void ImportSheet();     // "엑셀에서 메일주소 가져오기"
  void ExportSheet();     // "엑셀로 메일주소 저장하기"

  QList<MailRow> Rows() const;
  QTableView* Grid() const { return grid_; }
  QLineEdit* Subject() const { return subject_; }
  QPlainTextEdit* Body() const { return body_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Enter: the next cell (name after address, then the next row's
  // address) becomes current with its editor open.
  void EditNextCell();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  void CommitEdit();
  int Run(QDialog& dialog);

  MailAccount account_;
  MailGridModel* model_;
  QTableView* grid_;
  QLineEdit* subject_;
  QPlainTextEdit* body_;
  QCheckBox* keep_;
  QCheckBox* closeAfter_;
  QPushButton* help_;
  QPushButton* save_;
  QPushButton* send_;
};

extern TFormSLMailSend* FormSLMailSend;

// Shows the mail window over every record of `source` (mode "A") with the
// name and e-mail fields named; says so when the window cannot be made.
void xMailToRecords(Dataset* source, const QString& nameField, const QString& addressField);
