/*
 * Exchanges approval, cancel and merchant-check requests with the approval server and records the
 * outcomes in the receipt table. Client turns each call into one exchange and cuts its
 * fixed-position answer into an Answer. SelectPending sets the query, and the two passes walk it,
 * working on each receipt under its record lock. NetCancelTimedOut goes first: the result it
 * writes ends the waiting state that AwaitsNetCancel looks for, and SendPendingReceipts skips
 * receipts still in that state. What the passes and the predicate share is the pair SLEC10 and
 * SLEC13, so the words written there are data and not mere display text.
 */
#include "etax/cash/logic/CashApproval.h"

#include <QDir>

#include <vector>

#include "etax/cash/logic/CashReceipts.h"
#include "library/net/Peer.h"
#include "library/net/ServiceSettings.h"
#include "library/settings/Folders.h"
#include "library/settings/Hints.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "platform/Clock.h"
#include "platform/ktauth/KtAuthComm.h"

namespace CashApproval {

namespace {

const QString kIni = QStringLiteral("SLECASH.INI");
const QString kSection = QStringLiteral("ECASH");
// Stored in SLEC13 without the "미확인" prefix; AwaitsNetCancel finds it through its loop over the
// status words.
const QString kAutoCancel = QStringLiteral("자동취소");
// AwaitsNetCancel tests stored results for this prefix, so with another wording receipts already
// on the disk would no longer count as waiting.
const QString kUnknown = QStringLiteral("미확인");

QByteArray Bytes(const QString& text) { return Cp949::Encode(text); }

// Offset and length count CP949 bytes, not characters (a Hangul syllable takes two), so the slice
// is cut before it is decoded. The buffer must hold offset + length bytes.
QString Take(const char* buffer, int offset, int length) {
  return Cp949::Decode(QByteArray(buffer + offset, length)).trimmed();
}

// A text without a digit becomes "0", so the identity is never sent empty.
QString Digits(const QString& text) {
  const QString d = xDigitsOnly(text);
  return d.isEmpty() ? QStringLiteral("0") : d;
}

// "YYYYMMDDHHMMSS" as "YYYY.MM.DD".
QString DayOf(const QString& moment) {
  return moment.left(4) + QLatin1Char('.') + moment.mid(4, 2) + QLatin1Char('.') + moment.mid(6, 2);
}

// Expects the record to be locked. When the unlock fails, the commit is not tried and the unlock's
// error is returned.
DbResult Finish(Dataset& cash) {
  DbResult r = cash.unlockRecord();
  if (r) r = cash.commit();
  return r;
}

// Fields written on the disk while the record stays locked; on a failure
// nothing is written and the lock is let go.
DbResult Stage(Dataset& cash, std::initializer_list<std::pair<const char*, QString>> fields) {
  // The first field that fails stops the rest and its error is the one returned.
  DbResult r;
  for (const auto& [field, value] : fields)
    if (r) r = cash.setText(QLatin1String(field), value);
  if (r) r = cash.commitToDisk();
  // Because the lock is let go here, callers return at once on a failure and must not unlock
  // again. On success the lock is still theirs.
  if (!r) {
    cash.cancel();
    cash.unlockRecord();
  }
  return r;
}

// The outcome of a request, on the disk before the lock goes.
DbResult Write(Dataset& cash, std::initializer_list<std::pair<const char*, QString>> fields) {
  // After a failed Stage the lock is already gone, so Finish runs only on success.
  const DbResult r = Stage(cash, fields);
  return r ? Finish(cash) : r;
}

// The record numbers of the selection, in its order.
DbResult Selection(Dataset& cash, std::vector<quint32>* recnos) {
  // Collected before anything is written: the passes change SLEC10, which the query itself tests,
  // so walking the live query while writing could move records out from under the cursor.
  recnos->clear();
  DbResult r = cash.first();
  for (; r && !cash.eof(); r = cash.next()) recnos->push_back(cash.recNo());
  return r;
}

}  // namespace

Settings LoadSettings() {
  Settings s;
  const net::Peer peer = net::ServicePeer(net::Service::KtCash, QString());
  s.host = peer.host;
  // A missing, zero or negative port falls back to 5500.
  s.port = peer.port > 0 ? peer.port : 5500;
  s.partner = net::ServiceValue(net::Service::KtCash, QStringLiteral("PARTNER"));
  // The number is saved as typed and loses its dashes only here: "12-34" is sent as "1234".
  s.merchantNo = ReadMerchantNo().trimmed().remove(QLatin1Char('-'));
  s.logPath = xLocalSettingsFile(QStringLiteral("ktauthcomm.log"));
  return s;
}

QString MerchantNoHint() { return QStringLiteral("000-00-00000"); }

QString ReadMerchantNo() {
  return xUnlessHint(IniFile(xSharedSettingsFile(kIni)).readString(kSection, QStringLiteral("NO")), MerchantNoHint());
}

bool SaveMerchantNo(const QString& text, QString* error) {
  // The folder may not exist yet at the first save. If it cannot be made, the write below fails
  // and reports it.
  QDir().mkpath(xSharedSettingsFolder());
  IniFile ini(xSharedSettingsFile(kIni));
  return ini.writeString(kSection, QStringLiteral("NO"), text, error);
}

bool MerchantNoAccepted(const QString& text) { return text.trimmed().size() >= 4; }

// The text for SLEC13: a timeout (-2) gives "미확인(시간초과)", kSending "미확인(요청중)", and a status
// StatusWord does not list plain "미확인". kSending needs its own word here because StatusWord has
// none for it.
QString UnknownApprovalText(int status) {
  if (status == ktauth::kAutoCancel) return kAutoCancel;
  const QString word = status == kSending ? QStringLiteral("요청중") : StatusWord(status);
  return word.isEmpty() ? kUnknown : kUnknown + QLatin1Char('(') + word + QLatin1Char(')');
}

// Only a failed receipt can wait. An empty result counts as waiting, since nothing tells how the
// request ended. "망취소성공" and an operator's refusal message match none of the tests, so such a
// receipt goes straight to a new approval.
bool AwaitsNetCancel(const QString& state, const QString& result) {
  if (state.trimmed() != CashReceipts::Failed()) return false;
  const QString r = result.trimmed();
  if (r.isEmpty() || r.startsWith(kUnknown)) return true;
  // The bare status words (and the empty one of an unlisted status):
  // earlier versions kept them for requests that may have reached the
  // server as well.
  for (int status = ktauth::kAutoCancel; status <= ktauth::kSendError; ++status)
    if (r == StatusWord(status)) return true;
  return false;
}

// These words end up in SLEC13 and are compared there again by AwaitsNetCancel; rewording one
// changes how receipts already stored are treated.
QString StatusWord(int status) {
  switch (status) {
    case -1: return QStringLiteral("송신에러");
    case -2: return QStringLiteral("시간초과");
    case -3: return QStringLiteral("전문생성오류");
    case -4: return QStringLiteral("전문암호화");
    case -5: return kAutoCancel;
    default: return QString();
  }
}

// ---- Client -------------------------------------------------------------------------------------

Client::Client(Settings settings) : settings_(std::move(settings)), comm_(std::make_unique<ktauth::KtAuthComm>()) {}
// Defined here because the header only declares KtAuthComm, and unique_ptr needs the complete type
// to delete it.
Client::~Client() = default;

// The merchant number goes out twice, as business code and as JumCode. RequestApproval and
// RequestCancel call this each time; NetCancel relies on BeginPass.
void Client::SetUp() {
  comm_->SetServerA(Bytes(settings_.host), settings_.port);
  comm_->SetLogFileA(1, settings_.logPath);
  comm_->SetEncrypt("N");
  comm_->SetBussinessCode(Bytes(settings_.merchantNo));
  comm_->SetCorpNum(Bytes(settings_.partner));
  comm_->SetJumCode(Bytes(settings_.merchantNo));
}

// Must come before the first NetCancel, and again after a CheckMerchant, which leaves the number
// it checked as the business code.
void Client::BeginPass() { SetUp(); }

// The one exchange behind approval, cancel and network cancel. `cancel` selects the network cancel
// call only; cancelling an approved receipt passes false here with kind 1.
Answer Client::Request(bool cancel, int kind, const QString& identity, const QString& use, qint64 supply, qint64 vat,
                       const QString& moment, const QString& approvalNo, const QString& date, const QString& reason) {
  ktauth::RequestArgs a;
  // The narrowing fits amounts saved through SaveReceipt, whose check refuses values outside 32
  // bits.
  a.supply = static_cast<int>(supply);
  a.vat = static_cast<int>(vat);
  // Only "개인" gives 0; any other use, an empty one included, gives 1.
  a.use = use.trimmed() == QStringLiteral("개인") ? 0 : 1;
  a.kind = kind;
  a.identity = Bytes(Digits(identity));
  a.moment = Bytes(moment);
  a.approvalNo = Bytes(approvalNo);
  a.date = Bytes(date);
  a.reason = Bytes(reason);
  comm_->SetCancelFlag(net::CancelFlag());  // a cancelled wait ends the exchange as timed out
  char buffer[ktauth::kAnswerSize];
  Answer out;
  // Set before the exchange so that a failed answer carries it too: the send writes it to SLEC24,
  // where the next network cancel reads it.
  out.moment = moment;
  out.status = cancel ? comm_->CaUserCancelRequest(buffer, a) : comm_->CaUserRequest(buffer, a);
  // With a status other than 0 the buffer is not read. RequestWentOut then separates a request
  // that may have taken effect from one that never left.
  if (out.status != 0) {
    out.message = StatusWord(out.status);
    out.unknown = comm_->RequestWentOut();
    return out;
  }
  // Answer layout in bytes: approval number 0 to 8, result code 29 to 32, message 33 to 52. Bytes
  // 9 to 28 are not used.
  out.approvalNo = Take(buffer, 0, 9);
  out.code = Take(buffer, 29, 4);
  out.message = Take(buffer, 33, 20);
  // Any other code is a clear refusal: ok is false and unknown stays false.
  out.ok = out.code == QStringLiteral("0000");
  return out;
}

Answer Client::RequestApproval(const QString& identity, const QString& use, qint64 supply, qint64 vat,
                               const QString& moment) {
  SetUp();
  // The send passes the moment it has already stored, so the record and the request agree; the
  // clock is read only when none is given.
  return Request(false, 0, identity, use, supply, vat,
                 moment.isEmpty() ? Clock::Now().toString(QStringLiteral("yyyyMMddHHmmss")) : moment, QString(),
                 QString(), QString());
}

Answer Client::RequestCancel(const QString& approvalNo, const QString& issueDate, const QString& identity,
                             const QString& use, qint64 supply, qint64 vat, const QString& reason) {
  SetUp();
  // Skips the dots by position: "2024.03.05" becomes "20240305".
  const QString date = issueDate.left(4) + issueDate.mid(5, 2) + issueDate.mid(8, 2);
  // Carries two times: the moment is that of this cancel, the date that of the receipt being
  // cancelled.
  return Request(false, 1, identity, use, supply, vat, Clock::Now().toString(QStringLiteral("yyyyMMddHHmmss")),
                 approvalNo.trimmed(), date, reason);
}

Answer Client::NetCancel(const QString& identity, const QString& use, qint64 supply, qint64 vat, const QString& moment) {
  return Request(true, 0, identity, use, supply, vat, moment, QString(), QString(), QString());
}

// Checks the number given, not the one in the settings, so it makes its own set-up calls instead
// of using SetUp.
QString Client::CheckMerchant(const QString& merchantDigits) {
  comm_->SetServerA(Bytes(settings_.host), settings_.port);
  comm_->SetLogFileA(1, settings_.logPath);
  comm_->SetBussinessCode(Bytes(xDigitsOnly(merchantDigits)));
  comm_->SetEncrypt("N");
  comm_->SetCorpNum(Bytes(settings_.partner));
  comm_->SetCancelFlag(net::CancelFlag());
  char buffer[ktauth::kMerchantSize];
  const int status = comm_->CaAuthOpenRequestA(buffer);
  // In this branch the parentheses hold the status, for example "오류: 시간초과 (-2)"; further down they
  // hold the operator's code.
  if (status != 0) return QStringLiteral("오류: %1 (%2)").arg(StatusWord(status)).arg(status);
  const QString code = Take(buffer, 20, 4);
  // Layout here: name in bytes 0 to 19, code 20 to 23, message 24 to 43. Message and code are
  // filled in by a single arg call, so a "%2" inside the operator's message is not taken for a
  // placeholder.
  if (code != QStringLiteral("0000"))
    return QStringLiteral("오류: %1 (%2)").arg(Take(buffer, 24, 20), code);
  return QStringLiteral("정상: ") + Take(buffer, 0, 20);
}

// ---- The send ---------------------------------------------------------------------------------

QString PendingCondition(const QString& mark, qint64 markedCount) {
  // A state that is empty or "승인실패" passes both tests, so receipts waiting for a network cancel
  // are selected as well and each pass sorts them out itself.
  QString c = QStringLiteral("( SLEC10 <> %1 ) .and. ( SLEC10 <> %2 )")
                  .arg(xQuote(CashReceipts::Approved()), xQuote(CashReceipts::Cancelled()));
  if (markedCount > 0) c += QStringLiteral(" .and. ( SLEC99 = %1 )").arg(xQuote(mark));
  return c;
}

// *count is 0 on a failure too, so the result must be tested before the count is read as "nothing
// pending".
DbResult SelectPending(Dataset& cash, const QString& mark, qint64 markedCount, qint64* count) {
  DbResult r = cash.setOrder(QStringLiteral("SLEC18"));
  if (r) r = cash.setQuery(PendingCondition(mark, markedCount));
  *count = r ? cash.queryCount() : 0;
  return r;
}

QString ResultText(const Counters& c) {
  QString text = QStringLiteral("전송결과: 완료(%1), 실패(%2)").arg(c.done).arg(c.failed);
  if (c.unknown > 0) text += QStringLiteral(", 미확인(%1)").arg(c.unknown);
  return text;
}

DbResult NetCancelTimedOut(Dataset& cash, Client& client, Counters& counters, const Tick& tick) {
  std::vector<quint32> recnos;
  DbResult r = Selection(cash, &recnos);
  if (!r) return r;
  client.BeginPass();
  for (quint32 recno : recnos) {
    // A stop by the user is no error: the pass returns Ok, and what was done so far stays written
    // and counted.
    if (tick && !tick()) break;
    // Go, lock, then read: fields read before the lock could be changed by another PC before the
    // request leaves.
    r = cash.go(recno);
    if (r) r = cash.lockRecord();
    if (!r) return r;
    if (cash.deleted() || !AwaitsNetCancel(cash.text(QStringLiteral("SLEC10")), cash.text(QStringLiteral("SLEC13")))) {
      cash.unlockRecord();
      continue;
    }
    // Identity, use, amounts and the moment in SLEC24 are those of the stored request, which is
    // how the cancel names it.
    const Answer a = client.NetCancel(cash.text(QStringLiteral("SLEC04")), cash.text(QStringLiteral("SLEC03")),
                                      cash.integer(QStringLiteral("SLEC06")), cash.integer(QStringLiteral("SLEC07")),
                                      cash.text(QStringLiteral("SLEC24")));
    // A refusal leaves the receipt waiting just as a missing answer does; the two differ only in
    // the counter they raise.
    if (!a.ok) {
      // Still waiting: the next send cancels it again.
      ++(a.unknown ? counters.unknown : counters.failed);
      cash.unlockRecord();
      continue;
    }
    ++counters.done;
    // The state stays "승인실패" but the new SLEC13 is no waiting text, so SendPendingReceipts will
    // now take the receipt.
    r = Write(cash, {{"SLEC05", a.approvalNo}, {"SLEC10", CashReceipts::Failed()}, {"SLEC13", QStringLiteral("망취소성공")}});
    if (!r) return r;
  }
  return DbResult::Ok();
}

DbResult SendPendingReceipts(Dataset& cash, Client& client, Counters& counters, const Tick& tick) {
  std::vector<quint32> recnos;
  DbResult r = Selection(cash, &recnos);
  if (!r) return r;
  for (quint32 recno : recnos) {
    if (tick && !tick()) break;
    r = cash.go(recno);
    if (r) r = cash.lockRecord();
    if (!r) return r;
    const QString state = cash.text(QStringLiteral("SLEC10"));
    const bool waiting = AwaitsNetCancel(state, cash.text(QStringLiteral("SLEC13")));
    // A waiting receipt may already be approved at the server; asking again before its network
    // cancel could approve it twice. Skipped receipts are not counted.
    if (cash.deleted() || waiting || CashReceipts::Settled(state)) {
      cash.unlockRecord();
      continue;
    }
    // Written ahead, on the disk, under the lock: from here on the request
    // may reach the server.
    const QString moment = Clock::Now().toString(QStringLiteral("yyyyMMddHHmmss"));
    r = Stage(cash, {{"SLEC01", DayOf(moment)},
                     {"SLEC10", CashReceipts::Failed()},
                     {"SLEC13", UnknownApprovalText(kSending)},
                     {"SLEC24", moment}});
    if (!r) return r;
    // The lock taken above is held through the whole exchange, and the moment sent is the one just
    // stored in SLEC24.
    const Answer a =
        client.RequestApproval(cash.text(QStringLiteral("SLEC04")), cash.text(QStringLiteral("SLEC03")),
                               cash.integer(QStringLiteral("SLEC06")), cash.integer(QStringLiteral("SLEC07")), moment);
    if (a.ok) {
      ++counters.done;
      // The state and number first, on the disk, the staged text untouched:
      // a write a power cut tears leaves the receipt approved or still
      // waiting for its network cancel, never pending unmarked.
      r = Stage(cash, {{"SLEC05", a.approvalNo}, {"SLEC10", CashReceipts::Approved()}});
      // Stage left the lock in place, so this second write is still covered by it; Write then lets
      // it go.
      if (r) r = Write(cash, {{"SLEC01", DayOf(a.moment)}, {"SLEC13", a.message}, {"SLEC24", a.moment}});
    } else {
      ++(a.unknown ? counters.unknown : counters.failed);
      // A refusal stores the operator's message, so the next send asks for approval directly. An
      // unknown outcome stores the "미확인" text, so a network cancel has to come first.
      r = Write(cash, {{"SLEC01", DayOf(a.moment)},
                       {"SLEC10", CashReceipts::Failed()},
                       {"SLEC13", a.unknown ? UnknownApprovalText(a.status) : a.message},
                       {"SLEC24", a.moment}});
    }
    // A database error ends the pass. What reached the disk before it stands: either the staged
    // waiting text or the approved state with its number.
    if (!r) return r;
  }
  return DbResult::Ok();
}

}  // namespace CashApproval
