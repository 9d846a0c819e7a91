// The services the shell lends the common library, installed once at the
// start of each program (Orvane and Ringwatch) before any window is shown:
//   - a report printed to the spreadsheet target opens the spreadsheet
//     export window (InstallReportSpreadsheetExport);
//   - the spreadsheet export and import show the shell's progress windows
//     (RegisterSheetProgressWindow);
//   - xPickDate shows the calendar (RegisterCalendarPicker).
// User-interface thread only; calling it again changes nothing.
#pragma once

void InstallShellServices();
