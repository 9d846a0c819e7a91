#include "etax/tax/TFormSLPrt3SQuick.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "library/data/Dataset.h"
#include "library/data/SupplierSamples.h"
#include "library/report/PdfOutput.h"
#include "library/report/ReportEnv.h"
#include "platform/Clock.h"
#include "library/ui/Message.h"

namespace {

TFormSLPrt3SQuick::PreviewRunner& Runner() {
  static TFormSLPrt3SQuick::PreviewRunner runner;
  return runner;
}

}  // namespace

void TFormSLPrt3SQuick::SetPreviewRunnerForTesting(PreviewRunner runner) { Runner() = std::move(runner); }

QList<OfficialFormValues> TFormSLPrt3SQuick::Pages() {
  QList<OfficialFormValues> pages;
  if (!Table || !LineTable || !Table->isOpen()) return pages;
  if (WalkMarked) Table->first();
  // The settings' samples ("000-00-00000" as 종사업장, ...) never print.
  const TSGSet set = xWithoutSupplierSamples(SGSet);
  for (int n = 0; n < RecordCount && !Table->eof(); ++n) {
    aTaxPrintDoc doc;
    ClearTaxPrintDoc(doc);
    if (!LoadTaxPrintDoc(*Table, *LineTable, set, &doc)) break;
    // A sum wider than its digit cells would lose digits: nothing prints.
    const QString refusal = TaxCellsRefusal(doc);
    if (!refusal.isEmpty()) {
      xMessage(refusal);
      return {};
    }
    pages << OfficialTaxFormValues(doc, set);
    if (WalkMarked) Table->next();
  }
  return pages;
}

void TFormSLPrt3SQuick::SetUpPrinter(QPrinter& printer) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setFullPage(true);
  // The name the print dialog proposes for a PDF is the document's name,
  // so it carries no blank in front.
  printer.setDocName(QStringLiteral("세금계산서"));
  // A PC without a printer can only write a file: it goes to the DOC folder
  // with every other print.
  if (QPrinterInfo::availablePrinterNames().isEmpty()) printer.setOutputFileName(ProposedPdfFile());
}

QString TFormSLPrt3SQuick::ProposedPdfFile() {
  return ReportEnv::DocFolder() + QStringLiteral("/세금계산서") + Clock::Today().toString(QStringLiteral("-yy-MM-dd")) +
         QStringLiteral(".pdf");
}

void TFormSLPrt3SQuick::PrintPages(QPrinter& printer, const QList<OfficialFormValues>& pages) {
  // A PDF file (not the preview's pages) is written beside its name and
  // takes it only whole, so that the day's earlier file stays when this one
  // cannot be written.
  const QString file = printer.outputFileName();
  std::unique_ptr<PdfOutput> pdf;
  const QPaintEngine* engine = printer.paintEngine();
  if (printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty() && engine &&
      engine->type() == QPaintEngine::Pdf) {
    pdf = std::make_unique<PdfOutput>(file);
    if (!pdf->ok()) {
      xMessage(pdf->error());
      return;
    }
    printer.setOutputFileName(pdf->temporaryPath());
  }
  {
    QPainter painter(&printer);
    if (painter.isActive()) {
      const double dotsPerMm = printer.resolution() / 25.4;
      for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) printer.newPage();
        DrawOfficialTaxForm(painter, dotsPerMm, pages[i]);
      }
    }
  }
  if (!pdf) return;
  printer.setOutputFileName(file);
  if (!pdf->finish()) xMessage(pdf->error());
}

bool TFormSLPrt3SQuick::Preview() {
  const QList<OfficialFormValues> pages = Pages();
  if (pages.isEmpty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer);
  const auto draw = [&pages](QPrinter* p) { PrintPages(*p, pages); };
  if (Runner()) {
    Runner()(printer, draw);
    return true;
  }
  QPrintPreviewDialog preview(&printer, parent_);
  preview.setObjectName(QStringLiteral("FormSLPrt3SQuick"));
  preview.setWindowTitle(QStringLiteral(" 세금계산서"));
  preview.setWindowFlag(Qt::WindowStaysOnTopHint);
  preview.resize(1024, 768);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, draw);
  preview.exec();
  return true;
}
