// The transaction statements (거래명세서) on the shop's pre-printed forms,
// values only, in the frame of the tax invoices (PaperInvoices.h):
//
//   TSLPrt46  the A4 form: 15 lines a sheet on up to 6 sheets, each sheet
//             two copies on one page, with "k / n" on every sheet of a
//             document of more than one; every sheet repeats the header,
//             both parties and the document's totals.
//   TSLPrt42  the continuous form: up to 18 lines, one form a page.
//
// A document of more lines than the form holds (90, 18) is refused with a
// message giving both counts; so is one whose amounts or totals are wider
// than their boxes. Statements have no zero rules: 0 prints as "0".
//
// User-interface thread only.
#pragma once

#include "companies/paper/PaperInvoices.h"

class TSLPrt46 : public TSLPaperForm {
 public:
  static constexpr int kSheetLines = 15;
  static constexpr int kSheets = 6;

 protected:
  Presets FormPresets() const override;
  PaperInvoices::FormLimits Limits() const override;
  void Draw() override;

 private:
  void DrawCopy(int sheet, int sheets, int firstLine, int rowOffset, double dy, double dx);
};

class TSLPrt42 : public TSLPaperForm {
 public:
  static constexpr int kLines = 18;

 protected:
  Presets FormPresets() const override;
  PaperInvoices::FormLimits Limits() const override;
  void Draw() override;
};
