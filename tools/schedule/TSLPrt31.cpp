/*
 * Prints the yearly events by filling the lines of a text template. Run loads the template into
 * form_ and then starts RunReport of the base class, for which the header, detail and footer
 * overrides each print their own lines of form_. Those lines are picked by fixed index, so the
 * template's line order and these indexes have to change together.
 */
#include "tools/schedule/TSLPrt31.h"

#include "library/data/Dataset.h"
#include "library/dates/Dates.h"
#include "library/report/PrintTemplate.h"
#include "library/text/TextFill.h"
#include "platform/Clock.h"

void TSLPrt31::Run(const QString& title) {
  if (!Table) return;
  // A template that does not load ends the run here, before the overrides could print from an
  // unfilled form_.
  if (!xLoadPrintForm(xPrintFormPath(QStringLiteral("slprt#31.txt")), form_, 9)) return;
  RunReport(title, {.reportName = QStringLiteral("SLPRT#31"), .footerLines = 6, .rangeOption = AllowFromStart});
}

void TSLPrt31::PageHeader() {
  PrintHeader(form_.mid(0, 6), {{QStringLiteral(".DATE"), xDateToStr(Clock::Today()), QString()},
                                {QStringLiteral(".HEAD"), title_, QString()},
                                {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}});
}

void TSLPrt31::Detail() {
  // Raised before it is printed. PageHeader does not reset it, so the numbering runs on across
  // pages.
  ++entry_;
  // Any kind other than "양", a blank one included, prints as lunar. CopyYearlyEvents draws the
  // same line, so list and schedule agree.
  const bool solar = Table->text(QStringLiteral("SLMS03")).trimmed() == QStringLiteral("양");
  const PrintTriples triples{
      {QStringLiteral(".SEQ"), QStringLiteral("%1").arg(entry_, 3), QStringLiteral("순번")},
      {QStringLiteral(".S02"), Table->raw(QStringLiteral("SLMS02M")), QStringLiteral("기념일자")},
      {QStringLiteral(".S03"), solar ? QStringLiteral(" 양") : QStringLiteral("*음"), QStringLiteral("구분")},
      {QStringLiteral(".S04"), Table->raw(QStringLiteral("SLMS04")), QStringLiteral("기념내용")},
      // The remark of a yearly event holds at most 10 bytes; the field is
      // wider (it holds customers' names in their anniversaries).
      {QStringLiteral(".S06"), xPadRight(Table->text(QStringLiteral("SLMS06")).trimmed(), 10), QStringLiteral("고객성명")},
      {QStringLiteral(".S08"), Table->raw(QStringLiteral("SLMS08")), QStringLiteral("참고사항")}};
  PrintRecord(form_.value(6), {form_.value(7)}, triples);
}

void TSLPrt31::PageFooter() {
  Next(form_.value(8));
  Next(form_.value(9));
}
