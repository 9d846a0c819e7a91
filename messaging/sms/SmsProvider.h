// The one seam between the text-message send windows and a message service.
//
// Each send window asks xNewSmsProvider for its service's provider when it
// is shown and goes through it for the login, the balance, every single and
// group send and the service's web pages. A provider answers with an
// SmsReply: whether the request succeeded, the service's status code and the
// sentence the window shows (already in the window's words).
//
// A service whose client this version does not have is served by a stand-in
// that refuses every request with a clear sentence: nothing is ever dropped
// silently or reported as sent.
//
// Tests put an SmsProviderCapture in place (as LauncherCapture for outside
// programs): while it exists every window gets a scripted provider that
// records each request and answers as the test told it.
//
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

enum class SmsService { SureM, Namoo, MSoft, Munjane };

// The service's name as the shop knows it ("슈어엠", "나무넷", "엠소프트", "문자네").
QString xSmsServiceName(SmsService service);

struct SmsReply {
  bool ok = false;
  int status = 0;   // the service's own code (1 success where it has codes)
  QString message;  // the sentence the window shows ("" nothing to show)
  // Not ok, but the request went out without a clean answer: the service
  // may have sent it (its own history tells); never to be sent again as if
  // it had failed.
  bool unknown = false;
};

// The account of SLUSER.INI [SMS] the window logs in with.
struct SmsAccount {
  QString id;
  QString password;
  QString account;  // SureM: "1" or "2"
};

// What a login or a balance request tells.
struct SmsBalance {
  qint64 balance = 0;    // won
  qint64 unitPrice = 0;  // won per message
  double price = 0;      // won per message with decimals, where the service prices so (0: unitPrice)
  // The balance labels as the service words them (when `labelled`): the
  // amount, the count of messages it pays and the price of one.
  bool labelled = false;
  QString costText{};
  QString countText{};
  QString priceText{};
};

// One message to one recipient.
struct SmsMessage {
  QString sender;     // digits
  QString recipient;  // as the window checked it (digits, or the trimmed edit)
  QString name;
  QString text;
  QString title;      // MMS
  QString picture;    // MMS picture file, "" none
  bool mms = false;
  QString date;       // reservation: "" immediate, else "yyyyMMdd"
  QString time;       // "" immediate, else "HHmm00"
  int side = 1;       // 1 the left panel, 2 the right-hand panel
  int sequence = 0;   // running number among the recipients of a group (0 single)
};

// The outcome of a group send: of the `attempted` messages the service
// confirmed `accepted` (where it tells), `failures` failed before they went
// or were refused, and `unknown` went out without a clean answer.
struct SmsGroupOutcome {
  int attempted = 0;
  int failures = 0;
  int unknown = 0;
  int accepted = 0;  // numbers the service accepted, where it tells
  bool cancelled = false;
  SmsReply last;  // the reply of the last request (a refusal of the whole group)
  QString report;  // further lines the summary shows (failed batches), "" none
};

// The web pages a window opens with the desktop's opener.
enum class SmsPage { Join, TopUp, Results, Manage, Help };

// How a provider speaks to the user through its window: `notify` as the
// window's own messages (quiet during a send-at-once), `tell` always, `ask`
// a yes/no question (true on Yes).
struct SmsPrompts {
  std::function<void(const QString&)> notify;
  std::function<void(const QString&)> tell;
  std::function<bool(const QString&)> ask;
};

// The sentence a stand-in answers with.
QString xSmsNotAvailableText(SmsService service);

class SmsProvider {
 public:
  virtual ~SmsProvider() = default;

  virtual SmsService Service() const = 0;
  // False for a service whose client this version does not have.
  virtual bool Available() const = 0;

  virtual SmsReply Login(const SmsAccount& account, SmsBalance* balance) = 0;
  virtual SmsReply ReadBalance(SmsBalance* balance) = 0;
  virtual SmsReply SendOne(const SmsMessage& message) = 0;
  // Sends each message in order; `step` is called with the 1-based number of
  // the message about to go and returns false to stop (the rest stay unsent).
  // The default sends one request per message through SendOne; a service
  // that sends groups in batches overrides it.
  virtual SmsGroupOutcome SendGroup(const std::vector<SmsMessage>& messages,
                                    const std::function<bool(int number)>& step);
  virtual SmsReply OpenPage(SmsPage page, const SmsAccount& account) = 0;
  // Whether opening `page` asks the service first (a login whose answer
  // the page's address carries). The window then runs PreparePage off its
  // thread under its wait window, and OpenPage uses what it got.
  virtual bool PageNeedsService(SmsPage /*page*/) const { return false; }
  virtual SmsReply PreparePage(SmsPage /*page*/, const SmsAccount& /*account*/) { return SmsReply{true, 1, {}}; }

  // At every showing, before the login: checks that the service's client
  // is in place, offering to install it; false when the window cannot use
  // the service (no login follows).
  virtual bool CheckRegistration(const SmsPrompts& /*prompts*/) { return true; }
  // "레지스터": installs the service's client again.
  virtual void Reregister(const SmsPrompts& /*prompts*/) {}
  // What the window says, even during a send-at-once, when Available() is false.
  virtual QString UnavailableText() const { return xSmsNotAvailableText(Service()); }

  // Why no login can be tried: the service's server address is not set
  // (naming where it is set); "" when it is, or the service needs none.
  virtual QString MissingAddressText() const { return {}; }

  // Whether Login fills the balance (else the labels wait for ReadBalance).
  virtual bool BalanceAtLogin() const { return true; }
  // Whether the showing asks for the balance again after its login.
  virtual bool BalanceAfterLogin() const { return true; }
  // The balance notice of "잔액조회" in the service's words after
  // ReadBalance; "" for the window's own.
  virtual QString BalanceText() const { return {}; }
  // The summary of a group send in the service's words; "" for the
  // window's own. `wanted` recipients were to go, `dupeCount` repeated
  // numbers were left out when `skipDuplicates`.
  virtual QString GroupSummary(const SmsGroupOutcome& /*outcome*/, int /*wanted*/, bool /*skipDuplicates*/,
                               int /*dupeCount*/) const {
    return {};
  }
};

// A service without a client in this version: every request is refused
// with xSmsNotAvailableText, nothing is sent and no page opened.
class SmsStandInProvider : public SmsProvider {
 public:
  explicit SmsStandInProvider(SmsService service) : service_(service) {}
  SmsService Service() const override { return service_; }
  bool Available() const override { return false; }
  SmsReply Login(const SmsAccount& account, SmsBalance* balance) override;
  SmsReply ReadBalance(SmsBalance* balance) override;
  SmsReply SendOne(const SmsMessage& message) override;
  SmsGroupOutcome SendGroup(const std::vector<SmsMessage>& messages,
                            const std::function<bool(int number)>& step) override;
  SmsReply OpenPage(SmsPage page, const SmsAccount& account) override;

 private:
  SmsReply Refusal() const;
  SmsService service_;
};

// The provider of `service`: the one a test installed, else the service's
// own client, else its stand-in. The window owns the result.
std::unique_ptr<SmsProvider> xNewSmsProvider(SmsService service);

// Later services register their client here once at start (before any
// window asks); a service without one gets its stand-in.
using SmsProviderMaker = std::function<std::unique_ptr<SmsProvider>()>;
void xRegisterSmsProvider(SmsService service, SmsProviderMaker maker);

// Test hook. While it exists, xNewSmsProvider gives every window a scripted
// provider that records each call in calls() and answers with the replies
// set here. Captures nest; the newest one answers.
class SmsProviderCapture {
 public:
  struct Call {
    SmsService service;
    QString what;  // "Login", "ReadBalance", "SendOne", "SendGroup", "OpenPage"
    SmsAccount account;
    SmsMessage message;             // SendOne
    std::vector<SmsMessage> group;  // SendGroup: the messages handed over
    SmsPage page = SmsPage::Join;
  };

  SmsProviderCapture();
  ~SmsProviderCapture();
  SmsProviderCapture(const SmsProviderCapture&) = delete;
  SmsProviderCapture& operator=(const SmsProviderCapture&) = delete;

  // Replies (default: success with an empty message).
  SmsReply loginReply{true, 1, {}};
  SmsBalance balance{100000, 20};
  SmsReply balanceReply{true, 1, {}};
  SmsReply sendReply{true, 1, {}};
  // Recipients (as handed over) whose single sends fail within a group.
  QStringList failingRecipients;

  const QList<Call>& calls() const { return calls_; }
  // The "what" of every call, in order.
  QStringList whats() const;
  // Every SendOne message and every message of every group, in order.
  std::vector<SmsMessage> sent() const;
  void clear() { calls_.clear(); }

  static SmsProviderCapture* active();
  std::unique_ptr<SmsProvider> NewProvider(SmsService service);
  void Record(Call call) { calls_.append(std::move(call)); }

 private:
  QList<Call> calls_;
  SmsProviderCapture* previous_;
};
