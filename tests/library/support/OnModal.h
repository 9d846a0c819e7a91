// Acts on a modal dialog a test opens by a key or a click: OnModal(name, act)
// runs act(dialog) once the next modal dialog named `name` is up and has
// the keys. A dialog's own keys (F12, Esc) are window shortcuts that work
// only in the active window; on a busy machine a dialog can be shown a moment
// before it is activated, and a key sent in that moment would be lost, with
// the dialog waiting for it for ever. So the act waits for the activation
// (asking for it again each try).
//
// Tests of other folders include it as "../library/support/OnModal.h".
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "MakeActive.h"

inline void OnModal(const QString& name, const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != name) return;
    if (!IsActive(modal)) {
      modal->activateWindow();
      return;
    }
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}
