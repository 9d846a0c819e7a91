// What the customer and visit reports put into their templates: field values
// as the tables store them, amounts through their number masks, the
// placeholder sets of a visit and of a customer, and the line filler all of
// them use.
//
// Values are read from the current record of an open Dataset. Character
// fields come at their full stored width (blanks after the text), so a
// template that reserves a field's width keeps its columns whatever the
// value. Widths count CP949 bytes. User-interface thread only.
#pragma once

#include <QString>

#include "library/report/PrintTemplate.h"

class Dataset;

namespace ReportValues {

// A character field as stored, at its full width; "" without a record.
QString Stored(const Dataset* table, const QString& field);
// A numeric field through an xFormatMask number mask ("9,999,999").
QString Amount(const Dataset* table, const QString& field, const QString& mask);
// Today as "YYYY.MM.DD" (the system clock).
QString Today();
// A running or page number right-aligned in `width` characters.
QString Counter(int number, int width);

// `line` with the placeholders of `triples` replaced (xFillForm). A
// placeholder that holds another one inside it (".CSP_R" holds ".SP_R",
// ".WDATE" holds ".DATE") is replaced before the shorter one, so every value
// lands in its own place whatever order the triples are listed in.
QString Fill(const QString& line, const PrintTriples& triples);

// The visit placeholders of the receipt, the visit list and the period
// report (".ANS01" ... ".ANS24", the spectacle and contact-lens
// prescriptions) with their list captions. Without a visit every value is
// empty (the template then prints blanks).
PrintTriples VisitTriples(const Dataset* visit);

// The visit placeholders of the customer card: no ".ANS01" and ".ANS17",
// points through "99,999,999".
PrintTriples CardVisitTriples(const Dataset* visit);

// The prescription placeholders alone (".SP_R" ... ".CBA_L").
PrintTriples PrescriptionTriples(const Dataset* visit);

// The customer fields of a receipt (".ANM01" ... ".SLM33"); empty values
// without a customer.
PrintTriples ReceiptCustomerTriples(const Dataset* customer);

// The customer columns of the visit list and of the good and dormant lists
// (".A01" ... ".SLM33", then ".ANM14" and ".ANM15" when `withResults`), in
// their column order with their captions; empty values without a customer.
PrintTriples CustomerListTriples(const Dataset* customer, bool withResults);

// The customer fields of the customer card: amounts trimmed after their
// mask, ".SLM05" trimmed.
PrintTriples CardCustomerTriples(const Dataset& customer);

}  // namespace ReportValues
