// Helpers of the administration window tests.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QWidget>

namespace admin_test {

// Saves a picture of the window as <dir>/admin-<name>.png when the
// environment names a folder in ORVANE_SCREENS (for looking at the windows
// under a real display); does nothing otherwise.
inline void Screenshot(QWidget* window, const QString& name) {
  const QString dir = qEnvironmentVariable("ORVANE_SCREENS");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  QApplication::processEvents();
  window->grab().save(dir + QStringLiteral("/admin-") + name + QStringLiteral(".png"));
}

template <typename T>
T* Find(QWidget* window, const QString& name) {
  T* w = window->findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

inline void Click(QWidget* window, const QString& name) {
  auto* b = Find<QAbstractButton>(window, name);
  if (b) b->click();
}

}  // namespace admin_test
