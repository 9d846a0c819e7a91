// The printer of the paper tax documents' prints (PaperPrints::Printer):
// the four tax invoice forms, the two statement forms and the two issue
// lists.
//
// User-interface thread only.
#pragma once

#include <memory>

#include "companies/paper/PaperPrints.h"

class TSLPaperForm;

class PaperPrinter : public PaperPrints::Printer {
 public:
  void PrintDocument(const PaperPrints::DocumentJob& job) override;
  void PrintIssueList(const PaperPrints::IssueListJob& job) override;

  // The print object of a form name ("TSLPrt45" ...), or null.
  static std::unique_ptr<TSLPaperForm> FormFor(const QString& object);
};

// Installs PaperPrinter as the printer of PaperPrints.
void InstallPaperPrinter();
