// The customer card ("고객카드 인쇄"): one page per customer with the
// customer's data, memo pad and latest visit, laid out by the template
// "ANPRT#01" (data folder's sys folder, at most 40 lines).
//
// Template lines: 1-16 the card head (customer placeholders, rows 1-16);
// 17 not used; 18 the memo block's heading, printed only when the customer
// has a memo pad with lines; 19 one memo line (".MEMO", the line's first 76
// bytes, never half a Korean character), once per memo line; 20 the memo
// block's closing line, always; 21-34 the latest visit (blank values when
// the customer has none); 35-36 closing lines. From line 18 on every line
// goes to the row after the current one, so the card grows with the memo.
//
// Placeholders: ReportValues::CardCustomerTriples and CardVisitTriples. The
// latest visit is the last of the customer's visits in customer number +
// visit date order, read from a private dataset on ANS.DBF.
//
// The caller sets CustomerTable (an open ANM.DBF dataset), RangeOption
// (clear: the print dialog pins the current customer) and FromStartOnly,
// calls Execute(title) and frees the object. A missing template or a visit
// table that cannot be opened is reported and nothing prints.
// User-interface thread only.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

class Dataset;
class TxDBReport2;

class TANPrt01 {
 public:
  TANPrt01();
  ~TANPrt01();

  Dataset* CustomerTable = nullptr;
  bool RangeOption = false;
  bool FromStartOnly = false;

  void Execute(const QString& title);

  // The form callback: prints the card of the customer CustomerTable
  // stands on.
  void PrintRecord();

  // Width of a memo line on the card, in bytes.
  static constexpr int kMemoWidth = 76;

 private:
  QStringList form_;
  QString dataFolder_;
  std::unique_ptr<Dataset> visits_;
  TxDBReport2* report_ = nullptr;
};
