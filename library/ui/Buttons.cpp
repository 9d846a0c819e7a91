#include "library/ui/Buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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

QWidget* xSideButtonColumn(QWidget* parent, std::initializer_list<SideButton> buttons, QList<QPushButton*>* made) {
  auto* side = new QWidget(parent);
  side->setObjectName(QStringLiteral("PanelSide"));
  auto* v = new QVBoxLayout(side);
  v->setContentsMargins(0, 8, 0, 0);
  v->setSpacing(4);
  for (const SideButton& b : buttons) {
    QPushButton* button = xButton(side, QLatin1String(b.name), QString::fromUtf8(b.caption));
    button->setFocusPolicy(Qt::TabFocus);
    button->setMinimumWidth(110);
    made->append(button);
    v->addWidget(button);
  }
  v->addStretch();
  return side;
}
