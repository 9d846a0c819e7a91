// Helpers for window tests that mean something only where a window manager
// draws frames and decides stacking and focus (scripts/with-window-manager.sh
// runs a test program so; CTest does it for the tests named there). Offscreen
// the same tests run too, with the checks that need the window manager left
// out.
//
// Tests of other folders include it as "../library/support/WindowManagerTest.h".
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>
#include "MakeActive.h"

namespace WindowManagerTest {

// How long a window may take to come up, be stacked or take the keys on a
// machine that runs many tests at once; every wait ends as soon as it holds.
constexpr int kPatience = 15000;

// True when the program runs on an X display with a window manager.
inline bool Running() {
  return QGuiApplication::platformName() == QLatin1String("xcb") &&
         !qEnvironmentVariableIsEmpty("ORVANE_WINDOW_MANAGER");
}

// The X stacking order of the managed windows, bottom first, as the window
// manager announces it (_NET_CLIENT_LIST_STACKING). Empty when not known.
inline QList<quint64> Stacking() {
  QProcess p;
  p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  if (!p.waitForFinished(5000)) return {};
  const QString out = QString::fromLatin1(p.readAllStandardOutput());
  QList<quint64> ids;
  QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+")).globalMatch(out);
  while (it.hasNext()) ids.append(it.next().captured(0).toULongLong(nullptr, 16));
  return ids;
}

// The window with the keys, as the window manager announces it.
inline quint64 ActiveWindow() {
  QProcess p;
  p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
  if (!p.waitForFinished(5000)) return 0;
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+")).match(QString::fromLatin1(p.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(0).toULongLong(nullptr, 16) : 0;
}

// True when window `upper` lies above window `lower` in the window
// manager's stacking (X window ids, of any program).
inline bool AboveId(quint64 upper, quint64 lower) {
  const QList<quint64> order = Stacking();
  const qsizetype u = order.indexOf(upper);
  const qsizetype l = order.indexOf(lower);
  return u >= 0 && l >= 0 && u > l;
}

// True when `upper` lies above `lower` in the window manager's stacking.
inline bool Above(const QWidget* upper, const QWidget* lower) {
  return AboveId(upper->windowHandle()->winId(), lower->windowHandle()->winId());
}

// Another program's always-on-top window beside the one tested (as
// Ringwatch's call window stands beside Orvane): the test binary itself,
// started in its helper mode (tests/support/GuiTestMain.cpp). Only under a
// window manager.
class OtherProgramWindow {
 public:
  explicit OtherProgramWindow(const QString& title) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_TEST_ONTOP_WINDOW"), title);
    process_.setProcessEnvironment(env);
    process_.start(QCoreApplication::applicationFilePath(), {});
    process_.waitForStarted(10000);
    id_ = readId();
  }
  ~OtherProgramWindow() {
    process_.write("quit\n");
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
  }
  // The X window id, 0 when the program did not come up.
  quint64 id() const { return id_; }

 private:
  quint64 readId() {
    QByteArray out;
    if (!QTest::qWaitFor(
            [&] {
              out += process_.readAll();
              return out.contains('\n');
            },
            20000))
      return 0;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("WID (\\d+)")).match(QString::fromLatin1(out));
    return m.hasMatch() ? m.captured(1).toULongLong() : 0;
  }
  QProcess process_;
  quint64 id_ = 0;
};

// Shows `dialog` (without a modal loop of its own, application-modal) while
// `work` (an always-on-top work window) is up and active, and checks that it
// opened above `work` and took the keys. The dialog is hidden again after.
inline void ExpectOpensAboveAndTakesKeys(QWidget* work, QWidget* dialog) {
  if (!work->isVisible()) {
    work->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(work, kPatience));
  }
  ASSERT_TRUE(MakeActive(work, kPatience));
  if (Running()) QTest::qWait(100);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kPatience));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, kPatience))
      << "the keys stay with " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
  ASSERT_TRUE(dialog->windowHandle());
  EXPECT_TRUE(dialog->windowHandle()->flags() & Qt::WindowStaysOnTopHint) << "not kept above the work windows";
  EXPECT_EQ(dialog->windowHandle()->transientParent(), work->windowHandle());
  if (Running()) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Above(dialog, work); }, kPatience)) << "stacked below the work window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveWindow() == dialog->windowHandle()->winId(); }, kPatience))
        << "the window manager gave the keys elsewhere";
  }
  dialog->hide();
  QTest::qWait(Running() ? 50 : 0);
}

}  // namespace WindowManagerTest
