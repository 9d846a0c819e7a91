// The older paper tax invoices and transaction statements: their parties
// (ASDOC.DBF), item lines (ASDOCLST.DBF) and the rules the windows share.
//
// A document is the lines of one buyer under one document number: LST01 is
// the buyer's ASDOC01 as stored (10 characters, right-aligned), LST02 the
// number as typed, upper case. Lines are selected by exact comparison over
// the whole width, so "1" never takes the lines of "10".
//
// A party number normally belongs to one record; a buyer and a company's
// registration record ("C") may still share one, and then share its lines:
// deleting or renumbering one of them leaves the lines to the other.
//
// Plain functions over open datasets, user-interface thread.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"

namespace PaperDocs {

inline constexpr int kNumberWidth = 10;
inline constexpr qint64 kPriceLimit = 2140000000;
inline constexpr qint64 kQuantityLimit = 9999999;
inline constexpr qint64 kSupplyLimit = 2140000000;
inline constexpr int kMaxTidyWidth = 10;

// The state words of the windows (the caption of their detail box).
namespace Words {
inline const QString kBrowse = QStringLiteral("자료조회");
inline const QString kNew = QStringLiteral("신규입력");
inline const QString kEdit = QStringLiteral("자료수정");
inline const QString kDelete = QStringLiteral("자료삭제");
}  // namespace Words

// A typed party number as stored: trimmed, right-aligned in 10 characters.
QString PartyNo(const QString& typed);

// ---- Parties ----------------------------------------------------------------------------

struct Buyer {
  QString no;        // ASDOC01 as stored, or as typed
  QString bizNo;     // ASDOC12
  QString owner;     // ASDOC04
  QString name;      // ASDOC03
  QString address1;  // ASDOC05
  QString address2;  // ASDOC06
  QString bizType;   // ASDOC07
  QString bizItem;   // ASDOC09
  QString memo;      // ASDOC88
};

// The current party: the number as stored, the others trimmed.
Buyer ReadBuyer(const Dataset& buyers);

// Whether a live party other than record `except` holds the number (either
// kind). Runs on a second open: the caller's order and position stay.
DbResult PartyTaken(Dataset& buyers, const QString& partyNo, quint32 except, bool* taken);

// Saves the party: a new one appended, otherwise the current record.
// Refused with a message (nothing written) for a blank number and for a
// number another live party holds, new or changed. A changed number takes
// the party's lines along unless another party still holds the old one.
// `linesFolder` is the data folder of ASDOCLST.DBF. The dataset stands on
// the saved record. A change with `read` (the party as its change began)
// keeps what other PCs saved meanwhile in the fields this PC left alone
// (a number only another PC changed included); fields both changed are
// decided by `ask` (none: this PC's values); a party another PC deleted
// meanwhile is refused (BuyerDeletedText()).
DbResult SaveBuyer(Dataset& buyers, bool isNew, const Buyer& buyer, const QString& linesFolder,
                   RecordMerge* read = nullptr, const MergeAsk& ask = {});
// The sentence for a party another PC deleted meanwhile.
QString BuyerDeletedText();
// The name of a party's field in messages ("업체명").
QString BuyerCaption(const QString& field);

// Deletes the current party and, unless another live party holds its
// number, every line of that number, as one action. The dataset stands on
// the next record afterwards. *linesDeleted (optional) gets the count.
DbResult DeleteBuyer(Dataset& buyers, const QString& linesFolder, int* linesDeleted = nullptr);

// The find dialog's search over the dataset in its current order: the
// candidate is ASDOC01, ASDOC02 and ASDOC03 joined and trimmed; with
// `middle` it must contain the text, otherwise equal it; upper case on both
// sides unless `caseSensitive`. From the first record or from the one after
// the current. Found: the dataset stands on the match and *resultLine gets
// "number, date, name"; not found: the dataset stays where it was.
struct FindRequest {
  QString text;
  bool caseSensitive = false;
  bool middle = true;
  bool fromStart = true;
};
DbResult FindBuyer(Dataset& buyers, const FindRequest& request, bool* found, QString* resultLine);

// ---- Item lines -------------------------------------------------------------------------

// The figures of the line window as their edits hold them.
struct LineFigures {
  QString price;
  QString quantity;
  QString supply;
  QString rate = QStringLiteral("10");
  QString vat;
  bool included = false;
};

// The line computation run when the user leaves the price, quantity or
// supply edit or ticks the VAT-included box: a price above 2,140,000,000
// becomes "0", a quantity above 9,999,999 becomes "0", a product above
// 2,140,000,000 makes price and quantity "1"; a non-zero product becomes
// the supply amount; the VAT is xLineVat of the supply amount. Returns the
// messages to show, in order.
QStringList ComputeLine(LineFigures& figures);

struct Line {
  QString docNo;
  QString year, month, day;
  QString item, standard;
  LineFigures figures;
};

// The current line (numbers as plain decimal texts).
Line ReadLine(const Dataset& lines);

// The amounts a print shows for the current line: a VAT-included line
// (LST20 "Y") the unit price LST15 less its VAT (xVatOf), the supply LST17
// less the stored VAT LST19 and that VAT; any other line its stored values.
struct PrintedAmounts {
  qint64 price = 0;
  qint64 quantity = 0;
  qint64 supply = 0;
  qint64 vat = 0;
};
PrintedAmounts LineAmounts(const Dataset& lines);

// The line's date as the line window checks it before a save: a month or
// day of one digit gets its leading zero (so that the issue lists find the
// line by its date); then "" when the date may be stored (a real day, or no
// digit in any of its three boxes), otherwise the message every window
// gives for a date that does not exist, naming it "년월일".
QString CheckLineDate(Line& line);

// What the line window asks before it saves a line without a document
// number: no print can ever reach such a line (a print asks for the number
// of its document, and a blank one is refused).
QString NoDocumentNoQuestion();

// Saves a line of buyer `buyerNo` (a new one appended, otherwise the
// current). Amounts are read leniently (xToInt); one outside the signed
// 32-bit range refuses the save with a message naming the field, and
// nothing is written. The document number is stored in upper case. A
// change with `read` (the line as its change began) keeps what other PCs
// saved meanwhile in the fields this PC left alone, supply amount and VAT
// worked out again from the merged figures as ComputeLine does; fields
// both changed are decided by `ask` (none: this PC's values); a line
// another PC deleted meanwhile is refused (LineDeletedText()).
DbResult SaveLine(Dataset& lines, bool isNew, const QString& buyerNo, const Line& line, RecordMerge* read = nullptr,
                  const MergeAsk& ask = {});
// The sentence for a line another PC deleted meanwhile.
QString LineDeletedText();
// The name of a line's field in messages ("공급가액").
QString LineCaption(const QString& field);

// The query expressions of the line table: the lines of one buyer, and the
// lines of one document (that buyer and that number).
QString BuyerLinesQuery(const QString& buyerNo);
QString DocumentQuery(const QString& buyerNo, const QString& docNo);
// Whether the buyer has a live line under the number (exact comparison).
DbResult DocumentExists(Dataset& lines, const QString& buyerNo, const QString& docNo, bool* exists);
// The highest document number of the whole table in text order (trimmed).
DbResult LastDocumentNo(Dataset& lines, QString* docNo);

// ---- Issue list -------------------------------------------------------------------------

// Fills the shorter document numbers with leading zeros to `width`, and on
// those lines an empty year with "2008" and month and day to two digits.
// Walks the whole table in record order; `onRecord` (may be empty) is
// called before each record with its number and ends the walk when it
// returns false. Refused with the message for a width above 10. The order
// of the dataset is restored. *changed (optional) gets the lines changed.
DbResult TidyNumbers(Dataset& lines, int width, const std::function<bool(quint32 recno)>& onRecord, int* changed = nullptr);

// The issue lists' range: kind 1 a day ("YYYY.MM.DD"), 2 a month
// ("YYYY.MM"), 3 a period from .. to; `buyerNo` empty for every buyer.
QString IssueSelection(int kind, const QString& from, const QString& to, const QString& buyerNo);
QString IssueTitle(bool byBuyer, int kind, const QString& from, const QString& to);
// The number of the first live party whose name begins with `name` (order
// ASDOC03, on a second open), or empty.
DbResult BuyerNoByName(Dataset& buyers, const QString& name, QString* buyerNo);

// The delete question of one line in the issue list.
QString LineDeleteQuestion(const Dataset& lines, const QString& buyerName);

}  // namespace PaperDocs
