// The transaction statement (거래명세서) as a filled text template: the
// placeholders shared by the printed template layouts and by the statement
// file the e-tax exchange attaches to an invoice, and that file itself.
//
// A statement template names the fixed values (".PYYYY", ".NAME", ".FS",
// ...) and per line slot a set of line placeholders: ".B" + letter (month
// and day), ".C" item, ".D" standard, ".E" quantity, ".F" supply
// amount, ".G" unit price, ".H" VAT, the letters being "1".."9" and then
// "A".."H" for lineSlots 1 to 17. Every set of a template is filled: lineSlots
// without a line give blanks, so no placeholder text ever reaches paper or
// the file.
//
// Plain functions, user-interface thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

#include "library/data/SharedRecords.h"
#include "library/report/PrintTemplate.h"

// One document prepared for the e-tax service: the header texts as stored
// (untrimmed), the totals and up to 20 lines plus the summary line (index
// 21); arrays are indexed 1 to 21, index 0 unused.
struct TTaxBaro {
  QString DocNo;      // SLTAX01
  QString BuyerName;  // SLTAX05
  QString BuyerCeo;   // SLTAX06
  QString Addr1;      // SLTAX07
  QString Addr2;      // SLTAX08
  QString BizType;    // SLTAX09
  QString BizItem;    // SLTAX10
  QString BizNo;      // SLTAX04
  QString Contact;    // SLTAX24
  QString Mobile;     // SLTAX25
  QString Email;      // SLTAX26
  QString Purpose;    // SLTAX21
  QString IssueDate;  // SLTAX02 "YYYY.MM.DD"
  QString PayKind;    // SLTAX23
  QString State;      // SLTAX29
  QString Remark1;    // SLTAX19
  QString Remark2;    // SLTAX20

  qint64 SupplySum = 0;
  qint64 TaxSum = 0;
  qint64 TotalSum = 0;
  int LineCount = 0;

  static constexpr int kSlots = 21;
  std::array<QString, kSlots + 1> LineDate;  // "YYYYMMDD"
  std::array<QString, kSlots + 1> Item;
  std::array<QString, kSlots + 1> Spec;
  std::array<qint64, kSlots + 1> Quantity{};
  std::array<qint64, kSlots + 1> UnitPrice{};
  std::array<qint64, kSlots + 1> Supply{};
  std::array<qint64, kSlots + 1> Tax{};
};

namespace TaxStatement {

// Slots with placeholders: "1".."9", "A".."H".
inline constexpr int kLetterSlots = 17;
// Template lines a statement fills (lineSlots 1 to 60 of the loaded template;
// slot 0 is the template's title line).
inline constexpr int kTemplateLines = 60;

// The letter of slot n (1..17), or a null character.
QChar SlotLetter(int n);

// The values of one line slot; an empty slot (filled false) gives blanks,
// the closing marker only its item.
struct Slot {
  bool filled = false;
  bool marker = false;
  QString monthDay;  // "MMDD"
  QString item;
  QString spec;
  qint64 quantity = 0;
  qint64 supply = 0;
  qint64 unitPrice = 0;
  qint64 tax = 0;
};

struct Fixed {
  QString issueDate;  // "YYYY.MM.DD"
  QString name;       // buyer's company
  QString info;       // buyer's representative
  QString bizNo;      // buyer's registration number as stored ("999-99-99999")
  qint64 supplySum = 0;
  qint64 taxSum = 0;
  qint64 totalSum = 0;
  bool showSums = true;  // ".FS" and ".HS" (printed layouts: last page only)
  QString page;          // ".PAGE"
  // A number wider than its mask is written whole (the statement file) rather
  // than cut: it takes the places the template keeps for the mask and the line
  // grows by the rest.
  bool whole = false;
};

// The buyer's registration number for ".TONO": as stored, or empty for the
// mask left without digits.
QString BuyerNumber(const QString& stored);

// The replacement table: the fixed placeholders first, then lineSlots 1 to 17
// in order (`lineSlots[0]` is slot 1; lineSlots past the list are empty).
PrintTriples Triples(const Fixed& fixed, const TSGSet& set, const QList<Slot>& lineSlots);

// The first number of a document that the template lines 1 to 60 of
// `formLines` would print cut (only placeholders the template holds count;
// sums on every page), as WideFigure words (etax/tax/logic/TaxPrintDoc.h); empty when all fit. `lineSlots`
// as for Triples, the first of them being line `firstLine` of the document.
QString TemplateWideFigure(const Fixed& fixed, const QList<Slot>& lineSlots, int firstLine,
                           const QStringList& formLines);

// The filled template lines 1 to 60 of `formLines` (slot k of the loaded
// template is line k), stopping before the first line that contains
// ".EOF"; missing lines are empty.
QStringList FillLines(const QStringList& formLines, const PrintTriples& triples);

// The statement file of `doc` under the management key: DOC/<key>.TXT in
// the program folder, CP949 with CR LF. ".NAME" and ".INFO" are the first
// 23 bytes of the untrimmed company and representative (never half a
// character), the sums are the document's totals, line lineSlots 1..LineCount
// carry the lines ("MMDD" of their date, item and standard as given).
// `formLines` is the statement template as xLoadPrintForm loaded it (empty
// when it could not be loaded: the file then holds 60 empty lines). The
// file is written whole or not at all: on failure no file stays under the
// key, and *error holds one Korean sentence for the send's result.
bool WriteStatementFile(const TTaxBaro& doc, const TSGSet& set, const QStringList& formLines, const QString& key,
                        QString* error = nullptr);

// The path WriteStatementFile writes.
QString StatementFilePath(const QString& key);

}  // namespace TaxStatement

// The free function the e-tax exchange calls.
inline bool WriteStatementFile(const TTaxBaro& doc, const TSGSet& set, const QStringList& formLines,
                               const QString& key, QString* error = nullptr) {
  return TaxStatement::WriteStatementFile(doc, set, formLines, key, error);
}
