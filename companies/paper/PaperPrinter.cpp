#include "companies/paper/PaperPrinter.h"

#include "companies/paper/PaperIssueLists.h"
#include "library/ui/Message.h"

void PaperPrinter::PrintDocument(const PaperPrints::DocumentJob&) { xMessage(PaperPrints::NotReadyMessage()); }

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
