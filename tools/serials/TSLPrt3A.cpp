/*
 * Prints the rows of a table through a text template read at run time. Run loads the template into
 * form_ before it starts the report, because the header, record and footer overrides pick their
 * lines from it by fixed index; reordering the template means changing those indexes.
 */
#include "tools/serials/TSLPrt3A.h"

#include "library/data/Dataset.h"
#include "library/dates/Dates.h"
#include "library/report/PrintTemplate.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "platform/Clock.h"

void TSLPrt3A::Run(const QString& title) {
  // Without a table, Run returns silently before the template is even read.
  if (!Table) return;
  if (!xLoadPrintForm(xPrintFormPath(QStringLiteral("slprt#A0.txt")), form_, 11)) return;
  RunReport(title, {.reportName = QStringLiteral("SLPRT#A0"),
                    .footerLines = 6,
                    .rangeOption = AllowFromStart,
                    .landscape = true});
}

void TSLPrt3A::PageHeader() {
  // Counted in CP949 bytes, where a Hangul syllable takes two, so five syllables give a width of
  // 10.
  const int width = static_cast<int>(Cp949::ByteLength(form_.value(3)));
  PrintHeader(form_.mid(0, 6), {{QStringLiteral(".DATE"), xDateToStr(Clock::Today()), QString()},
                                {QStringLiteral(".TITLE"), xCenterText(title_, width), QString()},
                                {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}});
}

void TSLPrt3A::Detail() {
  // Raised before the triples are built, since .SEQ prints the new value.
  ++entry_;
  // Pads to two digits: raw(1) reads SLMODEL01.
  auto raw = [this](int n) { return Table->raw(QStringLiteral("SLMODEL%1").arg(n, 2, 10, QLatin1Char('0'))); };
  const PrintTriples triples{
      {QStringLiteral(".SEQ"), QStringLiteral("%1").arg(entry_, 3), QStringLiteral("순번")},
      {QStringLiteral(".MODEL01"), raw(1), QStringLiteral("일련번호(부터)")},
      {QStringLiteral(".MODEL02"), raw(2), QStringLiteral("일련번호(까지)")},
      {QStringLiteral(".MODEL03"), raw(3), QStringLiteral("출고일자")},
      {QStringLiteral(".MODEL04"), raw(4), QStringLiteral("모 델 명")},
      {QStringLiteral(".MODEL05"), raw(5), QStringLiteral("제품사양")},
      {QStringLiteral(".MODEL06"), raw(6), QStringLiteral("수 입 원")},
      {QStringLiteral(".MODEL07"), raw(7), QStringLiteral("판매점코드")},
      {QStringLiteral(".MODEL08"), raw(8), QStringLiteral("판매점상호")}};
  PrintRecord(form_.value(6), {form_.value(7)}, triples);
}

void TSLPrt3A::PageFooter() {
  // QStringList::value yields an empty string for an index past the end.
  Next(form_.value(8));
  Next(form_.value(9));
}
