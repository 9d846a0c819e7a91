// The approval of cash receipts at the operator's server: requests through
// our client of the approval server (platform/ktauth/KtAuthComm.h), the
// send's two passes over the pending receipts, the merchant check and the
// shop's merchant number.
//
// Settings: LOG/SLSERVICE.INI [KTCASH] HOST, PORT (5500) and PARTNER (the
// program's partner code) of the program folder; the merchant number in
// the data folder's LOG/SLECASH.INI [ECASH] NO, shared by every PC (its
// box shows the hint "000-00-00000" while it is empty); the client's log in the program folder's LOG/ktauthcomm.log.
//
// A receipt is worked on under its record lock: the state is read again
// under the lock, the receipt is skipped unless it is still in the state
// the pass works on, and the lock is held until the result is written, so
// two PCs sending at once never approve one receipt twice.
//
// An approval request that went out and got no clean answer (no answer in
// time, a connection closed, an answer that is none, a status the server
// sent, a cancelled wait) may have been approved: the receipt stays
// "승인실패" (so every reader keeps offering it to the send) with SLEC13
// "미확인(" + the status word + ")", or the server's own "자동취소", and
// SLEC24 the moment of that request. Such a receipt, and one whose SLEC13
// still holds a bare status word an earlier version wrote, is cancelled
// over the network by the next send before it is approved again; only a
// network cancel answered "0000" lets the approval go. Before an approval
// goes out the receipt is written so, with the moment of the request, and
// on the disk (UnknownApprovalText(kSending)): a program stopped or a PC
// cut off while it waits leaves the receipt waiting for its network cancel.
//
// One thread at a time: the windows run the requests and passes under
// their wait window, off their own thread (a cancelled wait ends the
// exchange in hand as timed out).
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "library/data/Dataset.h"

namespace ktauth {
class KtAuthComm;
}

namespace CashApproval {

struct Settings {
  QString host;
  int port = 5500;
  QString partner;     // three digits
  QString merchantNo;  // digits only
  QString logPath;
};
// The settings as the files hold them; `merchantNo` as read by MerchantNo.
Settings LoadSettings();

// SLECASH.INI [ECASH] NO as stored; "" when missing or when it is the
// hint of its box, MerchantNoHint() (an earlier version's default).
QString ReadMerchantNo();
QString MerchantNoHint();
// Writes `text` as typed (with its dashes); false with *error when the file
// cannot be written.
bool SaveMerchantNo(const QString& text, QString* error = nullptr);
// The check of "회원정보저장": the trimmed text has at least 4 characters.
bool MerchantNoAccepted(const QString& text);

// The word kept for a status that is not 0 ("" for an unknown one).
QString StatusWord(int status);

// The SLEC13 of an approval whose outcome is unknown after `status`;
// kSending: while it waits for its answer ("미확인(요청중)").
inline constexpr int kSending = 1;
QString UnknownApprovalText(int status);
// Whether a receipt in `state` with the result `result` (SLEC13) waits for
// the network cancel of its last request.
bool AwaitsNetCancel(const QString& state, const QString& result);

struct Answer {
  bool ok = false;       // status 0 and result code "0000"
  bool unknown = false;  // went out, no clean answer: it may have been done
  int status = 0;
  QString approvalNo;    // empty unless the status was 0
  QString code;          // the result code
  QString message;       // the operator's message or the status word, trimmed
  QString moment;        // "YYYYMMDDHHMMSS" of the request
};

class Client {
 public:
  explicit Client(Settings settings);
  ~Client();

  // One approval (kind 0) of the identity number (its digits are sent),
  // use "개인" or other, amounts, requested at `moment` ("YYYYMMDDHHMMSS";
  // empty: now).
  Answer RequestApproval(const QString& identity, const QString& use, qint64 supply, qint64 vat,
                         const QString& moment = QString());
  // The cancel (kind 1) of an approved receipt issued on `issueDate`
  // ("YYYY.MM.DD").
  Answer RequestCancel(const QString& approvalNo, const QString& issueDate, const QString& identity,
                       const QString& use, qint64 supply, qint64 vat, const QString& reason);
  // The network cancel of a timed-out request made at `moment`; the set-up
  // calls are made by BeginPass once per pass.
  void BeginPass();
  Answer NetCancel(const QString& identity, const QString& use, qint64 supply, qint64 vat, const QString& moment);
  // The merchant check of `merchantDigits`: "정상: " + name, or "오류: "
  // + message + " (" + code + ")".
  QString CheckMerchant(const QString& merchantDigits);

  ktauth::KtAuthComm& Comm() { return *comm_; }

 private:
  void SetUp();
  Answer Request(bool cancel, int kind, const QString& identity, const QString& use, qint64 supply, qint64 vat,
                 const QString& moment, const QString& approvalNo, const QString& date, const QString& reason);

  Settings settings_;
  std::unique_ptr<ktauth::KtAuthComm> comm_;
};

// ---- The send ---------------------------------------------------------------------------------

// The pending receipts (neither approved nor cancelled), and of them only
// those carrying `mark` when markedCount is above 0; tag order SLEC18.
QString PendingCondition(const QString& mark, qint64 markedCount);
DbResult SelectPending(Dataset& cash, const QString& mark, qint64 markedCount, qint64* count);

struct Counters {
  int done = 0;
  int failed = 0;
  int unknown = 0;  // requests whose outcome is not known
};
// Called before each receipt; false stops the pass before that receipt
// (the user cancelled).
using Tick = std::function<bool()>;

// "전송결과: 완료(n), 실패(n)", with ", 미확인(n)" when there were such.
QString ResultText(const Counters& counters);

// The network cancel of every selected receipt that AwaitsNetCancel:
// success writes SLEC05, "승인실패" and "망취소성공"; otherwise the receipt
// keeps waiting.
DbResult NetCancelTimedOut(Dataset& cash, Client& client, Counters& counters, const Tick& tick = {});
// The approval of every selected receipt not approved, not cancelled and
// not waiting for its network cancel: success writes "승인완료" with the
// date, approval number, message and moment; a refusal "승인실패" with the
// date, message and moment; an unknown outcome "승인실패" with the date,
// UnknownApprovalText and the moment, so that the next send cancels it
// over the network first.
DbResult SendPendingReceipts(Dataset& cash, Client& client, Counters& counters, const Tick& tick = {});

}  // namespace CashApproval
