// The two lists of cash receipts, printed over the shop's templates in the
// data folder's "sys" folder through the list-report driver (printer,
// preview, text file, spreadsheet rows):
//
//   TSLPrt54 "SLPRT#54" (one line per receipt, in the list window's order)
//     1-6    page header at rows 1-6: ".TITLE" centred in line 4's width,
//            ".DATE" today, ".PG" the page (3 wide)
//     7      separator before a receipt that is not the first on its page
//     8      the receipt: ".SEQ" (its number in the list, "%3d") and
//            ".EC01" ... ".EC18" (the fields; amounts with their masks)
//     9-10   at the end: ".Tot06", ".Tot07", ".Tot09"
//     11-12  page footer
//
//   TSLPrt55 "SLPRT#55" (grouped by identity number, SLEC04 order)
//     1-6    page header as above
//     7      separator before a receipt that neither opens a page nor
//            follows a subtotal
//     8      the receipt: ".SEQ" its number in its group (4 wide); ".EC04"
//            empty when it repeats the one before
//     9-11   a group's subtotal ".Sum06", ".Sum07", ".Sum09", ".SumSeq"
//            (line 11 is also the first line of the end)
//     11-12  at the end, after the last group's 9-10: ".Tot06", ".Tot07",
//            ".Tot09", ".TotSeq"
//     13-14  page footer
//
// Every copy restarts the numbering and the sums. Sums are taken in 64
// bits. Each list opens its own SLECASH.DBF and queries it with Condition.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/report/PrintTemplate.h"

class Dataset;
class TxDBReport;

class TSLCashList {
 public:
  virtual ~TSLCashList() = default;

  QString Condition;        // xBase condition on SLECASH.DBF ("" all)
  bool RangeOption = false;

  // Runs the list with `title`; false when nothing could run (no template,
  // the table or the condition refused: the message was shown).
  bool Execute(const QString& title);

 protected:
  virtual QString Name() const = 0;
  virtual int LastSlot() const = 0;
  virtual bool SetOrder(Dataset& table) = 0;
  virtual void ReportStart() = 0;
  virtual void Detail() = 0;
  virtual void PageFooter() = 0;

  void PageHeader();
  // Template line `line` (numbered from 1) filled, one row below the last.
  void Next(int line, const PrintTriples& triples = {});
  // The receipt placeholders of the current record, ".SEQ" given.
  PrintTriples ReceiptFields(const QString& seq, bool withIdentity) const;
  void WriteRow(const PrintTriples& triples);
  bool AtEnd() const;

  TxDBReport* report_ = nullptr;
  Dataset* table_ = nullptr;
  QStringList form_;
  QString title_;
  int page_ = 1;
  bool firstOnPage_ = true;
};

class TSLPrt54 : public TSLCashList {
 public:
  int IndexOrder = 1;

 protected:
  QString Name() const override { return QStringLiteral("SLPRT#54"); }
  int LastSlot() const override { return 14; }
  bool SetOrder(Dataset& table) override;
  void ReportStart() override;
  void Detail() override;
  void PageFooter() override;

 private:
  PrintTriples Totals() const;
  int count_ = 0;
  qint64 tot06_ = 0, tot07_ = 0, tot09_ = 0;
};

class TSLPrt55 : public TSLCashList {
 protected:
  QString Name() const override { return QStringLiteral("SLPRT#55"); }
  int LastSlot() const override { return 21; }
  bool SetOrder(Dataset& table) override;
  void ReportStart() override;
  void Detail() override;
  void PageFooter() override;

 private:
  PrintTriples Totals() const;
  int count_ = 0, groupCount_ = 0;
  qint64 tot06_ = 0, tot07_ = 0, tot09_ = 0;
  qint64 sum06_ = 0, sum07_ = 0, sum09_ = 0;
  QString previous_;
};
