#include "library/ui/UiFonts.h"

#include <QFontDatabase>
#include <QListView>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace UiFonts {

QString FixedFamily() { return QStringLiteral("NanumGothicCoding"); }

QFont Fixed(int pointSize) {
  QFont f(FixedFamily());
  f.setPointSize(pointSize);
  f.setStyleHint(QFont::TypeWriter);
  return f;
}

QString ScreenFamily(const QString& storedName) {
  const QString name = storedName.trimmed();
  if (name.isEmpty()) return FixedFamily();
  if (QFontDatabase::families().contains(name, Qt::CaseInsensitive)) return name;
  static const QStringList fixed = {QStringLiteral("굴림체"), QStringLiteral("돋움체"), QStringLiteral("바탕체"),
                                    QStringLiteral("궁서체"), QStringLiteral("GulimChe"), QStringLiteral("DotumChe"),
                                    QStringLiteral("BatangChe"), QStringLiteral("GungsuhChe")};
  if (fixed.contains(name, Qt::CaseInsensitive)) return FixedFamily();
  return QStringLiteral("NanumGothic");
}

void SpaceLines(QListView* list) {
  if (list) list->setSpacing(2);
}

void SetSpacedText(QTextEdit* view, const QString& text) {
  if (!view) return;
  view->setPlainText(text);
  QTextCursor all(view->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat spaced;
  spaced.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
  all.mergeBlockFormat(spaced);
  view->document()->setModified(false);
}

}  // namespace UiFonts
