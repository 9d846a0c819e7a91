// The tax invoice on the shop's pre-printed A4 form (TSLPrt45): values
// only, placed in the boxes of the form at rows and columns of the print
// grid with fine offsets; two copies on one sheet.
//
// The document is gathered before the print dialog opens: the buyer's
// block, the document's lines (at most four) and the totals. A document
// the form cannot hold is refused with a message and nothing prints: more
// than four lines, or an amount or total wider than its boxes. The form
// prints the document's own buyer only, whatever range the dialog offers.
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

// Reads the current buyer and every line of `lines` from the first.
Document Gather(const Dataset& buyers, Dataset& lines, const QString& docNo, const QString& receiptKind,
                const QString& date);

// Each character of the first 12 of `number` followed by one blank.
QString Spaced(const QString& number);

// `value` as decimal text right-aligned with blanks to `width`.
QString DigitString(qint64 value, int width);

}  // namespace PaperInvoices

class TSLPrt45 {
 public:
  Dataset* BuyerTable = nullptr;  // on the document's buyer
  Dataset* LineTable = nullptr;   // the document's lines
  bool RangeOption = false;
  TSGSet SGSet;
  QString DocNo;
  QString DocKind;  // "영수" or "청구"
  QString DocDate;  // "YYYY.MM.DD"

  void Print(const QString& title);

  // Why the document does not fit the form, or empty.
  static QString Refusal(const PaperInvoices::Document& doc);

 private:
  void DrawCopy(int rowOffset, double dx, double dy);
  void Out(int row, int column, const QString& text, double dx, double dy);

  TxPrtOn* prt_ = nullptr;
  PaperInvoices::Document doc_;
  int s_ = 0;
  double dx_ = 0, dy_ = 0;
};
