// Connects the report engine's "EXC" target to the spreadsheet export: a
// list report's row file is shown in TFormDBF2Excel (mode "SDF") under the
// report's export name. The program calls this once at start.
// User-interface thread only.
#pragma once

void InstallReportSpreadsheetExport();
