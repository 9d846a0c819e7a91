// The Windows components two message services come as, seen from this
// program: SureM's SMS server (SMSCall.DLL, class "SMSCALL.SMSCALLMSG"), its
// MMS server (MMSCall.DLL, class "MMSCALL.MMSCALLMSG") and Namoonet's server
// (NamooSMSCOM.DLL, class "NamooSMSCOM.sms").
//
// Each server is an interface here with the requests the send windows make,
// their arguments in the servers' order. Texts cross as Unicode; the
// windows count and cut their bytes in CP949 before a request.
//
// Those components are Windows COM servers and cannot run on this system.
// The components in use come from the current SmsComponentHost; the shipped
// host answers honestly: no class is registered, and every request fails
// the way a server that cannot be reached fails (SureM: status 21, the
// connection failure; Namoonet: false with the error code and text below),
// so no message is ever reported as sent. Tests put a double in place with
// SmsComponentHost::SetCurrentForTesting.
//
// User-interface thread only; every request blocks until it returns.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// SureM's SMS server. Every request answers a status, 1 = success.
class SuremSmsComponent {
 public:
  virtual ~SuremSmsComponent() = default;
  // Out: five texts (the first is the login code of later requests), the
  // balance and the price of one message, in won.
  virtual int Login(const QString& id, const QString& password, QStringList* texts, int* balance,
                    int* unitPrice) = 0;
  // `kind` "s"; balance and price in and out; the text and two numbers
  // after them are not used by the windows.
  virtual int GetBalance(const QString& id, const QString& password, const QString& loginCode, const QString& kind,
                         int* balance, int* unitPrice, QString* text, int* number1, int* number2) = 0;
  // `mode` 0; the recipient's and the sender's telephone in three parts
  // each; date "yyyyMMdd" and time "HHmmss", both zeros for at once.
  virtual int SendSms(int mode, const QString& id, const QString& password, const QString& loginCode,
                      const QString& sender, const QString& to1, const QString& to2, const QString& to3,
                      const QString& name, const QString& from1, const QString& from2, const QString& from3,
                      const QString& piece, const QString& date, const QString& time, int* balance,
                      int* unitPrice) = 0;
};

// SureM's MMS server. Answers a status, 1 = success.
class SuremMmsComponent {
 public:
  virtual ~SuremMmsComponent() = default;
  // `sequence` "0" for a single send, else the running number right-aligned
  // in 5; `kind` "D"; `reservation` date and time (14 digits); `picture`
  // the file's path or ""; `a` and `b` 0.
  virtual int SendMms(const QString& sequence, const QString& kind, const QString& id, const QString& loginCode,
                      const QString& recipient, const QString& sender, const QString& title, const QString& message,
                      const QString& reservation, const QString& picture, int a, int b) = 0;
};

// What Namoonet's server answers about one send.
struct NamooSendResult {
  int code = 0;
  QString text;
};

// Namoonet's balance, in won.
struct NamooBalance {
  int CashAmount = 0;
  int BonusAmount = 0;
};

// Namoonet's server.
class NamooComponent {
 public:
  virtual ~NamooComponent() = default;
  // Two empty texts, the company code, the partner key, the account.
  virtual bool Login(const QString& empty1, const QString& empty2, const QString& company, const QString& partnerKey,
                     const QString& id, const QString& password) = 0;
  // `reservation` "" at once or "yyyyMMddHHmm"; `a` and `b` 0. *result is
  // the server's result, or none.
  virtual bool SendSms(const QString& reservation, const QString& recipient, const QString& sender, int a,
                       const QString& message, int b, std::optional<NamooSendResult>* result) = 0;
  virtual bool GetBalance(NamooBalance* balance) = 0;
  virtual int LastErrorCode() = 0;
  virtual QString LastErrorText() = 0;
  virtual int GetPrice() = 0;
  // The server opens its send history or its top-up page.
  virtual void ShowResults(const QString& code) = 0;
  virtual void ShowPayment(const QString& code) = 0;
};

// Where the components come from.
class SmsComponentHost {
 public:
  virtual ~SmsComponentHost() = default;
  // The default value of `classKey` in the component registry, "" when the
  // class is not registered.
  virtual QString ClassValue(const QString& classKey) = 0;
  virtual std::unique_ptr<SuremSmsComponent> NewSuremSms() = 0;
  virtual std::unique_ptr<SuremMmsComponent> NewSuremMms() = 0;
  virtual std::unique_ptr<NamooComponent> NewNamoo() = 0;

  // The host in use: the one a test set, else the shipped one.
  static SmsComponentHost* Current();
  // nullptr puts the shipped host back. The caller keeps ownership.
  static void SetCurrentForTesting(SmsComponentHost* host);
};

// The status of a SureM request the server could not be reached for.
inline constexpr int kSuremUnreachable = 21;
// The error code the shipped Namoonet component reports.
inline constexpr int kNamooUnreachable = -1;
// The error text of the shipped components.
QString xSmsComponentUnreachableText(const QString& fileName);

// The notice that a component's class is not registered (`file` as the
// user knows it, "SMSCall.DLL"), before registering it.
QString xSmsNotRegisteredText(const QString& file);
// The question before registering again a component whose class is
// registered (`name` "SMSCall.DLL", "NamooSMSCOM").
QString xSmsReregisterQuestion(const QString& name);
