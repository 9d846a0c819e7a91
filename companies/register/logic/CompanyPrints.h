// The company prints over the shop's templates (data folder's "sys"
// folder):
//
// TSLPrt21, the company card "SLPRT#21" (38 lines), one page per company
// through TxDBReport2. Lines 1-33 are the card head filled with the
// company's fields at rows 1-33; when the company has a memo pad with
// lines, line 35 and then line 36 once per memo line (".MEMO" the line's
// first 76 bytes, never half a Korean character) follow on the next rows;
// lines 37 and 38 close the card, with or without a memo (line 34 is not
// used). The memo continues on a new page by the engine's page break.
//
// TSLPrtC0, TSLPrtC1, TSLPrtC2, the company directory in three forms
// ("SLPRT#C0" 12 lines, "SLPRT#C1" and "SLPRT#C2" 19 lines) through
// TxDBReport with 10 footer lines:
//   form 1: header 1-6, separator 7, company 8-9, footer 10-11
//   forms 2 and 3: header 1-10, separator 11, company 12-16, footer 17-18
// The header fills ".TITLE" (centred in the length of line 1 minus 4),
// ".DATE" and ".PG" (3 wide); the separator goes between two companies of
// a page, never above the first; every company also makes a spreadsheet
// row (27 columns in form 2, 29 in form 3).
//
// PrintCompanyRoster runs the form the settings dialog TFormCorpRepForm
// stored (SLFORM.INI of the program folder's LOG, section CORPREP, key
// REP_FORM "0", "1" or "2"); any other value prints nothing.
//
// The reports walk the caller's SLC.DBF dataset in its current order and
// query. `FromList` and `MarkedOnly` are the print dialog's range presets:
// a card print not from a list pins the current company, a marked-only
// print pins "처음부터". A missing template is reported by the loader and
// nothing prints. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/report/DatasetTemplateReport.h"
#include "library/report/PrintTemplate.h"

class Dataset;
class TxDBReport;
class TxDBReport2;

namespace CompanyPrints {

// The card's placeholders for the company `slc` stands on.
PrintTriples CardTriples(const Dataset& slc);
// The directory's placeholders of form 0, 1 or 2 for the company `slc`
// stands on, with the sequence number.
PrintTriples DirectoryTriples(int form, const Dataset& slc, int sequence);

// SLFORM.INI's REP_FORM, trimmed ("0" when missing), and writing it.
QString ReadCorpRepForm();
bool WriteCorpRepForm(const QString& form, QString* error = nullptr);

}  // namespace CompanyPrints

class TSLPrt21 {
 public:
  Dataset* Table = nullptr;
  bool FromList = false;
  bool MarkedOnly = false;

  void Execute(const QString& title);
  // The record callback: prints the card of the company Table stands on.
  void PrintRecord();

  static constexpr int kMemoWidth = 76;

 private:
  QStringList form_;
  QString dataFolder_;
  TxDBReport2* report_ = nullptr;
};

// One directory form; TSLPrtC0, C1 and C2 name the three.
class CompanyDirectory : public DatasetTemplateReport {
 public:
  bool FromList = false;
  bool MarkedOnly = false;

  void Execute(const QString& title);

 protected:
  explicit CompanyDirectory(int form) : form_(form) {}

 private:
  void PageHeader() override;
  void Detail() override;
  void PageFooter() override;
  QString Line(int number) const { return lines_.value(number - 1); }

  int form_;
  QStringList lines_;
};

class TSLPrtC0 : public CompanyDirectory {
 public:
  TSLPrtC0() : CompanyDirectory(0) {}
};
class TSLPrtC1 : public CompanyDirectory {
 public:
  TSLPrtC1() : CompanyDirectory(1) {}
};
class TSLPrtC2 : public CompanyDirectory {
 public:
  TSLPrtC2() : CompanyDirectory(2) {}
};

// The directory in the stored form, titled "업체명부". Always true.
bool PrintCompanyRoster(bool fromList, bool markedOnly, Dataset& table);
// The card print of the company register, the browse-all list and the
// company window, titled "업체카드 인쇄".
void PrintCompanyCards(Dataset& table, bool fromList, bool markedOnly);
