// Cash receipts (SLECASH.DBF): the numbering and save of the entry window,
// the identity number's use, the search text, the quick search, the
// conditions of the two lists, the cancel reason, the approval cancel and
// the deletion of the list window.
//
// A receipt's number SLEC18 is unique, left-aligned and blank-padded to 10
// (TaxDocs::NumberKey). Amounts are whole won stored as signed 32-bit
// numbers. The approval state SLEC10 is blank (not yet sent), "승인완료",
// "승인실패" or "승인취소"; an approved or cancelled receipt keeps its
// identity number, use and amounts: a change of the entry window writes
// only its name, number, item, month and customer number.
//
// Plain functions over open datasets, user-interface thread.
#pragma once

#include <QString>

#include <functional>

#include "library/data/Dataset.h"
#include "library/data/QuickSeekOutcome.h"
#include "library/data/NewNumber.h"
#include "library/data/RecordMerge.h"

namespace CashReceipts {

inline constexpr int kNumberWidth = 10;
inline constexpr int kCustomerWidth = 10;

QString Approved();   // "승인완료"
QString Failed();     // "승인실패"
QString Cancelled();  // "승인취소"

// True for the states whose approved values stay as they are.
bool Settled(const QString& state);

// "사업" when xBizNoCheck accepts the identity number (also an empty one
// and "000-00-00000"), else "개인".
QString UseOf(const QString& identity);

// The search text SLEC65: number, identity, approval number and name
// joined by "," with every blank and "-" removed.
QString SearchText(const QString& number, const QString& identity, const QString& approval, const QString& name);

// ---- Numbering ------------------------------------------------------------------------------

// The number after the last number in tag order SLEC18 ("1000-00001" for an
// empty table), without disturbing the dataset.
DbResult ProposeNumber(Dataset& cash, QString* number);

// The lock under which a PC tests a receipt number and writes the receipt
// (LOG/SLECASHNO.LCK).
class NumberLock : public ::NewNumberLock {
 public:
  NumberLock();
};

// ---- Entry ------------------------------------------------------------------------------------

struct Receipt {
  QString number;      // SLEC18 as typed
  QString month;       // SLEC02 "YYYY.MM"
  QString name;        // SLEC15
  QString identity;    // SLEC04
  QString use = QStringLiteral("사업");  // SLEC03
  QString customerNo;  // SLEC14 as stored (right-aligned) or blank
  bool company = false;  // SLEC16 "C" (caption "업체번호"), else "P"
  QString item;        // SLEC17
  qint64 supply = 0;   // SLEC06
  qint64 vat = 0;      // SLEC07
  qint64 total = 0;    // SLEC09
};

// The current record as the entry window shows it (texts trimmed, the
// customer number as stored).
Receipt ReadReceipt(const Dataset& cash);

enum class Mode { New, Change };

struct SaveOutcome {
  bool ok = false;
  bool cancelled = false;  // the user answered No to the duplicate question
  QString message;         // failure message to show
  QString field;           // the control the message concerns
  QString number;          // the saved number (10 wide)
};

// True when `month` is a whole "YYYY.MM" with a month 01 to 12 (a month
// typed half, "9999.9", is not).
bool IsWholeMonth(const QString& month);

// Asked when a new receipt's number is taken; true: propose a new one.
using AskNewNumber = std::function<bool()>;

// Saves `receipt`. New: a record is appended (a taken number is replaced by
// the next proposal while `ask` answers yes). Change: the current record is
// rewritten; a number held by another record is refused. The number test
// and the write run under NumberLock. Refused before anything is written: a
// blank number, a month that is not a whole "YYYY.MM", text CP949 cannot
// hold, an amount outside 32 bits. A
// receipt found approved or cancelled under its lock keeps its identity
// number, use and amounts. On success `cash` stands on the saved record.
// A change with `read` (the receipt as its change began) keeps what other
// PCs saved meanwhile in the fields this PC left alone; fields both changed
// are decided by `ask` (none: this PC's values). The month must be a real
// "YYYY.MM" (or empty).
SaveOutcome SaveReceipt(Dataset& cash, Mode mode, const Receipt& receipt, const AskNewNumber& askNumber,
                        RecordMerge* read = nullptr, const MergeAsk& ask = {});
// The name of a field in messages ("해당년월").
QString FieldCaption(const QString& field);

// ---- Quick search ----------------------------------------------------------------------------

using SeekOutcome = QuickSeekOutcome;
// Searches for the text as typed (every blank removed): "/<number>" finds
// the receipts of that customer number (right-aligned to 10, exact) and
// stands on the first; otherwise item 1 queries the search text SLEC65
// (dashes removed as well), item 2 the issue date SLEC01. One or more
// found: the dataset stands on the first hit. The query stays in force.
DbResult Seek(Dataset& cash, int item, const QString& typed, SeekOutcome* out);

// ---- Lists -------------------------------------------------------------------------------------

enum Period { kNone = 0, kDay = 1, kMonth = 2, kPeriod = 3 };

struct ListRange {
  int period = kNone;
  QString from, to;                 // the day, the month "YYYY.MM", or the period
  QChar approval = QLatin1Char('A');  // 'Y' approved only, 'N' all but approved
  QString identity, item, customerNo;  // at most one non-empty, trimmed
};
// "기간별 발행내역서 ( 일별: ... )" and the like; the per-customer list's
// titles begin with "고객별 발행내역서".
QString ListTitle(bool perCustomer, const ListRange& range);
// The condition on SLECASH.DBF: the issue date by period (a month by text
// comparison from ".00" to ".32", a period with both days), the one filter
// padded to its field's width, the approval choice. Every value is quoted
// by xQuote.
QString ListCondition(const ListRange& range);

// ---- Cancel reason ----------------------------------------------------------------------------

// A reason is taken when its trimmed text is longer than 3 CP949 bytes
// (two Korean syllables, four Latin letters).
bool ReasonAccepted(const QString& reason);
QString ReasonTooShortText();

// ---- Approval cancel ---------------------------------------------------------------------------

QString CancelRefusalText();

struct CancelRequest {
  QString approvalNo;  // SLEC05
  QString issueDate;   // SLEC01
  QString identity;    // SLEC04
  QString use;         // SLEC03
  qint64 supply = 0;   // SLEC06
  qint64 vat = 0;      // SLEC07
  QString reason;
};
struct CancelAnswer {
  QString approvalNo;  // the cancel's approval number
  QString message;     // the operator's message or the library's error word
  QString moment;      // "YYYYMMDDHHMMSS" of the request
  bool unknown = false;  // it went out and got no clean answer
};
// The operator's cancel (TFormSLECashKT::RequestCashCancel): true on success.
using CancelCall = std::function<bool(const CancelRequest&, CancelAnswer*)>;

// The approval cancel of the current receipt. The record is locked first
// and its state read under the lock: unless it is still "승인완료" nothing
// is asked and *message gets the refusal. Otherwise `call` is made while the
// lock is held and the result written before it is let go: success writes
// "승인취소", the message, the cancel date "YYYY.MM.DD", the cancel's
// approval number and the reason; a refusal writes its message into SLEC23
// (and into SLEC13 when that still told of an unknown cancel: the refusal
// settles it; a failure without a message never reached the operator:
// nothing is written). A cancel whose outcome is unknown keeps "승인완료"
// and the reason in SLEC23, writes UnknownCancelText into SLEC13 and says
// so in *message: the next cancel of the receipt is sent again and its
// answer settles it (the operator answers a cancel already made as made).
// *cancelled tells whether it was cancelled.
DbResult CancelApproval(Dataset& cash, const QString& reason, const CancelCall& call, bool* cancelled,
                        QString* message);
// SLEC13 of an approved receipt whose cancel got no clean answer:
// "취소미확인(" + the status word + ")", or "취소미확인" when that is too
// wide for the field.
QString UnknownCancelText(const QString& word);
bool IsUnknownCancel(const QString& result);

// ---- Delete ------------------------------------------------------------------------------------

// Marks the current receipt deleted (an approval stays with the operator).
DbResult DeleteCurrent(Dataset& cash);

}  // namespace CashReceipts
