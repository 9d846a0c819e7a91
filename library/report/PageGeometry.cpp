#include "library/report/PageGeometry.h"

#include "library/report/ReportEnv.h"

#include <cmath>

#include <QStringList>

namespace {

QString Number(double value) { return QString::number(value, 'g', 15); }

}  // namespace

Spacing SanitizeSpacing(const QString& lpiText, const QString& cpiText) {
  Spacing s;
  QStringList problems;

  bool ok = false;
  const QString lpiTrim = lpiText.trimmed();
  const int lpi = ReportEnv::ToInt(lpiTrim, &ok);
  if (lpi <= 0) {
    s.lpi = kDefaultLpi;
    problems << QStringLiteral("줄간격(LPI) \"%1\"은(는) 쓸 수 없는 값이어서 %2로 바꾸었습니다.").arg(lpiTrim).arg(kDefaultLpi);
  } else if (lpi > kMaxLpi) {
    s.lpi = kMaxLpi;
    problems << QStringLiteral("줄간격(LPI) %1은(는) 너무 커서 %2로 바꾸었습니다.").arg(lpi).arg(kMaxLpi);
  } else {
    s.lpi = lpi;
  }
  s.lpiText = QString::number(s.lpi);

  const QString cpiTrim = cpiText.trimmed();
  const double cpi = cpiTrim.toDouble(&ok);
  if (!ok || !std::isfinite(cpi) || cpi <= 0) {
    s.cpi = kDefaultCpi;
    s.cpiText = Number(kDefaultCpi);
    problems << QStringLiteral("글자간격(CPI) \"%1\"은(는) 쓸 수 없는 값이어서 %2로 바꾸었습니다.").arg(cpiTrim, Number(kDefaultCpi));
  } else if (cpi > kMaxCpi) {
    s.cpi = kMaxCpi;
    s.cpiText = Number(kMaxCpi);
    problems << QStringLiteral("글자간격(CPI) %1은(는) 너무 커서 %2로 바꾸었습니다.").arg(cpiTrim, Number(kMaxCpi));
  } else {
    s.cpi = cpi;
    s.cpiText = cpiTrim;
  }
  s.warning = problems.join(u' ');
  return s;
}

int RoundHalfEven(double value) {
  const double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

PageGeometry PageGeometry::Compute(PageMetrics page, const Spacing& spacing) {
  PageGeometry g;
  g.page = page.valid() ? page : PageMetrics::NoPrinter();
  g.linesPerPage = double(g.page.height) / g.page.dpiY * spacing.lpi;
  g.cellsPerLine = static_cast<int>(std::trunc(spacing.cpi * g.page.width / g.page.dpiX));
  return g;
}

int GridRowToY(int row, int topMargin, int linesPerPage, int pageHeight) {
  const int lines = linesPerPage > 0 ? linesPerPage : 1;
  return static_cast<int>(std::trunc(double(topMargin + row - 1) / lines * pageHeight));
}

int GridColToX(int column, int leftMargin, int cellsPerLine, int pageWidth) {
  const int cells = cellsPerLine > 0 ? cellsPerLine : 1;
  return static_cast<int>(std::trunc(double(leftMargin + column - 1) / cells * pageWidth));
}
