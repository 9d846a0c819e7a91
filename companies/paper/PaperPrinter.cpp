#include "companies/paper/PaperPrinter.h"

#include "companies/paper/PaperInvoices.h"
#include "companies/paper/PaperIssueLists.h"
#include "companies/paper/PaperStatements.h"

std::unique_ptr<TSLPaperForm> PaperPrinter::FormFor(const QString& object) {
  if (object == QLatin1String("TSLPrt45")) return std::make_unique<TSLPrt45>();
  if (object == QLatin1String("TSLPrt41")) return std::make_unique<TSLPrt41>();
  if (object == QLatin1String("TSLPrt43")) return std::make_unique<TSLPrt43>();
  if (object == QLatin1String("TSLPrt47")) return std::make_unique<TSLPrt47>();
  if (object == QLatin1String("TSLPrt46")) return std::make_unique<TSLPrt46>();
  if (object == QLatin1String("TSLPrt42")) return std::make_unique<TSLPrt42>();
  return nullptr;
}

void PaperPrinter::PrintDocument(const PaperPrints::DocumentJob& job) {
  const std::unique_ptr<TSLPaperForm> form = FormFor(job.object);
  if (!form) return;
  form->BuyerTable = job.buyers;
  form->LineTable = job.lines;
  form->RangeOption = job.rangeOption;
  form->SGSet = job.settings;
  form->DocNo = job.docNo;
  form->DocKind = job.receiptKind;
  form->DocDate = job.date;
  form->Print(job.title);
}

void PaperPrinter::PrintIssueList(const PaperPrints::IssueListJob& job) {
  if (job.byBuyer) {
    TSLPrt48 list;
    list.LineTable = job.lines;
    list.BuyerTable = job.buyers;
    list.RangeOption = job.rangeOption;
    list.AllBuyers = job.allBuyers;
    list.Print(job.title);
  } else {
    TSLPrt44 list;
    list.LineTable = job.lines;
    list.BuyerTable = job.buyers;
    list.RangeOption = job.rangeOption;
    list.SubtotalMode = job.subtotalMode;
    list.Print(job.title);
  }
}

void InstallPaperPrinter() { PaperPrints::Install(std::make_unique<PaperPrinter>()); }
