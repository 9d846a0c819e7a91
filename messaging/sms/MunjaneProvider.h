// The Munjane message service over HTTP form posts.
//
// Every request is an HTTP/1.0 POST on a new connection to one of the two
// hosts of LOG/SLSERVICE.INI [MUNJANE]: WEB (the "www" host: login,
// balance, single sends, pages) and GROUP (the bare domain: group sends and
// the picture upload). Every field value is form-URL encoded from its CP949
// bytes, so a password, title or number holding "&", "=", "+" or "%" can
// neither corrupt the body nor add fields; empty fields are left out.
//
// Answers are texts of parts separated by "|": the code first. A request
// that fails before it went out (no connection) stands for the code -21
// "접속오류"; a picture that could not be uploaded for -22 "사진첨부오류",
// and then no send request goes out. A send that went out without an
// answer that is one (none in time, a connection closed, a server error,
// a text that is no code) is unknown (SmsReply::unknown): the service may
// have sent it.
//
// Group sends go in batches of at most 500 numbers; an empty batch is never
// sent, and the outcome tells the numbers the service confirmed, those of
// batches that failed or were refused, and those of batches that are
// unknown (named by their places, to be looked up in the service's own
// history, never offered as failed).
//
// User-interface thread only.
#pragma once

#include <QString>

#include "messaging/sms/SmsAnswer.h"
#include "messaging/sms/WebSmsProvider.h"
#include "messaging/sms/SmsWebForm.h"


// The sentence for the code of a send ("" for a positive code).
QString xMunjaneSendText(int code, const QString& info);

// The reason a login failed, followed by the hint to check the connection
// and the account.
QString xMunjaneLoginText(int code, const QString& answer);

// The picture file name the service gets for `path`: the path itself when
// its CP949 form holds no byte above "z", else a copy in the program
// folder's DOC named by the present moment "yyMMddHHmmsszzz.<ext>"; "" with
// *error when the copy fails.
QString xMunjaneUploadPath(const QString& path, QString* error);

class MunjaneProvider : public WebSmsProvider {
 public:
  SmsService Service() const override { return SmsService::Munjane; }

  SmsReply Login(const SmsAccount& account, SmsBalance* balance) override;
  SmsReply ReadBalance(SmsBalance* balance) override;
  SmsReply SendOne(const SmsMessage& message) override;
  SmsGroupOutcome SendGroup(const std::vector<SmsMessage>& messages,
                            const std::function<bool(int number)>& step) override;
  SmsReply OpenPage(SmsPage page, const SmsAccount& account) override;
  bool PageNeedsService(SmsPage) const override { return true; }
  SmsReply PreparePage(SmsPage page, const SmsAccount& account) override;
  QString BalanceText() const override;
  QString GroupSummary(const SmsGroupOutcome& outcome, int wanted, bool skipDuplicates, int dupeCount) const override;

  // The server's name of the uploaded picture, or "" (the failure told in
  // *error).
  QString UploadPicture(const QString& path, QString* error) override;

  QString ClientId() const { return clientId_; }
  double Cash() const { return cash_; }
  double SmsPrice() const { return smsPrice_; }
  double LmsPrice() const { return lmsPrice_; }
  double MmsPrice() const { return mmsPrice_; }
  int FreeCount() const { return freeCount_; }

  static constexpr int kBatch = 500;

 private:
  double PriceOf(SmsKind kind) const { return xSmsPriceOf(kind, smsPrice_, lmsPrice_, mmsPrice_); }

  SmsAccount account_;
  QString clientId_;
  double cash_ = 0;
  double smsPrice_ = 18.0;
  double lmsPrice_ = 0;
  double mmsPrice_ = 0;
  int freeCount_ = 0;
  bool pagePrepared_ = false;  // PreparePage logged in for the next OpenPage
};

// Puts MunjaneProvider behind xNewSmsProvider(SmsService::Munjane).
void xRegisterMunjaneProvider();
