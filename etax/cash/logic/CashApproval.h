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

struct Answer {
  bool ok = false;       // status 0 and result code "0000"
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
  // use "개인" or other, amounts.
  Answer RequestApproval(const QString& identity, const QString& use, qint64 supply, qint64 vat);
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
};
// Called before each receipt (lets the window process its events).
using Tick = std::function<void()>;

// The network cancel of every selected receipt in "승인실패" with SLEC13
// "자동취소": success writes SLEC05, "승인실패" and "망취소성공".
DbResult NetCancelTimedOut(Dataset& cash, Client& client, Counters& counters, const Tick& tick = {});
// The approval of every selected receipt not approved, not cancelled and
// not waiting for its network cancel: success writes "승인완료" with the
// date, approval number, message and moment; failure "승인실패" with the
// date, message and moment.
DbResult SendPendingReceipts(Dataset& cash, Client& client, Counters& counters, const Tick& tick = {});

}  // namespace CashApproval
