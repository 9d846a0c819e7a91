// The tables split by period: the cash book keeps one table per month
// ("DB<YYYYMM>.DBF" in the data folder's COIN folder) and the schedule one
// table per year ("SL<YYYY>.DBF" in TIME). They are the only tables the
// program creates: opening a period that was never used makes its folder
// (one level) and an empty table, then opens it like every other table
// (Openers.h). An existing period table and its index are used unchanged.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"

// Create the table file with the period layout (and its memo file) at the
// full path. Ok when the table was made; a message when the file exists
// already or cannot be written (nothing is left behind then).
DbResult CreateCoinMonthTable(Dataset& dataset, const QString& path);
DbResult CreateTimeYearTable(Dataset& dataset, const QString& path);

// `period` is "YYYYMM" (year 1000-9999, month 01-12); `year` 1000-9999.
// The cash-book opener honours the rebuild flag, the schedule opener
// ignores it. The dataset ends on the default order (SLB01 / DATE).
DbResult OpenCoinMonthTable(const QString& folder, Dataset& dataset, bool commit, const QString& period,
                            bool rebuild);
DbResult OpenTimeYearTable(const QString& folder, Dataset& dataset, bool commit, int year, bool rebuild);

// "DB200610.DBF" and "SL2003.DBF".
QString CoinMonthFileName(const QString& period);
QString TimeYearFileName(int year);
