#include "library/report/PrintSettings.h"

#include <QFileInfo>

#include "library/report/PrintTemplate.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportEnv.h"
#include "library/settings/IniFile.h"

QStringList RangeItems() { return {kRangeFromFirst, kRangeCurrent, kRangeFromCurrent}; }

PrintSettings::PrintSettings(const QString& reportName)
    : reportName_(reportName.isEmpty() ? QStringLiteral("vornik") : reportName) {}

QString PrintSettings::templatePath() const { return xPrintFormPath(reportName_); }

bool PrintSettings::templateExists() const { return QFileInfo(templatePath()).isFile(); }

QString PrintSettings::SettingsFile() { return ReportEnv::LocalSettingsFile(QStringLiteral("SLPRINT.INI")); }

void PrintSettings::load() {
  const IniFile ini(SettingsFile());
  const QString& s = reportName_;
  const PrintValues d;
  auto number = [&](const char* key, int def) {
    return ReportEnv::ToInt(ini.readString(s, key, QString::number(def)));
  };
  values.copies = number("DUPEPAGE", d.copies);
  values.leftMargin = number("LEFTMARGIN", d.leftMargin);
  values.leftOffset = number("LEFTMISE", d.leftOffset);
  values.topMargin = number("TOPMARGIN", d.topMargin);
  values.topOffset = number("TOPMISE", d.topOffset);
  values.bottomMargin = number("BOTTOMMARGIN", d.bottomMargin);
  values.lpi = ini.readString(s, "LPI", d.lpi);
  values.cpi = ini.readString(s, "CPI", d.cpi);
  values.fontSize = number("FONTSIZE", d.fontSize);
  values.fontName = ini.readString(s, "FONTNAME", d.fontName);
  values.orientation = number("ORIENTATIONS", d.orientation);
  values.printerIndex = number("PRINTERINDEX", d.printerIndex);
  values.loopMenu = ini.readString(s, "LOOPMENU", d.loopMenu);
  values.fontBold = ini.readString(s, "FONTBOLD", d.fontBold);
  values.targetMode = ini.readString(s, "TARGETMODE", d.targetMode);
}

void PrintSettings::applyPresets(const PrintPresets& p) {
  auto margin = [](int preset, int& value, bool& pin) {
    if (preset == 0) return;
    value = preset == -1 ? 0 : preset;
    pin = true;
  };
  if (p.lpi > 0) {
    values.lpi = QString::number(p.lpi);
    pins.lpi = true;
  }
  if (p.cpi.trimmed() > QStringLiteral("0")) {
    values.cpi = p.cpi.trimmed();
    pins.cpi = true;
  }
  if (!p.fontName.isEmpty()) {
    values.fontName = p.fontName;
    pins.fontName = true;
  }
  if (p.fontSize > 0) {
    values.fontSize = p.fontSize;
    pins.fontSize = true;
  }
  margin(p.topMargin, values.topMargin, pins.topMargin);
  margin(p.leftMargin, values.leftMargin, pins.leftMargin);
  margin(p.bottomMargin, values.bottomMargin, pins.bottomMargin);
  if (p.landscape) {
    if (values.orientation == 1) values.orientation = 0;
    pins.landscape = true;
  }
  if (p.bold) {
    values.fontBold = QStringLiteral("Y");
    pins.bold = true;
  }
  if (RangeItems().contains(p.range)) {
    values.targetMode = p.range;
    pins.range = true;
  }
}

bool PrintSettings::save(QString* error) const {
  IniFile ini(SettingsFile());
  const QString& s = reportName_;
  const std::pair<const char*, QString> entries[] = {
      {"DUPEPAGE", QString::number(values.copies)},
      {"LEFTMARGIN", QString::number(values.leftMargin)},
      {"LEFTMISE", QString::number(values.leftOffset)},
      {"TOPMARGIN", QString::number(values.topMargin)},
      {"TOPMISE", QString::number(values.topOffset)},
      {"BOTTOMMARGIN", QString::number(values.bottomMargin)},
      {"LPI", values.lpi},
      {"CPI", values.cpi},
      {"FONTSIZE", QString::number(values.fontSize)},
      {"FONTNAME", values.fontName},
      {"ORIENTATIONS", QString::number(values.orientation)},
      {"PRINTERINDEX", QString::number(values.printerIndex)},
      {"LOOPMENU", values.loopMenu},
      {"FONTBOLD", values.fontBold},
      {"TARGETMODE", values.targetMode},
  };
  for (const auto& [key, value] : entries) {
    QString why;
    if (!ini.writeString(s, QString::fromLatin1(key), value, &why)) {
      if (error) *error = QStringLiteral("인쇄 설정을 저장할 수 없습니다: %1").arg(why);
      return false;
    }
  }
  return true;
}

PrintGeometry PrintSettings::computeGeometry(const PrinterCatalog& catalog) {
  PrintGeometry g;
  g.spacing = SanitizeSpacing(values.lpi, values.cpi);
  values.lpi = g.spacing.lpiText;
  values.cpi = g.spacing.cpiText;
  PageMetrics page = PageMetrics::NoPrinter();
  if (!catalog.empty()) {
    if (values.printerIndex >= catalog.names().size()) values.printerIndex = -1;
    g.noPrinter = false;
    g.printerIndex = catalog.resolve(values.printerIndex);
    g.printerName = catalog.names().value(g.printerIndex);
    page = catalog.page(g.printerIndex, values.landscape());
  }
  g.grid = PageGeometry::Compute(page, g.spacing);
  return g;
}

PrintChoice PrintSettings::choice(const PrintGeometry& g, const QString& target, const QString& textFileName) const {
  PrintChoice c;
  c.target = target;
  c.range = values.targetMode;
  c.textFileName = textFileName;
  c.printerName = g.printerName;
  c.printerIndex = g.printerIndex;
  c.landscape = values.landscape();
  c.copies = values.copies;
  c.leftMargin = values.leftMargin;
  c.leftOffset = values.leftOffset;
  c.topMargin = values.topMargin;
  c.topOffset = values.topOffset;
  c.bottomMargin = values.bottomMargin;
  c.linesPerPage = g.grid.linesPerPage;
  c.cellsPerLine = g.grid.cellsPerLine;
  c.pageHeight = g.grid.page.height;
  c.pageWidth = g.grid.page.width;
  c.dpiY = g.grid.page.dpiY;
  c.dpiX = g.grid.page.dpiX;
  c.repeat = values.loopMenu == QStringLiteral("Y");
  c.bold = values.fontBold == QStringLiteral("Y");
  c.fontName = values.fontName.trimmed();
  c.fontSize = values.fontSize;
  return c;
}

QString FormatMaxLine(double linesPerPage) {
  return QString::asprintf("%4.0f", linesPerPage) + QStringLiteral(" Line");
}

QString FormatMaxChar(int cellsPerLine) {
  return QString::asprintf("%4.0f", double(cellsPerLine)) + QStringLiteral(" Char");
}
