// Ringwatch's telephony services: KT's OPEN API (one control) and the nine
// LG U+ Internet-phone lines, as the call window uses them. Calls and
// messages they announce go into the call log through the recorder.
//
// Where the gateways are: the program folder's LOG/SLSERVICE.INI, [KTAPI]
// Gateway (host:port) and PartnerKey, [LGAPI] Gateway. Accounts: SLUSER.INI
// [KT] and [LGCEN] (CallerAccounts).
//
//   StartKt        logs KT in (out first when in); the caption text of the
//                  code, or why no gateway answered
//   LoginLgLines   logs every line in use in; a pane line per line in
//   OnEventCID     RecordCall with "q" + the call's sequence number, the
//                  buffered mark empty for results "200" and "201", else "B"
//   OnEventSMS     RecordSms with "q" + the message's sequence number
//   OnRingEvent    a ring with ISDIAL 0 on line kk: RecordCall labelled with
//                  that line's number; an outgoing call or none: nothing
//   FetchMissed    the missed calls and messages, oldest first, each new one
//                  appended (buffered), each known one marked buffered, every
//                  one in the log acknowledged (one the log did not take is
//                  kept by the recorder and left to the service, which lists
//                  it again: acknowledged at a fetch that finds it written);
//                  the number of new entries
//   Dial           on the own line ([LGCEN] LINE)
//
// The controls live on a gateway thread of their own: their requests never
// hold up the thread that asks. The windows use the Async forms, which
// return at once and tell `done` on this object's thread when the
// requests have ended (in the order they were asked; never after this
// object is gone); the calls and messages the gateways announce are
// recorded on this object's thread as they come. The plain forms wait for
// their requests (for work that may wait; no window uses them). On
// destruction the requests under way are given a few seconds, then
// abandoned. User-interface thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

#include "callerid/logic/CallerSettings.h"
#include "callerid/logic/GatewayThread.h"
#include "platform/telephony/IKtOpenApi.h"

class CallRecorder;
class ILgPhoneLine;

// The gateways of the telephony services.
struct TelephonyGateways {
  QString kt, partnerKey, lg;
  // From LOG/SLSERVICE.INI of the program folder.
  static TelephonyGateways Read();
};

// LG U+ event texts: items "KEY:value" separated by "|".
namespace LgEventText {
// The items, split at each "|" until the rest is blank, at most 19.
QStringList Items(const QString& text);
// The value of the first item containing `key`, from 1-based character
// `position` of that item to its end (`length` characters when given);
// `none` when no item contains the key.
QString Value(const QStringList& items, const QString& key, int position, int length = -1,
              const QString& none = QString());
}  // namespace LgEventText

// The texts of a KT login code: the call window's caption part and the
// settings window's label.
QString KtCallWindowText(int code);
QString KtSettingsText(int code);

class CallerTelephony : public QObject {
  Q_OBJECT
 public:
  explicit CallerTelephony(CallRecorder* recorder, QObject* parent = nullptr);
  ~CallerTelephony() override;

  // Told every line the left pane should get ("LG U+ 로그인 성공함 ...").
  std::function<void(const QString& line)> OnPaneLine;

  // Reads accounts and gateways afresh.
  void Configure(const CallerAccounts& accounts, const TelephonyGateways& gateways);

  bool ktInUse() const { return accounts_.kt.use; }
  bool ktLoggedIn() const { return ktLoggedIn_; }
  bool lgInUse() const { return accounts_.lg.use; }
  bool lgLoggedIn() const { return lgLoggedIn_; }
  bool lineLoggedIn(int line) const { return lineIn_.at(static_cast<size_t>(line - 1)); }

  // The caption text after " CID 수신내역 : ☏ KT OPEN API: ".
  QString StartKt();
  void LoginLgLines();
  void LogoutLgLines();
  // Both services, as the call window starts and stops its sources.
  QString Start();
  void Stop();
  int FetchMissed();
  void Dial(const QString& number);

  void StartAsync(std::function<void(const QString& caption)> done = {});
  void StopAsync(std::function<void()> done = {});
  void FetchMissedAsync(std::function<void(int added)> done = {});
  void DialAsync(const QString& number);
  // Whether asked requests have not ended yet.
  bool busy() const { return pending_ > 0; }

  // The controls; touched on the gateway thread only (OnGatewayThread).
  IKtOpenApi& kt() { return *kt_; }
  ILgPhoneLine& lgLine(int line) { return *lg_.at(static_cast<size_t>(line - 1)); }
  // Runs `work` on the gateway thread and waits for it.
  void OnGatewayThread(const std::function<void()>& work);

  void OnEventCID(const QString& caller, const QString& callee, const QString& result, const QString& clSeqno);
  void OnEventSMS(const QString& caller, const QString& callee, const QString& message, const QString& slSeqno);
  void OnRingEvent(int line, const QString& text);

 private:
  // What a run of requests on the gateway thread found, applied here.
  struct Outcome {
    bool kt = false, lg = false;  // which states it reports
    bool ktIn = false;
    QString caption;
    std::array<bool, 9> lineIn{};
    QStringList paneLines;
    QList<KtMissedEntry> missedCalls, missedSms;
  };
  // Gateway side: runs on the gateway thread with the accounts of the ask.
  Outcome GatewayStartKt(const CallerAccounts& accounts, const TelephonyGateways& gateways);
  Outcome GatewayLoginLg(const CallerAccounts& accounts);
  void GatewayLogoutLg();
  // Posts `work` to the gateway thread; `apply` gets its outcome here.
  void Ask(std::function<Outcome()> work, std::function<void(const Outcome&)> apply);
  // Runs `work` there and waits for its outcome.
  Outcome AskAndWait(const std::function<Outcome()>& work);
  void Apply(const Outcome& o);
  // Delivers outcomes here until every asked request has ended.
  void WaitForRequests();
  int RecordMissed(const Outcome& o, QStringList* callAcks, QStringList* smsAcks);

  CallRecorder* recorder_;
  IKtOpenApi* kt_ = nullptr;  // on the gateway thread
  std::array<ILgPhoneLine*, 9> lg_{};
  std::array<bool, 9> lineIn_{};
  CallerAccounts accounts_;
  TelephonyGateways gateways_;
  bool ktLoggedIn_ = false;
  bool lgLoggedIn_ = false;
  int pending_ = 0;
  // Gateway thread's own view of the logins (touched there only).
  bool gwKtIn_ = false;
  std::array<bool, 9> gwLineIn_{};
  // Last: gone first, with the work that uses the members above.
  GatewayThread gateway_;
};
