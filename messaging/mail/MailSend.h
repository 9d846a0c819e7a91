// The mail window's work without the window: the recipient rows, the SMTP
// send with its error file, the link for the user's own mail program and
// the address list as a spreadsheet.
//
// Rows are the grid's rows 1..n (index 0 of a list is row 1). A row is a
// recipient when its address holds "@"; any other row counts as blank.
//
//   MailRun run = SendMailRows(rows, subject, body, ReadMailAccount(MailDefaults::Window));
//   if (!run.started) xMessage(run.message);
//   else if (run.failures > 0) xShellOpen(run.errorFile); else xMessage(run.summaryText());
//
// User-interface thread only; the send is synchronous.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

#include "library/sheet/SheetData.h"
#include "messaging/mail/MailAccount.h"

class Dataset;

struct MailRow {
  QString address;
  QString name;
};

// Grid rows below the header: 998, or the number of recipients when larger.
int MailGridRows(int recipients);

// The records of `table` in table order from the first: as many as the
// active selection's hit count (when it has hits), else as the table's
// record count; each one whose `mailField` holds "@" gives a row with the
// name from `nameField`. `pump` (optional) runs now and then so the window
// stays drawn.
QList<MailRow> CollectMailRows(Dataset& table, const QString& nameField, const QString& mailField,
                               const std::function<void()>& pump = {});

// <program folder>/C/VNERR.TXT, the file a send rewrites.
QString MailErrorFile();

// An empty text when subject and body can go as EUC-KR; otherwise one
// Korean sentence naming the first character that cannot.
QString CheckMailText(const QString& subject, const QString& body);

// An empty text when the account names a sender address; otherwise one
// Korean message naming the setting to fill ("나의 메일주소" of the mail
// settings). Mail without a sender is refused by many servers and goes
// unanswerable where it is taken.
QString CheckMailSender(const MailAccount& account);

// True when a trimmed address can be sent to: it holds "@" and no CR, LF,
// "<", ">" or blank.
bool IsSendableAddress(const QString& address);

// The body as sent: the memo's lines joined by CR LF.
QString MailBody(const QString& memoText);

struct MailRun {
  bool started = false;  // false: nothing was sent, `message` says why
  QString message;
  int successes = 0;
  int failures = 0;
  // Mails the server took without confirming them (its answer to the
  // message never came): they may have gone, and are not to be sent again
  // as if they had failed.
  int unknowns = 0;
  int blanks = 0;
  QString errorFile;

  // "<n>명에게 성공적으로 메일을 보냈습니다", then "실패 : <n>",
  // "미확인 : <n> (...)" and "공백 : <n>" lines when there were any.
  QStringList summary() const;
  // The summary as the message box shows it (lines split by "\r").
  QString summaryText() const;
};

// Sends one message to every recipient row, each over its own connection
// (nothing is sent, no connection made, without a sender address):
// text/html in euc-kr, the trimmed subject, the body's lines joined by
// CR LF, from the trimmed account address, to the row's trimmed address
// with its trimmed name as display name. The error file is rewritten
// first (nothing is sent when it cannot be, nor when the subject or body
// holds a character EUC-KR cannot); each failed row adds
// "[실패] " + row number in five places + " " + name + " - " + address and
// an empty line, each row whose mail went out without the server's answer
// the same with "[미확인] ", and the summary and an empty line end it.
// CP949, CR LF.
// `progress` (optional) is told each row before it goes.
MailRun SendMailRows(const QList<MailRow>& rows, const QString& subject, const QString& body,
                     const MailAccount& account, const std::function<void(int row)>& progress = {});

// The test message of the settings dialog: UTF-8, subject
// "나의 메일주소로 메모장의 내용을 보내봅니다", to the comma-separated
// addresses of `to`, without a sender, one connection. Empty when sent;
// otherwise "실패 : " and the failure's text ("미확인 : " when it went out
// without the server's answer).
QString SendTestMail(const MailAccount& account, const QString& to, const QString& body);

// The subject of the test message.
QString TestMailSubject();

// The sample body the settings dialog's test message starts with.
QString MailSampleBody();

// A mailto: link (RFC 6068, percent-encoded UTF-8): to `addr` (several
// addresses separated by ","), the subject,
// the body with CR LF line ends and, as blind copies, the addresses of the
// first 90 rows (blank rows give nothing).
QByteArray MailtoLink(const QString& addr, const QString& subject, const QString& body,
                      const QList<MailRow>& rows = {});
// The link as a URL that keeps its encoding.
QUrl MailtoUrl(const QByteArray& link);

// Blind copies a mailto: link carries at most.
inline constexpr int kMailtoRows = 90;

// The grid's column headers: " 순번", "이메일", "이름".
QStringList MailGridHeaders();

// "MAIL--YY-MM-DD.xlsx" for the day.
QString MailExportName(const QDate& day);

// The grid as a sheet: the header row (" 순번", "이메일", "이름") and every
// row with its number in five places, address and name.
SheetRows MailSheet(const QList<MailRow>& rows);
// The rows of a sheet read back: sheet rows 1.. are grid rows 1..,
// column B the address and C the name (the sheet's first row stands where
// the grid's header is).
QList<MailRow> MailRowsOfSheet(const SheetRows& sheet);
