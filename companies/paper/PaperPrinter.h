// The printer of the paper tax documents' prints (PaperPrints::Printer):
// the tax invoice on the A4 form and the two issue lists. The other tax
// invoice forms and the statements still answer with
// PaperPrints::NotReadyMessage().
//
// User-interface thread only.
#pragma once

#include "companies/paper/PaperPrints.h"

class PaperPrinter : public PaperPrints::Printer {
 public:
  void PrintDocument(const PaperPrints::DocumentJob& job) override;
  void PrintIssueList(const PaperPrints::IssueListJob& job) override;
};

// Installs PaperPrinter as the printer of PaperPrints.
void InstallPaperPrinter();
