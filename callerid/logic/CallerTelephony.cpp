/*
 * Connects the telephony services to the call log across two threads. The service controls live on
 * the gateway thread, where logins, listings and dialling run; accounts, login state and the
 * recorder are used on this object's own thread. Work travels over as a closure and comes back as
 * an Outcome, which Apply turns into the visible state before any callback runs. Rings, messages
 * and missed calls end in the recorder, and a missed entry is acknowledged to the service only
 * after the recorder has dealt with it. Members beginning with gw are touched only by code running
 * on the gateway thread.
 */
#include "callerid/logic/CallerTelephony.h"

#include <QCoreApplication>

#include <algorithm>

#include "callerid/logic/CallRecorder.h"
#include "library/net/ServiceSettings.h"
#include "library/settings/IniFile.h"
#include "platform/Clock.h"
#include "platform/telephony/IKtOpenApi.h"
#include "platform/telephony/ILgPhoneLine.h"

// A missing entry gives an empty text rather than an error; blanks around an address or key are
// cut off.
TelephonyGateways TelephonyGateways::Read() {
  IniFile ini(net::ServiceIniPath());
  TelephonyGateways g;
  g.kt = ini.readString(QStringLiteral("KTAPI"), QStringLiteral("Gateway"), QString()).trimmed();
  g.partnerKey = ini.readString(QStringLiteral("KTAPI"), QStringLiteral("PartnerKey"), QString()).trimmed();
  g.lg = ini.readString(QStringLiteral("LGAPI"), QStringLiteral("Gateway"), QString()).trimmed();
  return g;
}

namespace LgEventText {

// Splits at '|' into at most 19 items and drops what follows the 19th. Empty items between two
// bars are kept ("a||b" gives three), but a rest of blanks ends the list, so a closing bar adds
// nothing. Items are not trimmed, since Value cuts by character position.
QStringList Items(const QString& text) {
  QStringList items;
  QString rest = text;
  while (!rest.trimmed().isEmpty() && items.size() < 19) {
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    if (bar < 0) {
      items.append(rest);
      break;
    }
    items.append(rest.left(bar));
    rest = rest.mid(bar + 1);
  }
  return items;
}

// `position` counts from 1 at the start of the item, not from where the key was found, so it has
// to be the key's length plus one: "ISDIAL:" has 7 characters and its value is read at 8. The
// first item containing the key decides.
QString Value(const QStringList& items, const QString& key, int position, int length, const QString& none) {
  for (const QString& item : items)
    if (item.contains(key)) return item.mid(position - 1, length);
  return none;
}

}  // namespace LgEventText

namespace {

// Each code has two wordings: a short one for the call window and a longer one for the settings
// window.
struct KtCode {
  int code;
  const char* window;
  const char* settings;
};
constexpr KtCode kKtCodes[] = {
    {200, "서버요청성공", "서버로 요청성공함"},
    {301, "다른위치사용", "다른 위치에서 로그인"},
    {401, "미등록아이디", "미등록 아이디로 로그인"},
    {402, "비번오류5회", "비밀번호 오류횟수 초과(5회 제한)"},
    {403, "임시비번로그인", "임시비밀번호 로그인"},
    {404, "임시비번설정", "임시비밀번호 설정"},
    {405, "비밀번호오류", "비밀번호 오류"},
    {407, "접속IP오류", "접속 IP 오류"},
    {408, "미등록PC", "미등록 PC"},
    {500, "기타http실패", "기타(https/http 요청실패)"},
    {502, "협정만료일", "협정 만료일이 지났음"},
    {503, "인증키유효기간", "인증키 유효기간이 지났음"},
    {504, "인증키비활성", "인증키 비활성"},
    {505, "인증키타입", "인증키 타입이 틀릴 경우"},
};

// Null for a code outside the table; both callers then fall back to a general failure text.
const KtCode* FindCode(int code) {
  for (const KtCode& c : kKtCodes)
    if (c.code == code) return &c;
  return nullptr;
}

// The same layout as MissedDateTime produces, so live and missed calls carry times of one form in
// the log.
QString Now() { return Clock::Now().toString(QStringLiteral("yyyy.MM.dd HH:mm")); }

// The service's date-time text: year, month, day and "HH:MM" at characters
// 1-4, 6-7, 9-10 and 12-16.
QString MissedDateTime(const QString& text) {
  // The separators of the source are skipped, whatever they are: "2024-03-05 14:07:33" gives
  // "2024.03.05 14:07", with the seconds dropped.
  return text.mid(0, 4) + QLatin1Char('.') + text.mid(5, 2) + QLatin1Char('.') + text.mid(8, 2) +
         QLatin1Char(' ') + text.mid(11, 5);
}

// Takes the number by value so that the caller's text, which is also shown as a label, keeps its
// blanks and hyphens.
QString Dialled(QString number) { return number.remove(QLatin1Char(' ')).remove(QLatin1Char('-')); }

}  // namespace

QString KtCallWindowText(int code) {
  const KtCode* c = FindCode(code);
  return QString::fromUtf8(c ? c->window : "기타요청실패");
}

QString KtSettingsText(int code) {
  const KtCode* c = FindCode(code);
  return QString::fromUtf8(c ? c->settings : "기타 요청 실패");
}

CallerTelephony::CallerTelephony(CallRecorder* recorder, QObject* parent)
    : QObject(parent), recorder_(recorder) {
  // The gateway owns the controls after adopt(); kt_ and lg_ are plain pointers for reaching them.
  // Naming `this` as the context in each connect is what brings the handlers over to this object's
  // thread.
  kt_ = gateway_.adopt(std::make_unique<IKtOpenApi>());
  // Emitted on the gateway thread, handled here.
  connect(kt_, &IKtOpenApi::EventCID, this,
          [this](const QString& caller, const QString& callee, const QString& result, const QString& cl,
                 const QString&) { OnEventCID(caller, callee, result, cl); });
  connect(kt_, &IKtOpenApi::EventSMS, this, &CallerTelephony::OnEventSMS);
  for (int i = 0; i < 9; ++i) {
    // Captured by value as 1..9, because the signal itself does not say which line rang.
    const int line = i + 1;
    lg_[static_cast<size_t>(i)] = gateway_.adopt(std::make_unique<ILgPhoneLine>(line));
    connect(lg_[static_cast<size_t>(i)], &ILgPhoneLine::SendRingEvent, this,
            [this, line](const QString& text) { OnRingEvent(line, text); });
  }
}

CallerTelephony::~CallerTelephony() = default;

// Stores the settings and passes the addresses on; it logs nothing in or out. The work gets its
// own copy of the gateways, so it does not read members of this thread.
void CallerTelephony::Configure(const CallerAccounts& accounts, const TelephonyGateways& gateways) {
  accounts_ = accounts;
  gateways_ = gateways;
  Ask(
      [this, gateways] {
        kt_->setGateway(gateways.kt);
        for (ILgPhoneLine* line : lg_) line->setGateway(gateways.lg);
        return Outcome();
      },
      {});
}

void CallerTelephony::Ask(std::function<Outcome()> work, std::function<void(const Outcome&)> apply) {
  // Raised here and lowered in the returned closure, both on this object's thread, so the counter
  // needs no lock.
  ++pending_;
  // The capture `o = work()` is evaluated while the inner closure is being built, that is on the
  // gateway thread. Only the closure's body runs on this object's thread; moving work() into that
  // body would make the window wait for the network.
  gateway_.post([this, work = std::move(work), apply = std::move(apply)] {
    // Back on this object's thread (dropped there once it is gone).
    QMetaObject::invokeMethod(this, [this, o = work(), apply] {
      // Lowered before the callback, so that a callback which itself waits does not wait for its
      // own request. Requests the callback makes are counted anew.
      --pending_;
      Apply(o);
      if (apply) apply(o);
    });
  });
}

void CallerTelephony::WaitForRequests() {
  while (pending_ > 0) {
    // Delivers only what is posted to this object, including the results that lower pending_;
    // events of windows stay queued meanwhile. It has to be called on this object's thread, or the
    // results would not be delivered here.
    QCoreApplication::sendPostedEvents(this);
    QThread::msleep(1);
  }
}

// The work may use the caller's locals by reference because run() returns only after it has
// finished.
CallerTelephony::Outcome CallerTelephony::AskAndWait(const std::function<Outcome()>& work) {
  Outcome o;
  gateway_.run([&o, &work] { o = work(); });
  Apply(o);
  return o;
}

void CallerTelephony::OnGatewayThread(const std::function<void()>& work) { gateway_.run(work); }

void CallerTelephony::Apply(const Outcome& o) {
  // An Outcome speaks only for the service whose flag is set. Without these tests, a request about
  // one service would overwrite the login state of the other.
  if (o.kt) ktLoggedIn_ = o.ktIn;
  if (o.lg) {
    lineIn_ = o.lineIn;
    lgLoggedIn_ = std::find(o.lineIn.begin(), o.lineIn.end(), true) != o.lineIn.end();
  }
  if (OnPaneLine)
    for (const QString& line : o.paneLines) OnPaneLine(line);
}

CallerTelephony::Outcome CallerTelephony::GatewayStartKt(const CallerAccounts& accounts,
                                                         const TelephonyGateways& gateways) {
  // An earlier session is closed first, so a repeated start does not stack logins.
  if (gwKtIn_) kt_->Logout();
  const int code = kt_->Login(1, gateways.partnerKey, accounts.kt.id, accounts.kt.password);
  // Only 200 counts as logged in; other codes only choose the caption.
  gwKtIn_ = code == 200;
  Outcome o;
  o.kt = true;
  o.ktIn = gwKtIn_;
  // No gateway answered: say why rather than a code it never gave.
  o.caption = code == 0 && !kt_->statusText().isEmpty() ? kt_->statusText() : KtCallWindowText(code);
  return o;
}

// Goes through all nine lines and clears each flag before trying, so a line that is switched off
// or refused ends as not logged in. One refusal does not stop the lines after it. A refusal
// without a status text adds no pane line.
CallerTelephony::Outcome CallerTelephony::GatewayLoginLg(const CallerAccounts& accounts) {
  Outcome o;
  o.lg = true;
  for (int i = 0; i < 9; ++i) {
    gwLineIn_[static_cast<size_t>(i)] = false;
    const LgLine& l = accounts.lg.lines[static_cast<size_t>(i)];
    if (!l.use) continue;
    ILgPhoneLine& control = *lg_[static_cast<size_t>(i)];
    if (control.Login(Dialled(l.id), QString(l.password).remove(QLatin1Char(' ')), QString())) {
      gwLineIn_[static_cast<size_t>(i)] = true;
      o.paneLines << QStringLiteral("LG U+ 로그인 성공함 전화번호(") + l.id + QLatin1Char(')');
    } else if (!control.statusText().isEmpty()) {
      o.paneLines << QStringLiteral("LG U+ 로그인 실패함 전화번호(") + l.id + QStringLiteral(") ") + control.statusText();
    }
  }
  o.lineIn = gwLineIn_;
  return o;
}

// Relies on the flags of the last login to know which lines to log out, and clears them, so a
// second call does nothing.
void CallerTelephony::GatewayLogoutLg() {
  for (int i = 0; i < 9; ++i) {
    if (!gwLineIn_[static_cast<size_t>(i)]) continue;
    lg_[static_cast<size_t>(i)]->Logout();
    gwLineIn_[static_cast<size_t>(i)] = false;
  }
}

QString CallerTelephony::StartKt() {
  const CallerAccounts accounts = accounts_;
  const TelephonyGateways gateways = gateways_;
  return AskAndWait([&] { return GatewayStartKt(accounts, gateways); }).caption;
}

void CallerTelephony::LoginLgLines() {
  const CallerAccounts accounts = accounts_;
  AskAndWait([&] { return GatewayLoginLg(accounts); });
}

void CallerTelephony::LogoutLgLines() {
  AskAndWait([this] {
    GatewayLogoutLg();
    Outcome o;
    o.lg = true;
    return o;
  });
}

QString CallerTelephony::Start() {
  QString caption;
  // Capturing the local by reference works only because WaitForRequests does not return before the
  // callback has run. The caption stays empty when the KT account is switched off.
  StartAsync([&caption](const QString& c) { caption = c; });
  WaitForRequests();
  return caption;
}

void CallerTelephony::StartAsync(std::function<void(const QString& caption)> done) {
  // Copied on this thread, so a later Configure cannot change them while the gateway thread is
  // using them.
  const CallerAccounts accounts = accounts_;
  const TelephonyGateways gateways = gateways_;
  Ask(
      [this, accounts, gateways] {
        Outcome o;
        if (accounts.kt.use) o = GatewayStartKt(accounts, gateways);
        if (accounts.lg.use) {
          // Must come before the login, which clears the flags that tell which lines are still in.
          GatewayLogoutLg();
          const Outcome lg = GatewayLoginLg(accounts);
          // Merged field by field: assigning the whole Outcome would lose the KT state and caption
          // set above.
          o.lg = true;
          o.lineIn = lg.lineIn;
          o.paneLines = lg.paneLines;
        }
        return o;
      },
      [done = std::move(done)](const Outcome& o) {
        if (done) done(o.caption);
      });
}

void CallerTelephony::Stop() {
  StopAsync();
  WaitForRequests();
}

void CallerTelephony::StopAsync(std::function<void()> done) {
  const CallerAccounts accounts = accounts_;
  Ask(
      [this, accounts] {
        Outcome o;
        // gwKtIn_ is tested inside the work, on the thread that changes it.
        if (accounts.kt.use && gwKtIn_) {
          kt_->Logout();
          gwKtIn_ = false;
          o.kt = true;
        }
        if (accounts.lg.use) {
          GatewayLogoutLg();
          o.lg = true;
        }
        return o;
      },
      [done = std::move(done)](const Outcome&) {
        if (done) done();
      });
}
void CallerTelephony::OnEventCID(const QString& caller, const QString& callee, const QString& result,
                                 const QString& clSeqno) {
  // 200 and 201 are logged without a mark, and other results with "B".
  const bool live = result == QLatin1String("200") || result == QLatin1String("201");
  // A call the log does not take is kept by the recorder, which says so.
  recorder_->RecordCall(0, 0, callee, Now(), caller, live ? QString() : QStringLiteral("B"),
                        QStringLiteral("q") + clSeqno);
}

void CallerTelephony::OnEventSMS(const QString& caller, const QString& callee, const QString& message,
                                 const QString& slSeqno) {
  recorder_->RecordSms(callee, Now(), caller, message, QStringLiteral("q") + slSeqno);
}

// For "ISDIAL:0|CALLERID:021234567" the 8th character of the first item is "0", so the call is
// logged, with the caller taken from the 10th character of the second. An item without ISDIAL
// gives "X" and nothing is logged.
void CallerTelephony::OnRingEvent(int line, const QString& text) {
  const QStringList items = LgEventText::Items(text);
  const QString isDial = LgEventText::Value(items, QStringLiteral("ISDIAL:"), 8, 1, QStringLiteral("X"));
  if (isDial != QLatin1String("0")) return;  // an outgoing call, or no indication
  const QString caller = LgEventText::Value(items, QStringLiteral("CALLERID:"), 10);
  // Lines are numbered from 1 and the accounts from 0. The label is the ID as typed in, with its
  // hyphens.
  const QString label = accounts_.lg.lines[static_cast<size_t>(line - 1)].id;
  recorder_->RecordCall(0, 0, label, Now(), caller, QString(), QString());
}

namespace {

// The missed calls (or messages) the service lists, newest first.
QList<KtMissedEntry> ListMissed(IKtOpenApi& kt, bool messages) {
  // The count is asked first and used as the size of the list, so one listing fetches them all;
  // zero or a negative count asks for none.
  const int n = messages ? kt.CountMissedSms(1) : kt.CountMissedCalls(1);
  if (n <= 0) return {};
  return messages ? kt.ListMissedSms(1, 0, n) : kt.ListMissedCalls(1, 0, n);
}

}  // namespace

// Runs on this object's thread, since it uses the recorder. Lists are walked backwards so that the
// oldest entry enters the log first. Returns only the number newly added: an entry found to be in
// the log already is acknowledged but not counted.
int CallerTelephony::RecordMissed(const Outcome& o, QStringList* callAcks, QStringList* smsAcks) {
  int added = 0;
  for (const bool messages : {false, true}) {
    const QList<KtMissedEntry>& list = messages ? o.missedSms : o.missedCalls;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {  // the service lists the newest first
      const KtMissedEntry& e = list[i];
      const QString when = MissedDateTime(e.dateTime), serial = QStringLiteral("q") + e.sequence;
      // Starts as kept, the outcome that is not acknowledged, so an entry counts as logged only
      // when the recorder says so.
      CallRecorder::Missed outcome = CallRecorder::Missed::kKept;
      if (messages)
        recorder_->RecordMissedSms(e.callee, when, e.caller, e.message, serial, &outcome);
      else
        recorder_->RecordMissedCall(e.callee, when, e.caller, serial, &outcome);
      if (outcome == CallRecorder::Missed::kAdded) ++added;
      // Acknowledged once it is in the log; one kept to be written later is
      // not, so that the service lists it again until it is.
      if (outcome != CallRecorder::Missed::kKept) (messages ? smsAcks : callAcks)->append(e.sequence);
    }
  }
  return added;
}

void CallerTelephony::FetchMissedAsync(std::function<void(int added)> done) {
  // Here `done` runs before this method returns, not later as in the other case.
  if (!ktLoggedIn_) {
    if (done) done(0);
    return;
  }
  Ask(
      [this] {
        Outcome o;
        // Asked again because a logout queued earlier may have run since the test on the other
        // thread.
        if (!gwKtIn_) return o;
        o.missedCalls = ListMissed(*kt_, false);
        o.missedSms = ListMissed(*kt_, true);
        return o;
      },
      [this, done = std::move(done)](const Outcome& o) {
        QStringList callAcks, smsAcks;
        const int added = RecordMissed(o, &callAcks, &smsAcks);
        // Every one in the log acknowledged, once recorded.
        if (!callAcks.isEmpty() || !smsAcks.isEmpty())
          Ask(
              [this, callAcks, smsAcks] {
                for (const QString& s : callAcks) kt_->AckMissedCall(s);
                for (const QString& s : smsAcks) kt_->AckMissedSms(s);
                return Outcome();
              },
              {});
        // Called once the acknowledgements are queued, not when they have been sent.
        if (done) done(added);
      });
}

int CallerTelephony::FetchMissed() {
  int added = 0;
  FetchMissedAsync([&added](int n) { added = n; });
  // Also waits for the acknowledgements: they are requested inside the first callback, which
  // raises pending_ again before the loop looks at it.
  WaitForRequests();
  return added;
}

void CallerTelephony::DialAsync(const QString& number) {
  // Accounts given to Configure need not come from the file, where the index is already limited,
  // so it is limited again before it selects a line.
  const int own = std::clamp(accounts_.lg.ownLine, 0, 8);
  const QString dialled = Dialled(number);
  Ask(
      [this, own, dialled] {
        lg_[static_cast<size_t>(own)]->Dial(dialled, QString(), QString());
        return Outcome();
      },
      {});
}

void CallerTelephony::Dial(const QString& number) {
  DialAsync(number);
  WaitForRequests();
}
