/*
 * Installs a handler that shows each exported report in a modal form, made anew for every export
 * over the active window.
 */
#include "library/sheet/SheetReportLink.h"

#include "library/report/ReportRun.h"
#include "library/sheet/windows/TFormDBF2Excel.h"

#include <QApplication>

void InstallReportSpreadsheetExport() {
  ReportViewers::SetSpreadsheetExport([](const QString& exportName, const QString& rowFile) {
    TFormDBF2Excel form(QApplication::activeWindow());
    form.Mode = QStringLiteral("SDF");
    form.SaveName = exportName;
    form.SourceFile = rowFile;
    form.exec();
  });
}
