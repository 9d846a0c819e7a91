#include "companies/paper/PaperPrinter.h"

#include "companies/paper/PaperInvoices.h"
#include "companies/paper/PaperIssueLists.h"
#include "library/ui/Message.h"

void PaperPrinter::PrintDocument(const PaperPrints::DocumentJob& job) {
  if (job.object != QLatin1String("TSLPrt45")) {
    xMessage(PaperPrints::NotReadyMessage());
    return;
  }
  TSLPrt45 form;
  form.BuyerTable = job.buyers;
  form.LineTable = job.lines;
  form.RangeOption = job.rangeOption;
  form.SGSet = job.settings;
  form.DocNo = job.docNo;
  form.DocKind = job.receiptKind;
  form.DocDate = job.date;
  form.Print(job.title);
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
