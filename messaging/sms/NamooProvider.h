// The Namoonet message service (provider "3") through its component
// (SmsComponents.h).
//
// The component is taken only when the program folder holds
// NamooSMSCOM.DLL; without the file every request says so (even during a
// send-at-once) and nothing else happens. A class not registered is
// announced and registered through xRegisterDll (which says why that cannot
// be done here); the component is used all the same.
//
// A single message is at most 80 CP949 bytes, cut before a character that
// would not fit; a group member's text goes as it is. The balance is cash
// plus bonus; the count is the cash the price pays plus the bonus (the
// bonus alone when the price is 0). The top-up and history pages are the
// component's own; the home page lies on the WEB host of
// LOG/SLSERVICE.INI [NAMOO].
//
// User-interface thread only.
#pragma once

#include <QString>

#include <memory>

#include "messaging/sms/SmsComponents.h"
#include "messaging/sms/SmsProvider.h"

// The company code and the partner key the login passes.
inline const char kNamooCompany[] = "153";
inline const char kNamooPartnerKey[] = "3F1C7A20-4D8E-4B6A-9C2F-1E5D8A7B3C90";

// The reservation text: "" at once, else the date's 8 digits and the
// hour and minute (12 characters). `date` "00000000" or "" means at once.
QString xNamooReservation(const QString& date, const QString& time);

// A message cut to the 80 bytes one send takes, never inside a character.
QString xNamooMessage(const QString& text);

class NamooProvider : public SmsProvider {
 public:
  SmsService Service() const override { return SmsService::Namoo; }
  // Whether the component was taken at the last check.
  bool Available() const override { return component_ != nullptr; }
  QString UnavailableText() const override;

  bool CheckRegistration(const SmsPrompts& prompts) override;
  void Reregister(const SmsPrompts& prompts) override;
  SmsReply Login(const SmsAccount& account, SmsBalance* balance) override;
  SmsReply ReadBalance(SmsBalance* balance) override;
  SmsReply SendOne(const SmsMessage& message) override;
  SmsReply OpenPage(SmsPage page, const SmsAccount& account) override;
  bool BalanceAfterLogin() const override { return false; }
  QString GroupSummary(const SmsGroupOutcome& outcome, int wanted, bool skipDuplicates, int dupeCount) const override;

 private:
  std::unique_ptr<NamooComponent> component_;
};

// Puts NamooProvider behind xNewSmsProvider(SmsService::Namoo).
void xRegisterNamooProvider();
