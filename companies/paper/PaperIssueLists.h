// The two issue lists of the paper tax documents, printed over the shop's
// templates in the data folder's "sys" folder, landscape:
//
//   TSLPrt44 "SLPRT#44" (by date, 15 lines)
//     1-6    page header at rows 1-6: ".TITLE" centred in line 4's width
//            less 4, ".DATE" today, ".PG" the page (3 wide)
//     7      separator between two detail lines
//     8      one line: ".SEQ" (running number), ".LST02", ".LST10" (the
//            date), ".LST13", ".LST14", ".LST15", ".LST16", ".LST17",
//            ".LST19", ".LSTALL", ".DOC03", ".DOC04" (the buyer)
//     9-10   a document's subtotal ".SUM17", ".SUM19", ".SUMALL" (subtotal
//            mode "1" only)
//     11     separator after a subtotal; at the end the first total line
//     12     second total line at the end: ".Tot17", ".Tot19", ".TotAll"
//     13-14  page footer
//
//   TSLPrt48 "SLPRT#48" (by buyer, 22 lines)
//     1-5    page header as above (".TITLE" centred in line 4's width)
//     6      opens a buyer's group (after the header and after a subtotal)
//     7      separator before a further document of the same buyer
//     8      one line: ".SEQ" and ".LST02" on a document's first line,
//            ".LST01", ".ASDOC03", ".ASDOC12" on the buyer's first line,
//            and the date, item and amounts as above
//     9-10   a buyer's subtotal ".Sum17", ".Sum19", ".SumAll", ".SumSeq"
//            (documents)
//     11-12  the totals at the end, ".TotSeq" the documents of the list
//     13-14  page footer
//
// A VAT-included line lists its amounts without the VAT (PaperDocs::
// PrintedAmounts). Totals are 64-bit; a selection whose totals would not
// fit their columns is refused with a message before anything prints.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/report/PrintTemplate.h"

class Dataset;
class TxDBReport;

// What both lists share: the inputs, the template, the run over the line
// table with a second open of the buyers, and the footer.
class TSLPaperList {
 public:
  virtual ~TSLPaperList() = default;

  Dataset* LineTable = nullptr;   // the selection in its order, first current
  Dataset* BuyerTable = nullptr;  // the buyers (looked up on a second open)
  bool RangeOption = false;

 protected:
  // Loads template `name` (lines 1 to lastIndex + 1), refuses totals too
  // large, and runs the report.
  void Run(const QString& name, int lastIndex, const QString& title);
  // The template line `index` (0-based) filled, one row below the last.
  void Next(int index, const PrintTriples& triples = {});
  // The page header: lines 1 to `lines` at rows 1 to `lines`, the title
  // centred in `titleWidth`.
  void Header(int lines, int titleWidth);
  // The footer: at the end the subtotal lines 9 and 10 when `subtotal`,
  // then lines 11 and 12; on every page lines 13 and 14.
  void Footer(bool subtotal, const PrintTriples& sums);
  int FormWidth(int index) const;
  // Name and registration number of a buyer (blanks when not found).
  void LookUpBuyer(const QString& buyerNo, QString* name, QString* bizNo, QString* owner) const;

  virtual void ReportStart() = 0;
  virtual void PageHeader() = 0;
  virtual void Detail() = 0;
  virtual void PageFooter() = 0;

  TxDBReport* report_ = nullptr;
  QStringList form_;
  QString title_;
  int page_ = 1;

 private:
  Dataset* look_ = nullptr;
};

class TSLPrt44 : public TSLPaperList {
 public:
  QString SubtotalMode = QStringLiteral("2");  // "1": a subtotal per document

  void Print(const QString& title);

 private:
  void ReportStart() override;
  void PageHeader() override;
  void Detail() override;
  void PageFooter() override;
  PrintTriples Sums() const;

  int detail_ = 0;
  qint64 sub17_ = 0, sub19_ = 0, tot17_ = 0, tot19_ = 0;
  QString lastDoc_;
  bool firstLine_ = true;
  bool afterSubtotal_ = false;
};

class TSLPrt48 : public TSLPaperList {
 public:
  bool AllBuyers = true;  // false: one buyer chosen, no buyer subtotal at the end

  void Print(const QString& title);

 private:
  void ReportStart() override;
  void PageHeader() override;
  void Detail() override;
  void PageFooter() override;
  PrintTriples Sums() const;

  qint64 sub17_ = 0, sub19_ = 0, tot17_ = 0, tot19_ = 0;
  int subDocs_ = 0, totDocs_ = 0;
  QString lastBuyer_, lastDoc_;
  QString buyerName_, buyerBizNo_;
  bool group_ = true;
};

namespace PaperIssueLists {

// The message refusing a selection whose totals do not fit the list's
// columns, or empty when they fit. Walks the selection from its first line
// and leaves it on its first line.
QString TotalsTooLarge(Dataset& lines);

}  // namespace PaperIssueLists
