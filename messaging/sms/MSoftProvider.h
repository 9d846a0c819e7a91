// The M-Soft message service over HTTP form posts, with MMS pictures sent
// by FTP to the same host.
//
// Every request is an HTTP/1.0 POST on a new connection to the WEB host of
// LOG/SLSERVICE.INI [MSOFT], carrying the ID and password; the service
// keeps no session. Every field value is form-URL encoded from its CP949
// bytes, so a password, title or number holding "&", "=", "+" or "%" can
// neither corrupt the body nor add fields; empty fields are left out.
//
// Answers are numbers; an answer that is not one (a web page, a login page)
// is never a login or a sent message. A send that could not be made is -7
// (no connection) or, when its picture could not be stored on the FTP
// host, -6, and then no send request goes out. A send that went out without
// an answer that is a code (none in time, a connection closed, a server
// error, a page) is unknown (SmsReply::unknown): the service may have sent
// it; a group counts such sends apart from the failed ones. A group sends one request per recipient; its
// picture is stored once before the first, and a group the balance cannot
// pay for (or whose kind has no price) is refused before anything goes.
//
// The picture goes to the FTP endpoint (host, port, account, ACTIVE or
// PASSIVE, read time-out of the section) into the login folder as "test",
// the present moment "yyMMddHHmmss" and the file's own extension; it counts
// as stored only when the server reports the stored size back.
//
// User-interface thread only.
#pragma once

#include <QDateTime>
#include <QString>

#include "messaging/sms/WebSmsProvider.h"
#include "messaging/sms/SmsWebForm.h"

// The sentence for the result code of a send; `answer` as received.
QString xMSoftSendText(int code, const QString& answer, const QString& kind);

// The reason a login answered `code` failed, with the hint to check the
// connection and the account; with `answer` (not null) the reason is an
// answer that was no code, named by its first line.
QString xMSoftLoginText(int code, const QString& answer = QString());

// The name a picture at `path` gets on the server at `moment`: "test",
// "yyMMddHHmmss" and the file's extension with its dot ("" none).
QString xMSoftRemoteName(const QString& path, const QDateTime& moment);

class MSoftProvider : public WebSmsProvider {
 public:
  SmsService Service() const override { return SmsService::MSoft; }

  SmsReply Login(const SmsAccount& account, SmsBalance* balance) override;
  SmsReply ReadBalance(SmsBalance* balance) override;
  SmsReply SendOne(const SmsMessage& message) override;
  SmsGroupOutcome SendGroup(const std::vector<SmsMessage>& messages,
                            const std::function<bool(int number)>& step) override;
  SmsReply OpenPage(SmsPage page, const SmsAccount& account) override;
  QString BalanceText() const override;
  QString GroupSummary(const SmsGroupOutcome& outcome, int wanted, bool skipDuplicates, int dupeCount) const override;

  // Stores the picture; the server's name of it, or "" (why in *error).
  QString UploadPicture(const QString& path, QString* error) override;

  qint64 Balance() const { return balance_; }
  int SmsPrice() const { return smsPrice_; }
  int LmsPrice() const { return lmsPrice_; }
  int MmsPrice() const { return mmsPrice_; }

 private:
  int PriceOf(SmsKind kind) const { return xSmsPriceOf(kind, smsPrice_, lmsPrice_, mmsPrice_); }
  // The result code of one send request (the picture already stored as
  // `file` for an MMS); *answer the service's answer as received.
  // *unknown: it went out without an answer that is a code.
  int Post(const SmsMessage& m, SmsKind kind, const QString& file, QString* answer, bool* unknown);

  SmsAccount account_;
  qint64 balance_ = 0;
  int smsPrice_ = 18;
  int lmsPrice_ = 0;
  int mmsPrice_ = 0;
};

// Puts MSoftProvider behind xNewSmsProvider(SmsService::MSoft).
void xRegisterMSoftProvider();
