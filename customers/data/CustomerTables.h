// The customer tables ANM.DBF (customers with their running totals),
// ANS.DBF (visits) and PTG.DBF: numbering, search texts and the forms in
// which other tables and files refer to a customer.
//
// Field layouts and tags are declared with every other table in
// library/data/layouts/CustomerLayouts.cpp (the openers and the data-folder
// kit need them); they open through OpenCustomerTable, OpenVisitTable and
// OpenPTGTable (library/data/Openers.h).
//
// Customer number: 10 characters, digits right-aligned behind blanks
// ("        12"), exactly as SLM05 holds it. References:
//   ANS01, SLREL01, call log CIDSERI   the number as SLM05 holds it
//   SLFAM01, SLMS01, SLDOC01           "M" + the 10-character number
//   memo pad MEMO/ANM-<no>.TXT         the number trimmed of blanks
//   picture IMAGE/MP<no>.OLE           the number trimmed of blanks
//
// Plain functions; the ones taking a Dataset run on the user-interface
// thread.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/data/NewNumber.h"

namespace Customers {

inline constexpr int kNumberWidth = kKeyNumberWidth;

// A number as the user typed it, trimmed and right-aligned to 10 with
// blanks. *ok false (and the text returned unchanged) when it is longer
// than 10 characters or empty after trimming.
QString NumberForm(const QString& typed, bool* ok = nullptr);

// The number for a new customer: the highest number in SLM05 order plus one
// (xNextNumber), right-aligned to 10; "         1" for an empty table.
// Numbers of deleted customers count too, so that a new customer never
// takes over the memo pad, picture, documents or related persons a deleted
// customer may still have (and a recall never finds its number taken); a
// number under which anything of a customer that is gone still lies
// (Registers(): side records, references, files) is passed over.
// The dataset's order, deleted-record display and position are restored.
// REQUIRES: `anm` opened through OpenCustomerTable.
DbResult NextNumber(Dataset& anm, QString* number);

// Whether a customer, live or deleted, holds the number (exact, full-width
// comparison): a deleted customer's number is not given to a new one, since
// its memo pad, picture, documents and related persons are still filed
// under it and its recall needs it. *deleted (optional) tells that only
// deleted customers hold it, *holder (optional) the record that holds it
// (xNumberHeld). A number no customer holds but under which anything of
// one that is gone lies counts as held by a deleted one (*holder 0), and
// *leftover (optional) names what lies there.
DbResult NumberTaken(Dataset& anm, const QString& number, bool* taken, bool* deleted = nullptr,
                     quint32* holder = nullptr, QString* leftover = nullptr);

// Whether a live visit holds the receipt number `receipt` (ANS60) for the
// customer `number` (tag ANS60 on ANS60+ANS01, compared over its whole
// width).
DbResult ReceiptTaken(Dataset& ans, const QString& receipt, const QString& number, bool* taken);

// SLM65: name, telephone 1, telephone 2, mobile 1 and mobile 2 joined with
// "," (empty ones included), every blank and "-" removed.
QString SearchName(const QString& name, const QString& phone1, const QString& phone2, const QString& mobile1,
                   const QString& mobile2);

// SLM66: address line 1 directly followed by line 2, blanks removed, ASCII
// letters upper-cased.
QString SearchAddress(const QString& address1, const QString& address2);

// "M" + the 10-character number (SLFAM01, SLMS01, SLDOC01).
QString OwnerKey(const QString& number);
// The number trimmed of blanks, as file names use it.
QString FileNumber(const QString& number);
// <data folder>/MEMO/ANM-<no>.TXT and <data folder>/IMAGE/MP<no>.OLE.
QString MemoPath(const QString& dataFolder, const QString& number);
QString PicturePath(const QString& dataFolder, const QString& number);

// The lock of new customer numbers (NewNumberLock on LOG/ANMNO.LCK): held
// while a PC tests a new customer's number and writes the customer under
// it, and while a customer's number changes.
class NewNumberLock : public ::NewNumberLock {
 public:
  NewNumberLock();
};

}  // namespace Customers
