/*
 * Chains three registrations from separate headers; no result is checked or returned here.
 */
#include "shell/ShellServices.h"

#include "library/sheet/SheetReportLink.h"
#include "shell/calendar/FormSLCalendar.h"
#include "shell/dialogs/SheetProgressWindow.h"

void InstallShellServices() {
  InstallReportSpreadsheetExport();
  RegisterSheetProgressWindow();
  RegisterCalendarPicker();
}
