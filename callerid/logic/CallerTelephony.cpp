#include "callerid/logic/CallerTelephony.h"

#include <QCoreApplication>

#include "callerid/logic/CallRecorder.h"
#include "library/net/ServiceSettings.h"
#include "library/settings/IniFile.h"
#include "platform/Clock.h"
#include "platform/telephony/IKtOpenApi.h"
#include "platform/telephony/ILgPhoneLine.h"

TelephonyGateways TelephonyGateways::Read() {
  IniFile ini(net::ServiceIniPath());
  TelephonyGateways g;
  g.kt = ini.readString(QStringLiteral("KTAPI"), QStringLiteral("Gateway"), QString()).trimmed();
  g.partnerKey = ini.readString(QStringLiteral("KTAPI"), QStringLiteral("PartnerKey"), QString()).trimmed();
  g.lg = ini.readString(QStringLiteral("LGAPI"), QStringLiteral("Gateway"), QString()).trimmed();
  return g;
}

namespace LgEventText {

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

QString Value(const QStringList& items, const QString& key, int position, int length, const QString& none) {
  for (const QString& item : items)
    if (item.contains(key)) return item.mid(position - 1, length);
  return none;
}

}  // namespace LgEventText

namespace {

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

const KtCode* FindCode(int code) {
  for (const KtCode& c : kKtCodes)
    if (c.code == code) return &c;
  return nullptr;
}

QString Now() { return Clock::Now().toString(QStringLiteral("yyyy.MM.dd HH:mm")); }

// The service's date-time text: year, month, day and "HH:MM" at characters
// 1-4, 6-7, 9-10 and 12-16.
QString MissedDateTime(const QString& text) {
  return text.mid(0, 4) + QLatin1Char('.') + text.mid(5, 2) + QLatin1Char('.') + text.mid(8, 2) +
         QLatin1Char(' ') + text.mid(11, 5);
}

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
    : QObject(parent), recorder_(recorder), kt_(std::make_unique<IKtOpenApi>()) {
  connect(kt_.get(), &IKtOpenApi::EventCID, this,
          [this](const QString& caller, const QString& callee, const QString& result, const QString& cl,
                 const QString&) { OnEventCID(caller, callee, result, cl); });
  connect(kt_.get(), &IKtOpenApi::EventSMS, this, &CallerTelephony::OnEventSMS);
  for (int i = 0; i < 9; ++i) {
    lg_[static_cast<size_t>(i)] = std::make_unique<ILgPhoneLine>(i + 1);
    const int line = i + 1;
    connect(lg_[static_cast<size_t>(i)].get(), &ILgPhoneLine::SendRingEvent, this,
            [this, line](const QString& text) { OnRingEvent(line, text); });
  }
}

CallerTelephony::~CallerTelephony() = default;

void CallerTelephony::Configure(const CallerAccounts& accounts, const TelephonyGateways& gateways) {
  accounts_ = accounts;
  gateways_ = gateways;
  kt_->setGateway(gateways.kt);
  for (auto& line : lg_) line->setGateway(gateways.lg);
}

void CallerTelephony::Report(const QString& message) {
  if (OnFailure) OnFailure(message);
}

QString CallerTelephony::StartKt() {
  if (ktLoggedIn_) {
    for (int i = 0; i < 1000; ++i) QCoreApplication::processEvents();
    kt_->Logout();
  }
  const int code = kt_->Login(1, gateways_.partnerKey, accounts_.kt.id, accounts_.kt.password);
  ktLoggedIn_ = code == 200;
  // No gateway answered: say why rather than a code it never gave.
  if (code == 0 && !kt_->statusText().isEmpty()) return kt_->statusText();
  return KtCallWindowText(code);
}

void CallerTelephony::LoginLgLines() {
  for (int i = 0; i < 9; ++i) {
    lineIn_[static_cast<size_t>(i)] = false;
    const LgLine& l = accounts_.lg.lines[static_cast<size_t>(i)];
    if (!l.use) continue;
    ILgPhoneLine& control = *lg_[static_cast<size_t>(i)];
    if (control.Login(Dialled(l.id), QString(l.password).remove(QLatin1Char(' ')), QString())) {
      lineIn_[static_cast<size_t>(i)] = true;
      lgLoggedIn_ = true;
      if (OnPaneLine) OnPaneLine(QStringLiteral("LG U+ 로그인 성공함 전화번호(") + l.id + QLatin1Char(')'));
    } else if (!control.statusText().isEmpty() && OnPaneLine) {
      OnPaneLine(QStringLiteral("LG U+ 로그인 실패함 전화번호(") + l.id + QStringLiteral(") ") + control.statusText());
    }
  }
}

void CallerTelephony::LogoutLgLines() {
  for (int i = 0; i < 9; ++i) {
    if (!lineIn_[static_cast<size_t>(i)]) continue;
    lg_[static_cast<size_t>(i)]->Logout();
    lineIn_[static_cast<size_t>(i)] = false;
  }
  lgLoggedIn_ = false;
}

QString CallerTelephony::Start() {
  QString caption;
  if (accounts_.kt.use) caption = StartKt();
  if (accounts_.lg.use) {
    if (lgLoggedIn_) LogoutLgLines();
    LoginLgLines();
  }
  return caption;
}

void CallerTelephony::Stop() {
  if (accounts_.kt.use && ktLoggedIn_) {
    kt_->Logout();
    ktLoggedIn_ = false;
  }
  if (accounts_.lg.use && lgLoggedIn_) LogoutLgLines();
}

void CallerTelephony::OnEventCID(const QString& caller, const QString& callee, const QString& result,
                                 const QString& clSeqno) {
  const bool live = result == QLatin1String("200") || result == QLatin1String("201");
  const DbResult r = recorder_->RecordCall(0, 0, callee, Now(), caller, live ? QString() : QStringLiteral("B"),
                                           QStringLiteral("q") + clSeqno);
  if (!r) Report(r.message);
}

void CallerTelephony::OnEventSMS(const QString& caller, const QString& callee, const QString& message,
                                 const QString& slSeqno) {
  const DbResult r = recorder_->RecordSms(callee, Now(), caller, message, QStringLiteral("q") + slSeqno);
  if (!r) Report(r.message);
}

void CallerTelephony::OnRingEvent(int line, const QString& text) {
  const QStringList items = LgEventText::Items(text);
  const QString isDial = LgEventText::Value(items, QStringLiteral("ISDIAL:"), 8, 1, QStringLiteral("X"));
  if (isDial != QLatin1String("0")) return;  // an outgoing call, or no indication
  const QString caller = LgEventText::Value(items, QStringLiteral("CALLERID:"), 10);
  const QString label = accounts_.lg.lines[static_cast<size_t>(line - 1)].id;
  const DbResult r = recorder_->RecordCall(0, 0, label, Now(), caller, QString(), QString());
  if (!r) Report(r.message);
}

int CallerTelephony::FetchMissedEntries(bool messages) {
  const int n = messages ? kt_->CountMissedSms(1) : kt_->CountMissedCalls(1);
  QList<KtMissedEntry> list;
  if (n > 0) list = messages ? kt_->ListMissedSms(1, 0, n) : kt_->ListMissedCalls(1, 0, n);
  int added = 0;
  for (qsizetype i = list.size() - 1; i >= 0; --i) {  // the service lists the newest first
    const KtMissedEntry& e = list[i];
    const QString when = MissedDateTime(e.dateTime), serial = QStringLiteral("q") + e.sequence;
    bool isNew = false;
    const DbResult r = messages ? recorder_->RecordMissedSms(e.callee, when, e.caller, e.message, serial, &isNew)
                                : recorder_->RecordMissedCall(e.callee, when, e.caller, serial, &isNew);
    if (!r) Report(r.message);
    if (isNew) ++added;
    if (messages)
      kt_->AckMissedSms(e.sequence);
    else
      kt_->AckMissedCall(e.sequence);
  }
  return added;
}

int CallerTelephony::FetchMissed() {
  if (!ktLoggedIn_) return 0;
  const int calls = FetchMissedEntries(false);
  return calls + FetchMissedEntries(true);
}

void CallerTelephony::Dial(const QString& number) {
  const int own = std::clamp(accounts_.lg.ownLine, 0, 8);
  lg_[static_cast<size_t>(own)]->Dial(Dialled(number), QString(), QString());
}
