// The tax invoices on the shop's pre-printed forms: values only, placed in
// the boxes of the form at rows and columns of the print grid with fine
// offsets.
//
//   TSLPrt45  the A4 form, two copies a sheet (offsets in cells and lines)
//   TSLPrt41  the continuous two-ply form, one form a page (grid only)
//   TSLPrt43  another vendor's sheet, two copies (offsets in dots at 600
//             dots per inch, scaled to the printer's resolution)
//   TSLPrt47  another vendor's sheet, two copies (offsets in cells)
//
// The document is gathered before the print dialog opens: the buyer's
// block, the document's lines and the totals. A document the form cannot
// hold is refused with a message naming it and nothing prints: more lines
// than the form has, or an amount or total wider than its boxes. A form
// prints the document's own buyer only, whatever range the dialog offers.
// The transaction statements (PaperStatements.h) share this frame.
//
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include "library/data/SharedRecords.h"

class Dataset;
class TxPrtOn;

namespace PaperInvoices {

inline constexpr int kInvoiceLines = 4;

struct Party {
  QString bizNo, name, owner, address1, address2, bizType, bizItem;
};

struct Slot {
  QString month, day, item, standard;
  qint64 quantity = 0, price = 0, supply = 0, vat = 0;
};

struct Document {
  QString docNo, receiptKind, date;
  Party buyer;
  QList<Slot> lines;  // as many as the document has
  qint64 supply = 0, vat = 0;
  qint64 total() const { return supply + vat; }
};

// What a form holds: its name in messages, its lines, and the digits of
// its boxes (a line's quantity, unit price, supply and VAT; the totals).
struct FormLimits {
  QString form;  // "세금계산서" or "거래명세서"
  int lines = kInvoiceLines;
  int quantity = 0, price = 0, supply = 0, vat = 0;
  int supplyTotal = 0, vatTotal = 0, grandTotal = 0;
};

// Limits of a form of `lines` lines with the masks of its line boxes; the
// totals are left to the caller.
FormLimits LineMasks(const QString& form, int lines, const QString& quantity, const QString& price,
                     const QString& supply, const QString& vat);

// Reads the current buyer and every line of `lines` from the first.
Document Gather(const Dataset& buyers, Dataset& lines, const QString& docNo, const QString& receiptKind,
                const QString& date);

// Why `doc` does not fit a form of `limits` (naming the document), or empty.
QString Refusal(const Document& doc, const FormLimits& limits);

// Each character of the first 12 of `number` followed by one blank.
QString Spaced(const QString& number);

// `value` as decimal text right-aligned with blanks to `width`.
QString DigitString(qint64 value, int width);

// The digits of a number mask ("999,999" holds 6).
int MaskDigits(const QString& mask);

// `value` through the number mask.
QString Masked(qint64 value, const QString& mask);

}  // namespace PaperInvoices

// One document on one pre-printed form: the inputs, the refusal, and the
// one-record run of the form report. Each form says its presets, its
// limits and how it draws.
class TSLPaperForm {
 public:
  virtual ~TSLPaperForm() = default;

  Dataset* BuyerTable = nullptr;  // on the document's buyer
  Dataset* LineTable = nullptr;   // the document's lines
  bool RangeOption = false;
  TSGSet SGSet;
  QString DocNo;
  QString DocKind;  // "영수" or "청구"
  QString DocDate;  // "YYYY.MM.DD"

  void Print(const QString& title);

  // Why the document does not fit the form, or empty.
  QString Refusal(const PaperInvoices::Document& doc) const;

 protected:
  struct Presets {
    QString reportName, cpi;
    int lpi = 0, fontSize = 0;  // 0: the dialog's value
  };
  virtual Presets FormPresets() const = 0;
  virtual PaperInvoices::FormLimits Limits() const = 0;
  // Draws the form of doc_ on prt_.
  virtual void Draw() = 0;

  bool Yes(const QString& flag) const { return flag == QLatin1String("Y"); }

  // Starts a copy: its first row S is the current row plus `rowOffset`,
  // its base offsets dx cells and dy lines.
  void BeginCopy(int rowOffset, double dx = 0, double dy = 0);
  // `text` at row S + row, moved by the copy's offsets plus dx and dy.
  void Out(int row, int column, const QString& text, double dx = 0, double dy = 0);
  // The supplier's name and representative and the buyer's at four
  // columns of row S + row; likewise their business types and items.
  void OutNames(int row, const int (&columns)[4]);
  void OutKinds(int row, const int (&columns)[4]);

  // The zero rules of the tax invoices: which values of a line print.
  // The first line tests quantity and unit price one by one, the others
  // together; supply and VAT print unless zeros are blanked and one is 0.
  struct Shown {
    bool quantity = true, price = true, amounts = true;
  };
  Shown ZeroRules(const PaperInvoices::Slot& s, bool first) const;
  // Whether the totals print (not when zeros are blanked and the grand
  // total is 0).
  bool TotalsShown() const;
  // Line n (from 0) of the document, or an empty slot past its end.
  PaperInvoices::Slot Line(int n) const;

  TxPrtOn* prt_ = nullptr;
  PaperInvoices::Document doc_;
  int s_ = 0;
  double dx_ = 0, dy_ = 0;
};

class TSLPrt45 : public TSLPaperForm {
 protected:
  Presets FormPresets() const override;
  PaperInvoices::FormLimits Limits() const override;
  void Draw() override;

 private:
  void DrawCopy(int rowOffset, double dx, double dy);
};

class TSLPrt41 : public TSLPaperForm {
 protected:
  Presets FormPresets() const override;
  PaperInvoices::FormLimits Limits() const override;
  void Draw() override;
};

class TSLPrt43 : public TSLPaperForm {
 protected:
  Presets FormPresets() const override;
  PaperInvoices::FormLimits Limits() const override;
  void Draw() override;

 private:
  void DrawCopy(int rowOffset);
  // At row S + row, moved by dots at 600 per inch.
  void OutDots(int row, int column, const QString& text, int down = 0, int right = 0);
};

class TSLPrt47 : public TSLPaperForm {
 protected:
  Presets FormPresets() const override;
  PaperInvoices::FormLimits Limits() const override;
  void Draw() override;

 private:
  void DrawCopy(int rowOffset, double dx, double dy);
};
