#include "library/ui/ModalDialog.h"

#include <QAbstractButton>
#include <QShortcut>

void xBindKey(QWidget* window, const QKeySequence& key, QAbstractButton* button) {
  auto* shortcut = new QShortcut(key, window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, button, [button] {
    if (button->isVisible() && button->isEnabled()) button->click();
  });
}

void xBindKey(QWidget* window, const QKeySequence& key, const QList<QAbstractButton*>& buttons) {
  auto* shortcut = new QShortcut(key, window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, [buttons] {
    for (QAbstractButton* b : buttons) {
      if (!b->isVisible() || !b->isEnabled()) continue;
      b->click();
      return;
    }
  });
}

ModalDialog::ModalDialog(QWidget* parent) : QDialog(parent) {}

void ModalDialog::reject() { done(ModalResult::Cancel); }
