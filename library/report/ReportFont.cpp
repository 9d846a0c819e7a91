#include "library/report/ReportFont.h"

#include "library/ui/UiFonts.h"

QString ReportFontFamily(const QString& name) { return UiFonts::ScreenFamily(name); }

QFont ReportFont(const QString& name, int pointSize, bool bold) {
  QFont font(ReportFontFamily(name));
  font.setPointSize(pointSize >= 1 ? pointSize : 9);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  font.setBold(bold);
  font.setKerning(false);
  return font;
}
