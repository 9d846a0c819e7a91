/*
 * Starts the customer and visit reports: each launcher builds its report as a local object, lends
 * it the caller's open dataset, sets the range options and returns when the run is over. The
 * register and the unpaid list ask for options first, and cancelling that dialog ends the launcher
 * before the dataset is used. The others go straight to the report with a title that is fixed,
 * passed in or built from a period label.
 */
#include "customers/reports/CustomerReports.h"

#include "customers/reports/CustomerListReport.h"
#include "customers/reports/GoodDormantReport.h"
#include "customers/reports/TANPrt01.h"
#include "customers/reports/TANPrt3E.h"
#include "customers/reports/TANPrt3F.h"
#include "customers/reports/TANPrt3J.h"
#include "customers/reports/TFormANPrtRSet.h"

void RunCustomerRegisterReport(const QString& windowKey, const QString& title, const QString& rangeText,
                               bool rangeOption, bool fromStartOnly, Dataset& customers) {
  TANPrtR0 report;
  {
    // The dialog lives in this block so that it is gone before printing starts; its choices are
    // copied into the report first.
    TFormANPrtRSet options;
    options.Section = windowKey;
    options.DefaultTitle = title;
    if (options.exec() != ModalResult::Ok) return;
    report.TemplateName = options.TemplateName;
    report.TitleOK = options.TitleOK;
    report.TitleText = options.TitleText;
    report.NoScope = options.NoScope;
    report.NoLine = options.NoLine;
  }
  const QString printed = report.TitleOK == QStringLiteral("Y") ? report.TitleText : title;
  const QString range = report.NoScope == QStringLiteral("N") ? rangeText : QString();
  report.DataSet = &customers;
  report.RangeOption = rangeOption;
  report.FromStartOnly = fromStartOnly;
  // The blank is added even when the range was left out, so the title "A" then becomes "A ".
  report.Run(printed + QLatin1Char(' ') + range);
}

void RunUnpaidListReport(const QString& windowKey, const QString& title, bool rangeOption, Dataset& customers) {
  TANPrtM0 report;
  QString printed = title;
  {
    TFormANPrtMSet options;
    options.Section = windowKey;
    options.DefaultTitle = title;
    if (options.exec() != ModalResult::Ok) return;
    report.TemplateName = options.TemplateName;
    report.NoLine = options.NoLine;
    if (options.TitleOK == QStringLiteral("Y")) printed = options.TitleText;
  }
  // FromStartOnly keeps its default, false, as this launcher has no such parameter.
  report.DataSet = &customers;
  report.RangeOption = rangeOption;
  report.Run(printed + QLatin1Char(' '));
}

void RunVisitListReport(bool rangeOption, bool fromStartOnly, Dataset& visits) {
  TANPrt3J report;
  report.VisitTable = &visits;
  report.RangeOption = rangeOption;
  report.FromStartOnly = fromStartOnly;
  report.Execute(QStringLiteral("접수현황 보고서"));
}

void RunCustomerCards(Dataset& customers, bool rangeOption, bool fromStartOnly) {
  TANPrt01 report;
  report.CustomerTable = &customers;
  report.RangeOption = rangeOption;
  report.FromStartOnly = fromStartOnly;
  report.Execute(QStringLiteral("고객카드 인쇄"));
}

void RunVisitReceipt(Dataset& visits, bool rangeOption, const QString& title) {
  TANPrt3E report;
  report.VisitTable = &visits;
  report.RangeOption = rangeOption;
  report.Execute(title);
}

void RunVisitPeriodReport(Dataset& visits, const QString& customerNo, const QString& title) {
  TANPrt3F report;
  report.VisitTable = &visits;
  report.CustomerNo = customerNo;
  // There is no range to choose: the caller has already narrowed the visits to the customer and
  // the period.
  report.RangeOption = false;
  report.Execute(title);
}

void RunGoodListReport(Dataset& customers, const QString& periodLabel) {
  TANPrt60 report;
  report.Table = &customers;
  report.RangeOption = true;
  // Trimming leaves a single blank between the two parts of the title; an empty label leaves that
  // blank at the end.
  report.Print(QStringLiteral("우수고객명단 ") + periodLabel.trimmed());
}

void RunDormantListReport(Dataset& customers, const QString& periodLabel) {
  TANPrt61 report;
  report.Table = &customers;
  report.RangeOption = true;
  report.Print(QStringLiteral("휴면고객명단 ") + periodLabel.trimmed());
}
