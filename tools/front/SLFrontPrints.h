// The consultation log's two prints:
//  - TSLPrt3F, the register: a list report over the window's current view in
//    one of two layouts (templates "SLPRT#F1.txt" and "SLPRT#F2.txt" of the
//    data folder's sys folder);
//  - TSLPrt3L, the ticket: one small slip per consultation written straight
//    to the receipt printer on the port "LPT1" (template "SLPRT#L1.TXT").
// User-interface thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "library/report/PrintTemplate.h"

class Dataset;

// Reads a customer's two address lines (customer number as SLFRONT10 holds it).
using SLFrontAddressReader = std::function<void(const QString& customerNo, QString& line1, QString& line2)>;

// The lines of a consultation text for the prints: at most 100, each cut
// to its first 67 characters.
QStringList xSLFrontMemoLines(const QString& memo);

class TSLPrt3F {
 public:
  Dataset* Table = nullptr;
  bool RangeOption = true;
  QString ReportForm = QStringLiteral("1");  // "1": layout 1, anything else layout 2
  SLFrontAddressReader OnReadAddress;

  void Execute(const QString& title);

  // The 29 placeholders of the current record of `table` (entry number `seq`).
  static PrintTriples EntryTriples(Dataset& table, int seq, const QStringList& memoLines, const QString& address1,
                                   const QString& address2);
};

class TSLPrt3L {
 public:
  Dataset* Table = nullptr;
  bool RangeOption = true;
  bool AutoStart = false;

  void Execute(const QString& title);

  // The ticket of the current record as the printer receives it, from the
  // template lines (lines 1 to 13 are printed).
  static QByteArray SlipBytes(Dataset& table, const QStringList& formLines);
  // Writes the ticket of the current record to "LPT1" piece by piece; false
  // (message shown) at the first failure, nothing more written.
  static bool PrintReceiptSlip(Dataset& table, const QStringList& formLines);
};
