// The screen rule: every window opens inside the available screen area with
// every control reachable, on the screens shops use (1280 x 1024,
// 1366 x 768): too large windows shrink where their layout allows, else
// scroll; then they are moved inside.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

#include "../support/WindowManagerTest.h"
#include "library/ui/ScreenFit.h"

namespace {

// A designed window without a layout: controls at fixed places, the last
// column of buttons at the right edge (as the customer window's).
std::unique_ptr<QWidget> FixedDesign(const QSize& size) {
  auto w = std::make_unique<QWidget>();
  w->setWindowTitle(QStringLiteral("fixed design"));
  w->resize(size);
  auto* save = new QPushButton(QStringLiteral("저장[F12]"), w.get());
  save->setObjectName(QStringLiteral("SaveButton"));
  save->setGeometry(size.width() - 90, size.height() - 40, 80, 30);
  auto* name = new QLabel(QStringLiteral("고객성명"), w.get());
  name->setGeometry(10, 10, 80, 20);
  return w;
}

// A window whose layout can shrink.
std::unique_ptr<QWidget> Stretchy(const QSize& size) {
  auto w = std::make_unique<QWidget>();
  w->setWindowTitle(QStringLiteral("stretchy"));
  auto* grid = new QGridLayout(w.get());
  for (int i = 0; i < 4; ++i) grid->addWidget(new QPushButton(QStringLiteral("버튼%1").arg(i), w.get()), i / 2, i % 2);
  w->resize(size);
  return w;
}

bool Inside(const QRect& outer, const QRect& inner) { return outer.contains(inner); }

}  // namespace

TEST(ScreenFit, WindowsLargerThanTheScreenShrinkOrScrollAndEndInside) {
  struct Case {
    const char* name;
    QSize size;
    QPoint at;
    bool stretchy;
    bool scrolls;
  };
  const Case cases[] = {
      {"the customer window on 1280 x 1024", {1286, 760}, {170, 110}, false, true},
      {"a designed window that fits, moved in", {1000, 700}, {600, 500}, false, false},
      {"a shrinkable layout", {1400, 900}, {0, 0}, true, false},
  };
  for (const QRect area : {QRect(0, 0, 1280, 1024), QRect(0, 0, 1366, 768 - 30)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(area.width()) + "x" + std::to_string(area.height()));
      std::unique_ptr<QWidget> w = c.stretchy ? Stretchy(c.size) : FixedDesign(c.size);
      w->move(c.at);
      w->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), WindowManagerTest::kPatience));
      xFitWindowIntoArea(w.get(), area);
      // A window manager applies the new geometry when it gets to it.
      EXPECT_TRUE(QTest::qWaitFor([&] { return Inside(area, w->frameGeometry()); }, WindowManagerTest::kPatience))
          << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
          << w->frameGeometry().height();
      const bool tooLarge = c.size.width() + 4 > area.width() || c.size.height() + 4 > area.height();
      EXPECT_EQ(xScreenFitScroll(w.get()) != nullptr, c.scrolls && tooLarge);
      if (auto* save = w->findChild<QPushButton*>(QStringLiteral("SaveButton"))) {
        // Every control can be reached: inside the window, or scrolled to.
        QScrollArea* scroll = xScreenFitScroll(w.get());
        if (scroll) scroll->ensureWidgetVisible(save, 0, 0);
        const QRect shown(save->mapTo(w.get(), QPoint(0, 0)), save->size());
        EXPECT_TRUE(Inside(w->rect(), shown)) << shown.x() << "," << shown.y();
        EXPECT_TRUE(save->isVisible());
      }
    }
  }
}

// The kit fits every window when it is shown, with no call of its own.
TEST(ScreenFit, AWindowShownPastTheScreenIsBroughtInsideByTheKit) {
  const QRect area = xAvailableScreenArea(nullptr);
  std::unique_ptr<QWidget> w = FixedDesign(QSize(area.width() + 200, 600));
  w->move(area.right() - 100, area.top() + 50);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), WindowManagerTest::kPatience));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Inside(area, w->frameGeometry()); }, WindowManagerTest::kPatience))
      << w->frameGeometry().x() << " " << w->frameGeometry().width();
  EXPECT_NE(xScreenFitScroll(w.get()), nullptr);
  EXPECT_NE(w->findChild<QPushButton*>(QStringLiteral("SaveButton")), nullptr);
}

// Under a window manager, on the screen the suite runs on: the frame the
// window manager draws lies inside the screen too.
TEST(ScreenFit, UnderAWindowManagerTheFrameStaysOnTheScreen) {
  if (!WindowManagerTest::Running()) GTEST_SKIP() << "frames are drawn by a window manager";
  const QRect area = xAvailableScreenArea(nullptr);
  std::unique_ptr<QWidget> w = FixedDesign(QSize(1286, 760));
  w->move(170, 110);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), WindowManagerTest::kPatience));
  QTest::qWait(300);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Inside(area, w->frameGeometry()); }, WindowManagerTest::kPatience))
      << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
      << w->frameGeometry().height() << " on " << area.width() << "x" << area.height();
}
