#include "shell/dialogs/DialogParts.h"

#include <QFontMetrics>
#include <QPushButton>

#include "library/ui/TxEdit.h"

namespace DialogParts {

TxEdit* MaskEdit(QWidget* parent, const QString& name, const QString& format) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  e->setTextFormat(format);
  e->setFixedWidth(QFontMetrics(e->font()).horizontalAdvance(QString(format.size() + 2, QLatin1Char('0'))) + 8);
  return e;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(true);
  b->setDefault(false);
  if (!hint.isEmpty()) b->setToolTip(hint);
  b->setMinimumWidth(110);
  return b;
}

}  // namespace DialogParts
