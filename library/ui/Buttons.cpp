/*
 * Builds the buttons and button rows that windows share. The push buttons all start from xButton,
 * which sets the object name and the Enter rule; the column and row makers add focus and
 * placement. Widgets belong to the parent given, so the pointers handed back in `made` are not the
 * caller's to delete.
 */
#include "library/ui/Buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/ui/ModalDialog.h"

QPushButton* xButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Qt turns autoDefault on for buttons inside a QDialog, which would let Enter in a field press
  // one.
  b->setAutoDefault(false);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QPushButton* xActionButton(QWidget* parent, const QString& name, const QString& caption,
                           const std::function<void()>& action) {
  QPushButton* b = xButton(parent, name, caption);
  // The button is the connection's context, so whatever `action` refers to has to live as long as
  // the button.
  QObject::connect(b, &QPushButton::clicked, b, action);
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
    // Appended, so one list can gather several columns; `made` must not be null.
    made->append(button);
    v->addWidget(button);
  }
  v->addStretch();
  return side;
}

QWidget* xMainButtonRow(QWidget* parent, std::initializer_list<SideButton> buttons, QHash<QString, QPushButton*>* made) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("PanelButtons"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  for (const SideButton& b : buttons) {
    QPushButton* button = xButton(row, QLatin1String(b.name), QString::fromUtf8(b.caption));
    button->setFocusPolicy(Qt::TabFocus);
    // A repeated name would replace the earlier button in the hash, though both stay in the row.
    made->insert(button->objectName(), button);
    h->addWidget(button);
  }
  return row;
}

void xStatusNavigator(QWidget* parent, QHBoxLayout* row, const QString& prefix, bool refresh,
                      const std::function<void(int)>& step, QList<QToolButton*>* made) {
  const struct {
    const char* name;
    const char* text;
    const char* hint;
  } nav[] = {{"First", "|◀", "맨처음"},
             {"Prior", "◀", "이전"},
             {"Next", "▶", "다음"},
             {"Last", "▶|", "마지막"},
             {"Refresh", "↻", "새로고침"}};
  // Refresh stands last in the table, so leaving it out does not shift the step numbers: Last is 3
  // either way.
  for (int i = 0; i < (refresh ? 5 : 4); ++i) {
    auto* b = new QToolButton(parent);
    b->setObjectName(prefix + QLatin1String(nav[i].name));
    b->setText(QString::fromUtf8(nav[i].text));
    b->setToolTip(QString::fromUtf8(nav[i].hint));
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(36);
    made->append(b);
    row->addWidget(b);
    // `step` and `i` are copied because clicks come after this function has returned.
    QObject::connect(b, &QToolButton::clicked, parent, [step, i] { step(i); });
  }
}

void xLayOutRecordWindow(QWidget* window, QLayout* body, QWidget* statusLine, QWidget* mainButtons) {
  // Becomes the window's own layout, so the window must not have one yet.
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(6, 6, 6, 6);
  outer->setSpacing(4);
  outer->addLayout(body, 1);
  outer->addWidget(statusLine);
  outer->addWidget(mainButtons);
}
