// The prints of the paper tax documents as their windows call them: the
// tax invoice and the transaction statement of one document (by the form
// of the settings) and the two issue lists. One printer object does all
// four; the print module installs it at start. Until one is installed a
// print request says clearly that the prints are not available yet and
// prints nothing.
//
// User-interface thread only.
#pragma once

#include <QString>

#include <memory>

#include "library/data/SharedRecords.h"

class Dataset;

namespace PaperPrints {

// The print object a form value chooses: "TSLPrt45", "TSLPrt41", "TSLPrt43",
// "TSLPrt47" for tax invoices "0" to "3"; "TSLPrt46" ("0" or "2") and
// "TSLPrt42" ("1") for statements; empty (nothing printed) otherwise.
QString TaxInvoiceObject(const QString& sForm);
QString StatementObject(const QString& gForm);

// One document: the buyer table stands on the buyer, the line table holds
// the document's lines (its query), the first current.
struct DocumentJob {
  QString object;      // from TaxInvoiceObject / StatementObject
  QString title;       // "세금계산서 인쇄" or "거래명세서 인쇄"
  QString docNo;
  QString receiptKind;  // "영수" or "청구"
  QString date;         // "YYYY.MM.DD"
  TSGSet settings;
  Dataset* buyers = nullptr;
  Dataset* lines = nullptr;
  bool rangeOption = false;
};

// One issue list: the line table holds the selection in the list's order.
struct IssueListJob {
  bool byBuyer = false;  // TSLPrt48, else TSLPrt44
  QString title;
  QString subtotalMode;  // "1" subtotals per document, "2" none (by date)
  bool allBuyers = true;  // by buyer
  Dataset* buyers = nullptr;
  Dataset* lines = nullptr;
  bool rangeOption = false;
};

class Printer {
 public:
  virtual ~Printer() = default;
  virtual void PrintDocument(const DocumentJob& job) = 0;
  virtual void PrintIssueList(const IssueListJob& job) = 0;
};

// Installs the printer (null: none).
void Install(std::unique_ptr<Printer> printer);
bool Installed();

// The message shown while no printer is installed.
QString NotReadyMessage();

// Hands the job to the printer, or shows NotReadyMessage().
void Print(const DocumentJob& job);
void Print(const IssueListJob& job);

}  // namespace PaperPrints
