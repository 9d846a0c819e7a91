#include "library/report/PrinterCatalog.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

PrinterCatalog* g_testCatalog = nullptr;

PageMetrics MetricsOf(const QPrinter& printer) {
  const int dpi = printer.resolution();
  const QRect area = printer.pageLayout().paintRectPixels(dpi);
  PageMetrics m;
  m.height = area.height();
  m.width = area.width();
  m.dpiY = dpi;
  m.dpiX = dpi;
  return m.valid() ? m : PageMetrics::NoPrinter();
}

QPageLayout::Orientation OrientationOf(bool landscape) {
  return landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The printers installed on this PC followed by the PDF writer.
class SystemPrinterCatalog : public PrinterCatalog {
 public:
  SystemPrinterCatalog() : installed_(QPrinterInfo::availablePrinterNames()) {}

  QStringList names() const override { return QStringList(installed_) << PdfPrinterCatalog::WriterName(); }

  int defaultIndex() const override {
    const int found = int(installed_.indexOf(QPrinterInfo::defaultPrinterName()));
    if (found >= 0) return found;
    return installed_.isEmpty() ? pdfIndex() : 0;
  }

  PageMetrics page(int index, bool landscape) const override {
    if (isPdf(index)) return PdfPrinterCatalog().page(0, landscape);
    QPrinter printer(QPrinterInfo::printerInfo(installed_.value(index)), QPrinter::HighResolution);
    printer.setPageOrientation(OrientationOf(landscape));
    return MetricsOf(printer);
  }

  bool isPdf(int index) const override { return index == pdfIndex(); }

  std::unique_ptr<QPrinter> open(int index, bool landscape, const QString& pdfFile) const override {
    if (isPdf(index)) return PdfPrinterCatalog::MakePdfPrinter(landscape, pdfFile);
    auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(installed_.value(index)),
                                              QPrinter::HighResolution);
    printer->setPageOrientation(OrientationOf(landscape));
    return printer;
  }

  bool setup(QWidget* parent, int* index, bool* landscape) override {
    QPrinter printer(QPrinter::HighResolution);
    if (*index >= 0 && *index < installed_.size()) printer.setPrinterName(installed_.at(*index));
    printer.setPageOrientation(OrientationOf(*landscape));
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
      *index = pdfIndex();
    } else {
      const int found = int(installed_.indexOf(printer.printerName()));
      *index = found >= 0 ? found : defaultIndex();
    }
    *landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    return true;
  }

 private:
  int pdfIndex() const { return int(installed_.size()); }
  QStringList installed_;
};

}  // namespace

int PrinterCatalog::resolve(int index) const {
  if (index < 0 || index >= names().size()) return defaultIndex();
  return index;
}

PrinterCatalog& PrinterCatalog::Current() {
  if (g_testCatalog) return *g_testCatalog;
  static SystemPrinterCatalog system;
  return system;
}

void PrinterCatalog::SetCurrentForTesting(PrinterCatalog* catalog) { g_testCatalog = catalog; }

QString PdfPrinterCatalog::WriterName() { return QStringLiteral("PDF 파일로 저장 (DOC 폴더)"); }

QStringList PdfPrinterCatalog::names() const { return {WriterName()}; }

PageMetrics PdfPrinterCatalog::page(int, bool landscape) const {
  return MetricsOf(*MakePdfPrinter(landscape, QString()));
}

std::unique_ptr<QPrinter> PdfPrinterCatalog::open(int, bool landscape, const QString& pdfFile) const {
  return MakePdfPrinter(landscape, pdfFile);
}

bool PdfPrinterCatalog::setup(QWidget*, int* index, bool*) {
  *index = 0;
  return true;
}

std::unique_ptr<QPrinter> PdfPrinterCatalog::MakePdfPrinter(bool landscape, const QString& pdfFile) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setResolution(600);
  printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), OrientationOf(landscape),
                                     QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));
  if (!pdfFile.isEmpty()) printer->setOutputFileName(pdfFile);
  return printer;
}

std::unique_ptr<QPrinter> EmptyPrinterCatalog::open(int, bool, const QString&) const { return nullptr; }
