// One electronic tax document (a tax invoice and, from the same data, a
// transaction statement): its header in SLTAX.DBF, up to 20 item lines in
// SLTAXB.DBF, the rules of its amounts and its save.
//
// Numbers: SLTAX01 holds the document number left-aligned, blank-padded to
// 10; a line is found by number + line character (TaxLineChar) on tag
// SLTAXB01. After every save the lines of a document carry the characters
// "1", "2", ... with no gap.
//
// Amounts are whole won stored as signed 32-bit numbers. The entry window
// keeps unit price and supply amount of a line at or below 2,140,000,000
// and the quantity at or below 9,999,999; negative amounts pass. Sums are
// taken in 64 bits; a total that does not fit 32 bits is refused at save.
//
// Plain functions over open datasets, user-interface thread.
#pragma once

#include <QString>

#include <array>
#include <functional>

#include "library/data/Dataset.h"
#include "library/data/NewNumber.h"
#include "library/data/RecordMerge.h"
#include "library/data/SharedRecords.h"

namespace TaxDocs {

inline constexpr int kLines = 20;
inline constexpr int kNumberWidth = 10;
inline constexpr qint64 kPriceLimit = 2140000000;
inline constexpr qint64 kQuantityLimit = 9999999;
inline constexpr qint64 kSupplyLimit = 2140000000;

// The number before the first document ("1000-00000"): the first proposal
// is the number after it.
QString FirstNumberBase();

// The character of line n (1-based): "1".."9", then "A", "B", ... ("A" is
// line 10, "K" line 20). A null character outside 1..35.
QChar TaxLineChar(int n);

// A number as stored: trimmed, cut to 10 CP949 bytes, blank-padded to 10.
QString NumberKey(const QString& typed);

// The kinds offered by the entry window.
QStringList IssueKinds();    // "영수", "청구", "제외"
QStringList PaymentKinds();  // "", "현금", "수표", "어음", "외상"
QStringList States();        // "연동예정", "연동완료", "수정예정", "발행안함"

struct TaxLine {
  QString date;      // "YYYY.MM.DD" or the empty date text
  QString item;
  QString standard;
  qint64 price = 0;
  qint64 quantity = 1;
  QString unit;
  qint64 supply = 0;  // price × quantity; includes VAT when `included`
  bool included = false;
  qint64 vat = 0;
};

struct TaxHeader {
  QString number;     // as typed
  QString issueDate;  // "YYYY.MM.DD"
  QString buyerNo;    // SLTAX03 as typed (stored right-aligned)
  bool companyNo = true;  // SLTAX22 "C" (label "업체번호"), else "P" ("관리번호")
  QString bizNo;      // SLTAX04, masked
  QString subBizNo;   // SLTAX34, masked
  QString name;       // SLTAX05
  QString owner;      // SLTAX06
  QString address1;   // SLTAX07
  QString address2;   // SLTAX08
  QString bizType;    // SLTAX09
  QString bizItem;    // SLTAX10
  QString remark1;    // SLTAX19
  QString remark2;    // SLTAX20
  QString contact;    // SLTAX24
  QString mobile;     // SLTAX25
  QString email;      // SLTAX26
  QString issueKind = QStringLiteral("청구");  // SLTAX21
  QString payKind;                             // SLTAX23
  QString state = QStringLiteral("연동예정");  // SLTAX29
  qint64 supply = 0;   // SLTAX13
  qint64 vat = 0;      // SLTAX14
  qint64 total = 0;    // SLTAX15
  qint64 unpaid = 0;   // SLTAX16
  qint64 paid = 0;     // SLTAX17
  qint64 balance = 0;  // SLTAX18
};

struct TaxDocument {
  TaxHeader header;
  std::array<TaxLine, kLines> rows;
};

// ---- Line amounts -----------------------------------------------------------

// A value checked against its limit: the value to keep and, when it was
// corrected, the message to show.
struct Checked {
  qint64 value = 0;
  QString message;
};
// A unit price above 2,140,000,000 becomes 0; a quantity above 9,999,999
// becomes 0 (each with its message).
Checked CheckPrice(qint64 price);
Checked CheckQuantity(qint64 quantity);
// price × quantity in 64 bits; above 2,140,000,000 it becomes 1 with its
// message.
Checked SupplyOf(qint64 price, qint64 quantity);

// The VAT of a row (xLineVat): 0 when the settings turn VAT off
// (SGS_BUGAOK "N"), the VAT part of an including amount, else the rate of
// SGS_BUGAPER.
qint64 LineVat(const TaxLine& line, const TSGSet& settings);

// The totals of the rows that are lines (item not blank): a row whose item
// is blank counts for nothing, whatever amounts it still holds.
struct Totals {
  qint64 supply = 0;  // supply less VAT of including rows, plus the others
  qint64 vat = 0;
  qint64 total = 0;
};
Totals SumLines(const std::array<TaxLine, kLines>& rows);

// The balance after payment: total + unpaid − paid while unpaid is above 0,
// otherwise `current` unchanged.
qint64 Balance(qint64 total, qint64 unpaid, qint64 paid, qint64 current);

// ---- Reading --------------------------------------------------------------------------

// The header of the current record of `tax`.
TaxHeader ReadHeader(const Dataset& tax);
// Visits the lines stored under `number` (NumberKey form) in the order of
// the line characters 1 to 20, each as the current record of a second open
// of `lines`; characters without a line are skipped.
DbResult ForEachLine(Dataset& lines, const QString& number, const std::function<void(const Dataset&)>& visit);
// The lines stored under `number` (NumberKey form), looked up by line
// characters 1 to 20 and put into rows 1, 2, ... in that order; rows
// without a line stay as TaxLine{} (quantity 1); *found (optional) gets the
// number of lines. Runs on a second open.
DbResult ReadLines(Dataset& lines, const QString& number, std::array<TaxLine, kLines>* rows, int* found = nullptr);

// ---- Numbering -------------------------------------------------------------------------

// The number after the last number in tag order SLTAX01 ("1000-00001" for
// an empty table), without disturbing the dataset. A failure with a message
// asking for a number when the next one would not fit 10 characters.
DbResult ProposeNumber(Dataset& tax, QString* number);
// The same over the number tag `tag` of another numbered table (the cash
// receipts number alike).
DbResult ProposeNumberOn(Dataset& table, const QString& tag, QString* number);

// The lock under which a PC tests a document number and writes the
// document (LOG/SLTAXNO.LCK).
class NumberLock : public ::NewNumberLock {
 public:
  NumberLock();
};

// ---- Saving ---------------------------------------------------------------------------

enum class Mode { New, Change };

struct SaveOutcome {
  bool ok = false;
  bool cancelled = false;  // the user answered No to the duplicate question
  QString message;         // failure message to show
  QString field;           // the control or field the message concerns
  QString number;          // the saved number (NumberKey form)
};

// Asked when a new document's number is taken; true: propose a new one.
using AskNewNumber = std::function<bool()>;

// Saves `doc`. New: a record is appended (the number, when taken, is
// replaced by the next proposal while `ask` answers yes). Change: the
// current record of `tax` is rewritten; `oldNumber` (NumberKey form) is the
// number its lines were stored under, and a number held by another record
// is refused. The number test and every write run under NumberLock; the
// header and its lines are written as one action (EditScope): a failure
// part-way undoes what was written. The kept rows (item not blank) become
// lines "1".."k" under the saved number; every other line of the old and
// of the new number is deleted. On success `tax` stands on the saved
// record. The header's supply, VAT and total are always the sums of the kept
// rows (SumLines), whatever `doc` holds, and the balance follows the total
// by Balance. Texts CP949 cannot hold, dates that do not exist and totals
// outside 32 bits are refused before anything is written. A change with
// `read` (the header as its change began) keeps what other PCs saved in the
// header meanwhile in the fields this PC left alone; fields both changed
// are decided by `mergeAsk` (none: this PC's values). A change with
// `readRows` (the lines as ReadLines gave them when the change began) does
// the same for the lines, row by row (MergeLines).
SaveOutcome SaveDocument(Dataset& tax, Dataset& lines, Mode mode, const QString& oldNumber, const TaxDocument& doc,
                         const AskNewNumber& ask, RecordMerge* read = nullptr, const MergeAsk& mergeAsk = {},
                         const std::array<TaxLine, kLines>* readRows = nullptr);

// The lines of a change merged, row by row, with the lines stored now
// (`stored`) over the lines the change began from (`base`, set as the merge
// base of `merge` by LinesMergeBase): date, item, standard and unit each as
// a field, a row's amounts (price, quantity, supply, VAT box, VAT) as one.
// A row without an item is no line. *conflicts (field keys) when both
// changed one differently and `merge` holds no answer for it; the rows
// are then this PC's.
std::array<TaxLine, kLines> MergeLines(const RecordMerge& merge, const std::array<TaxLine, kLines>& mine,
                                       const std::array<TaxLine, kLines>& stored, QStringList* conflicts);
RecordMerge::Values LinesMergeBase(const std::array<TaxLine, kLines>& base);
// The name of a line field of MergeLines in messages ("2번째 줄 금액").
QString LineCaption(const QString& key);
// The name of a header field in messages ("업체상호").
QString HeaderCaption(const QString& field);

}  // namespace TaxDocs
