// The SureM message service (accounts "1" and "2") through its SMS and MMS
// components (SmsComponents.h).
//
// The login gives a login code that every later request carries, with the
// balance and the price of one message; SMS requests update both. An SMS
// goes in pieces of at most 88 CP949 bytes, never ending inside a
// character (line breaks not counted), each piece more than one clock
// second after the turn of the one before (the wait lets window messages
// run). A message counts as sent only when every piece was accepted: the
// first refused piece stops the message and its status is the one
// reported. An MMS is one request with the whole message.
//
// At every showing the two components' classes are checked; one not
// registered is announced and registered through xRegisterDll (which says
// why that cannot be done here). The top-up and history pages lie on the
// WEB host of LOG/SLSERVICE.INI [SUREM].
//
// User-interface thread only.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>

#include "messaging/sms/SmsComponents.h"
#include "messaging/sms/SmsProvider.h"

// A telephone's digits in the three parts the service takes.
std::array<QString, 3> xSuremSplitPhone(const QString& digits);

// The pieces an SMS text goes out in.
QStringList xSuremPieces(const QString& text);

// The sentences for a status: of a login (with the hint to check the
// connection and the account), of an SMS and of an MMS request.
QString xSuremLoginText(int status);
QString xSuremSmsText(int status);
QString xSuremMmsText(int status);

class SuremProvider : public SmsProvider {
 public:
  SmsService Service() const override { return SmsService::SureM; }
  bool Available() const override { return true; }

  bool CheckRegistration(const SmsPrompts& prompts) override;
  void Reregister(const SmsPrompts& prompts) override;
  SmsReply Login(const SmsAccount& account, SmsBalance* balance) override;
  SmsReply ReadBalance(SmsBalance* balance) override;
  SmsReply SendOne(const SmsMessage& message) override;
  SmsReply OpenPage(SmsPage page, const SmsAccount& account) override;

  QString LoginCode() const { return loginCode_; }

  // The balance with its three labels, each "###,###" (empty for 0).
  static SmsBalance LabelledBalance(qint64 cash, qint64 price);

  // Tests replace the pause of the wait between pieces (default: window
  // messages run for a moment); nullptr puts the default back.
  static void SetPauseForTesting(std::function<void()> pause);

 private:
  SuremSmsComponent& Sms();
  SuremMmsComponent& Mms();
  int SendSmsPieces(const SmsMessage& m);

  std::unique_ptr<SuremSmsComponent> sms_;
  std::unique_ptr<SuremMmsComponent> mms_;
  SmsAccount account_;
  QString loginCode_;
  int balance_ = 0;
  int unitPrice_ = 0;
};

// Puts SuremProvider behind xNewSmsProvider(SmsService::SureM).
void xRegisterSuremProvider();
