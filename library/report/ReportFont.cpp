#include "library/report/ReportFont.h"

#include <QFontDatabase>
#include <QHash>

QString ReportFontFamily(const QString& name) {
  static QHash<QString, QString> cache;
  const QString wanted = name.trimmed();
  if (wanted.isEmpty()) return kReportFontFamily;
  auto found = cache.constFind(wanted);
  if (found != cache.constEnd()) return *found;
  const QStringList families = QFontDatabase::families();
  QString family = kReportFontFamily;
  for (const QString& f : families) {
    if (f.compare(wanted, Qt::CaseInsensitive) == 0) {
      family = f;
      break;
    }
  }
  cache.insert(wanted, family);
  return family;
}

QFont ReportFont(const QString& name, int pointSize, bool bold) {
  QFont font(ReportFontFamily(name));
  font.setPointSize(pointSize >= 1 ? pointSize : 9);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  font.setBold(bold);
  font.setKerning(false);
  return font;
}
