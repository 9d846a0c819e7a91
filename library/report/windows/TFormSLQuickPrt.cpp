#include "library/report/windows/TFormSLQuickPrt.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "library/ui/Message.h"

bool TFormSLQuickPrt::PrintLandscape() {
  bool printed = false;
  if (!QuickRep1.isNull()) {
    QPrinter printer(QPrinter::HighResolution);
    if (!OutputFile.isEmpty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(OutputFile);
    } else {
      const QPrinterInfo current = QPrinterInfo::defaultPrinter();
      if (!current.isNull()) printer.setPrinterName(current.printerName());
    }
    printer.setPageOrientation(QPageLayout::Landscape);
    if (printer.isValid() && (!OutputFile.isEmpty() || !QPrinterInfo::defaultPrinter().isNull())) {
      QPainter painter;
      if (painter.begin(&printer)) {
        const QRect page = painter.viewport();
        const QSize size = QuickRep1.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.setViewport(page.x(), page.y(), size.width(), size.height());
        painter.setWindow(QuickRep1.rect());
        painter.drawImage(0, 0, QuickRep1);
        printed = painter.end();
      }
    }
  }
  if (!printed) xMessage(QStringLiteral("Quick Report에서 프린터를 필요로 합니다"));
  return printed;
}
