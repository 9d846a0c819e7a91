// A scripted stand-in for the SureM and Namoonet components: while it
// exists, SmsComponentHost::Current() is this double. Every request is
// recorded with its arguments (texts as passed, numbers as digits) and the
// clock's "HH:mm:ss" at the call, and answered from the script: queued
// statuses first, then the default.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

#include "messaging/sms/SmsComponents.h"
#include "platform/Clock.h"

// Tests fill the script fields, run the sending code and then look at calls. The components made
// here hold a reference to this object and keep no state of their own, so a balance lowered
// through one is seen by the next. They must not outlive it.
class ScriptedSmsComponents : public SmsComponentHost {
 public:
  struct Call {
    QString what;  // "Login", "GetBalance", "SendSms", "SendMms", "Namoo.Login", ...
    QStringList args;
    QString clock;
  };

  // Installs itself for the whole process. The destructor sets null and does not bring back an
  // earlier host, so the lifetimes of two doubles should not overlap.
  ScriptedSmsComponents() { SmsComponentHost::SetCurrentForTesting(this); }
  ~ScriptedSmsComponents() override { SmsComponentHost::SetCurrentForTesting(nullptr); }

  // ---- Script ----
  QMap<QString, QString> classValues;  // registry default values ("" not registered)
  // Keyed by the request's name as recorded, such as "SendSms". With {1, 5} queued the first send
  // gets 1, the second 5, and the third defaultStatus.
  QMap<QString, std::deque<int>> statuses;  // SureM: queued statuses per request
  // Status 1 is success: the SureM doubles fill their output arguments for that value alone.
  int defaultStatus = 1;
  QString loginCode = QStringLiteral("LC42");
  // A running amount, not a constant: each successful SureM SendSms takes unitPrice off, so 12000
  // becomes 11980 after one, and GetBalance then reports that.
  int balance = 12000;
  int unitPrice = 20;
  // Namoonet
  bool namooLogin = true;
  bool namooBalanceAnswers = true;
  // Handed out whole by the Namoonet GetBalance. Sending through Namoonet does not lower it.
  NamooBalance namooBalance{10000, 30};
  int namooPrice = 20;
  int namooErrorCode = 7;
  QString namooErrorText = QStringLiteral("아이디 오류");
  // One entry is used up per Namoonet send; false refuses that send.
  std::deque<bool> namooAccepted;  // queued; default true
  // Left empty, a refused send hands back no result at all, and the caller has to ask for the last
  // error.
  std::optional<NamooSendResult> namooResult;  // what a refused send hands back

  // ---- Record ----
  QList<Call> calls;
  // Keeps the order of the calls and compares the whole name, so "SendSms" does not bring in
  // "Namoo.SendSms".
  QList<Call> callsOf(const QString& what) const {
    QList<Call> out;
    for (const Call& c : calls)
      if (c.what == what) out << c;
    return out;
  }
  // The bare sequence of requests, for checking their order without their arguments.
  QStringList whats() const {
    QStringList out;
    for (const Call& c : calls) out << c.what;
    return out;
  }

  void record(const QString& what, QStringList args) {
    // The time comes from Clock and not from the system, so a test that fixes or moves the clock
    // can check when a request was made.
    calls << Call{what, std::move(args), Clock::Now().toString(QStringLiteral("HH:mm:ss"))};
  }
  int answer(const QString& what) {
    // Indexing creates an empty queue for a name that was never scripted, which then falls through
    // to the default.
    std::deque<int>& q = statuses[what];
    if (q.empty()) return defaultStatus;
    const int s = q.front();
    q.pop_front();
    return s;
  }

  // ---- SmsComponentHost ----
  QString ClassValue(const QString& classKey) override { return classValues.value(classKey); }
  std::unique_ptr<SuremSmsComponent> NewSuremSms() override { return std::make_unique<Sms>(*this); }
  std::unique_ptr<SuremMmsComponent> NewSuremMms() override { return std::make_unique<Mms>(*this); }
  std::unique_ptr<NamooComponent> NewNamoo() override { return std::make_unique<Namoo>(*this); }

 private:
  static QString N(int n) { return QString::number(n); }

  // Each request is recorded before its status is drawn, so refused ones appear in calls too. On
  // any status but 1 the output arguments keep what the caller put there.
  struct Sms : SuremSmsComponent {
    explicit Sms(ScriptedSmsComponents& s) : s(s) {}
    // On success texts is replaced by five entries with the login code first; the "x" entries only
    // fill the other places.
    int Login(const QString& id, const QString& password, QStringList* texts, int* balance, int* unitPrice) override {
      s.record(QStringLiteral("Login"), {id, password});
      const int status = s.answer(QStringLiteral("Login"));
      if (status == 1) {
        *texts = {s.loginCode, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
        *balance = s.balance;
        *unitPrice = s.unitPrice;
      }
      return status;
    }
    // The last three output arguments have no names here and are never written, not even on
    // success.
    int GetBalance(const QString& id, const QString& password, const QString& code, const QString& kind, int* balance,
                   int* unitPrice, QString*, int*, int*) override {
      s.record(QStringLiteral("GetBalance"), {id, password, code, kind});
      const int status = s.answer(QStringLiteral("GetBalance"));
      if (status == 1) {
        *balance = s.balance;
        *unitPrice = s.unitPrice;
      }
      return status;
    }
    int SendSms(int mode, const QString& id, const QString& password, const QString& code, const QString& sender,
                const QString& to1, const QString& to2, const QString& to3, const QString& name, const QString& from1,
                const QString& from2, const QString& from3, const QString& piece, const QString& date,
                const QString& time, int* balance, int* unitPrice) override {
      // The arguments are recorded in the order of the signature, with mode as digits at index 0.
      // The recipient's three parts are therefore args 5 to 7, and date and time are 13 and 14.
      s.record(QStringLiteral("SendSms"), {N(mode), id, password, code, sender, to1, to2, to3, name, from1, from2,
                                           from3, piece, date, time});
      // The price is taken off the shared balance first, and the caller receives the amount that
      // is left.
      const int status = s.answer(QStringLiteral("SendSms"));
      if (status == 1) {
        *balance = s.balance -= s.unitPrice;
        *unitPrice = s.unitPrice;
      }
      return status;
    }
    ScriptedSmsComponents& s;
  };

  struct Mms : SuremMmsComponent {
    explicit Mms(ScriptedSmsComponents& s) : s(s) {}
    // Gives back a status and nothing else; unlike SendSms it leaves the balance alone. The
    // recipient is args 4 and the message args 7.
    int SendMms(const QString& sequence, const QString& kind, const QString& id, const QString& code,
                const QString& recipient, const QString& sender, const QString& title, const QString& message,
                const QString& reservation, const QString& picture, int a, int b) override {
      s.record(QStringLiteral("SendMms"),
               {sequence, kind, id, code, recipient, sender, title, message, reservation, picture, N(a), N(b)});
      return s.answer(QStringLiteral("SendMms"));
    }
    ScriptedSmsComponents& s;
  };

  // Its requests carry the prefix "Namoo.", which keeps them apart from the SureM ones in the same
  // list. They are answered by the namoo fields and not by statuses.
  struct Namoo : NamooComponent {
    explicit Namoo(ScriptedSmsComponents& s) : s(s) {}
    bool Login(const QString& e1, const QString& e2, const QString& company, const QString& key, const QString& id,
               const QString& password) override {
      s.record(QStringLiteral("Namoo.Login"), {e1, e2, company, key, id, password});
      return s.namooLogin;
    }
    bool SendSms(const QString& reservation, const QString& recipient, const QString& sender, int a,
                 const QString& message, int b, std::optional<NamooSendResult>* result) override {
      s.record(QStringLiteral("Namoo.SendSms"), {reservation, recipient, sender, N(a), message, N(b)});
      bool ok = true;
      // An empty queue accepts the send. An accepted one always hands back code 0 with "OK";
      // namooResult is used for refusals.
      if (!s.namooAccepted.empty()) {
        ok = s.namooAccepted.front();
        s.namooAccepted.pop_front();
      }
      *result = ok ? std::optional<NamooSendResult>(NamooSendResult{0, QStringLiteral("OK")}) : s.namooResult;
      return ok;
    }
    bool GetBalance(NamooBalance* balance) override {
      s.record(QStringLiteral("Namoo.GetBalance"), {});
      // When no answer is scripted the caller's balance stays untouched and the call returns
      // false.
      if (s.namooBalanceAnswers) *balance = s.namooBalance;
      return s.namooBalanceAnswers;
    }
    // The two error readers return fixed script values, whatever the last request was, and leave
    // no entry in calls.
    int LastErrorCode() override { return s.namooErrorCode; }
    QString LastErrorText() override { return s.namooErrorText; }
    int GetPrice() override {
      s.record(QStringLiteral("Namoo.GetPrice"), {});
      return s.namooPrice;
    }
    // Nothing opens here or in ShowPayment; the recorded code is the only trace.
    void ShowResults(const QString& code) override { s.record(QStringLiteral("Namoo.ShowResults"), {code}); }
    void ShowPayment(const QString& code) override { s.record(QStringLiteral("Namoo.ShowPayment"), {code}); }
    ScriptedSmsComponents& s;
  };
};
