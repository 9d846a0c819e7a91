// The printer of the paper tax documents' prints (PaperPrints::Printer):
// the two issue lists. The tax invoice and statement forms still answer
// with PaperPrints::NotReadyMessage().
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
