// One tax document prepared for a tax-invoice print: the header texts, the
// four item rows of the forms, the sums, the amount digit cells and the
// registration numbers spread over their number boxes. Every tax-invoice
// print (the official form and the pre-printed papers) fills an
// aTaxPrintDoc with LoadTaxPrintDoc and only places its fields.
//
// The item rows come from the document's own lines (detail mode,
// SGS_DETOK "Y") or from one summary row. A form holds four rows: a
// document of more than four lines prints its summary row in detail mode
// too, so the sums always cover the whole document.
//
// The per-line rules (VAT taken out of an including amount, the two
// unit-price rules) are shared with the transaction statements
// (TaxPrintLineOf).
//
// Plain functions over open datasets, user-interface thread.
#pragma once

#include <QString>

#include <array>

#include "library/data/Dataset.h"
#include "library/data/SharedRecords.h"

// One item row of a tax-invoice print.
struct aTaxPrintLine {
  QString Month;  // "MM" of the line date; "xx" in the marker row
  QString Day;    // "DD"
  QString Item;   // as stored; the marker text in the marker row
  QString Spec;
  qint64 Quantity = 0;
  QString Unit;   // trimmed, centred in 6 characters
  qint64 UnitPrice = 0;
  qint64 Supply = 0;  // without the VAT of an including line
  qint64 Tax = 0;

  bool isMarker() const;
  // Neither a line nor the marker.
  bool isEmpty() const { return Month.isEmpty() && Day.isEmpty() && Item.isEmpty() && Spec.isEmpty(); }
};

inline constexpr int kTaxPrintRows = 4;

struct aTaxPrintDoc {
  QString DocNo;  // SLTAX01 as stored (10 characters)
  QString BuyerNo;
  QString BuyerSubNo;
  QString BuyerName, BuyerCeo;
  QString BuyerAddr1, BuyerAddr2;
  QString BuyerKind, BuyerItem;
  QString IssueMark;  // "영수", "청구" or "제외"
  QString IssueDate;  // "YYYY.MM.DD"
  std::array<aTaxPrintLine, kTaxPrintRows> Lines;
  qint64 SupplySum = 0, TaxSum = 0, TotalSum = 0;
  QString SupplyCells;  // the supply sum right-aligned in 10 characters
  QString TaxCells;     // the tax sum the same way
  int BlankCount = 0;   // leading blanks of SupplyCells
  QString SupplierNoSpaced, BuyerNoSpaced;
  int LineCount = 0;    // lines the document has
};

// The marker row's texts.
QString TaxMarkerMonth();  // "xx"
QString TaxMarkerItem();   // "       --- 이하여백 ---"

// The month, day, item, standard, quantity, unit, amounts of the
// current line record of SLTAXB.DBF, with the VAT of an including line taken
// out of its supply amount and the unit-price rules of `set` applied:
// SGS_ORGDAN "Y" on an including line: supply ÷ quantity, halves to even;
// SGS_NEWDAN "Y" on every line: (supply + VAT) ÷ quantity, truncated, and it
// wins. A quantity of 0 keeps the stored unit price under both rules.
aTaxPrintLine TaxPrintLineOf(const Dataset& line, const TSGSet& set);

// The marker row.
aTaxPrintLine TaxMarkerLine();

// `sum` in decimal (a negative one with its "-") right-aligned with blanks in
// 10 characters; a longer text keeps its first 10 (TaxCellsRefusal keeps
// such a document from printing).
QString TaxDigitCells(qint64 sum);

// The digit cells of the official form: ten for the supply sum, nine for
// the tax sum (its first cell stays empty).
inline constexpr int kSupplyDigitCells = 10;
inline constexpr int kTaxDigitCells = 9;

// Why `doc` cannot print on the official form, naming the document and the
// sum wider than its digit cells; empty when it fits.
QString TaxCellsRefusal(const aTaxPrintDoc& doc);

// A number printed through a mask loses the digits the mask has no place
// for; a document with such a number is not printed. WideFigure: empty
// when `value` fits the places ("9") of `mask` (a sign takes none), else
// "<name>(<value>)이(가) <places>칸보다".
QString WideFigure(qint64 value, const QString& mask, const QString& name);
// "문서번호 <number>: <wide> 커서 <form> 양식에 인쇄할 수 없습니다.", or empty
// for an empty `wide`.
QString WideFigureRefusal(const QString& docNo, const QString& wide, const QString& form);

// Empties the rows and sets the sums to 0.
void ClearTaxPrintDoc(aTaxPrintDoc& doc);

// Fills `doc` from the current record of `tax` and its lines in `lines`
// (looked up on a second open of the line table, so neither dataset moves).
DbResult LoadTaxPrintDoc(const Dataset& tax, Dataset& lines, const TSGSet& set, aTaxPrintDoc* doc);

