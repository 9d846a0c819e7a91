// The report launchers the customer and visit windows call: each one runs
// a whole report (option dialog where there is one, print dialog, output)
// and returns when the user is done.
//
//   RunCustomerRegisterReport  register options dialog, then TANPrtR0
//   RunUnpaidListReport        list options dialog, then TANPrtM0
//   RunVisitListReport         TANPrt3J, title "접수현황 보고서"
//   RunCustomerCards           TANPrt01, title "고객카드 인쇄"
//   RunVisitReceipt            TANPrt3E
//   RunVisitPeriodReport       TANPrt3F, range pinned to "처음부터"
//   RunGoodListReport          TANPrt60, title "우수고객명단 " + period label
//   RunDormantListReport       TANPrt61, title "휴면고객명단 " + period label
//
// The datasets are the windows' own open datasets; each report walks them
// in their current order, filter and query and leaves them where the run
// ended (the windows restore their position when they need it).
// User-interface thread only.
#pragma once

#include <QString>

class Dataset;

// The register report. `windowKey` is the options section ("ANGuestRep4"),
// `title` the caller's title, `rangeText` the description of the chosen
// range appended to the title unless the user ticked option 3.
void RunCustomerRegisterReport(const QString& windowKey, const QString& title, const QString& rangeText,
                               bool rangeOption, bool fromStartOnly, Dataset& customers);

// The unpaid list report. `windowKey` is the options section ("ANMisuX3").
void RunUnpaidListReport(const QString& windowKey, const QString& title, bool rangeOption, Dataset& customers);

// The visit list; with `fromStartOnly` (visits marked) the print dialog pins
// "처음부터".
void RunVisitListReport(bool rangeOption, bool fromStartOnly, Dataset& visits);

// Customer cards: the current customer alone when `rangeOption` is clear,
// else the range the user chooses ("처음부터" pinned with `fromStartOnly`).
void RunCustomerCards(Dataset& customers, bool rangeOption, bool fromStartOnly = false);

// Receipts of visits: the current visit alone when `rangeOption` is clear.
// The visit history passes "접수증인쇄", the all-visits list "접수증 인쇄".
void RunVisitReceipt(Dataset& visits, bool rangeOption, const QString& title);

// One customer's visits; `visits` already narrowed to the customer and the
// period, `customerNo` as SLM05 holds it.
void RunVisitPeriodReport(Dataset& visits, const QString& customerNo, const QString& title);

// The good-customer and dormant-customer lists; `periodLabel` is the
// window's period label (trimmed here).
void RunGoodListReport(Dataset& customers, const QString& periodLabel);
void RunDormantListReport(Dataset& customers, const QString& periodLabel);
