// The file-dialog filters of spreadsheet files, in the system's words
// ("엑셀문서(*.xls)"): saving writes .xlsx, opening reads .xlsx and .xls.
#pragma once

#include <QString>

inline QString xSheetSaveFilter() { return QStringLiteral("엑셀문서(*.xlsx)"); }
inline QString xSheetOpenFilter() { return QStringLiteral("엑셀문서(*.xlsx *.xls *.XLSX *.XLS)"); }
