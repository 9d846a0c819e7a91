#include "library/ui/Buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "library/ui/ModalDialog.h"

QPushButton* xButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QHBoxLayout* xConfirmCancelRow(QDialog* dialog, QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(ModalResult::Cancel); });
  xBindKey(dialog, QKeySequence(Qt::Key_F12), ok);
  return row;
}
