// A kept window position survives any number of openings exactly: what is
// saved at closing is where the window stood, and the next opening puts it
// there again, also for a window made afresh each time and under a window
// manager that adds a title bar.
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../support/WindowManagerTest.h"
#include "library/settings/Folders.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Paths.h"

namespace {

class WindowPosition : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Paths::SetProgramFolderForTesting(dir.path());
    xEnsureLocalSettingsFolder();
  }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  QTemporaryDir dir;
};

enum class Kind { WorkWindow, Dialog, FixedDialog };

constexpr int kDesignTop = 60;
constexpr int kDesignLeft = 110;

QWidget* Make(Kind kind) {
  QWidget* w = nullptr;
  switch (kind) {
    case Kind::WorkWindow:
      w = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
      w->resize(500, 400);
      break;
    case Kind::Dialog:
      w = new QDialog;
      w->resize(420, 300);
      break;
    case Kind::FixedDialog:
      w = new QDialog;
      w->setFixedSize(330, 200);
      break;
  }
  // A window without a kept size opens 1022 x 640; this design position and
  // every position below leave it whole on the smallest shop screen
  // (1366 x 768 with a title bar), so that nothing is moved to fit.
  WindowStateKeeper::Install(w, QStringLiteral("PosKeep"), kDesignTop, kDesignLeft);
  return w;
}

// Opens and closes the window `times` times and gives the frame's corner
// and the client size of each opening.
QList<QRect> OpenAndClose(Kind kind, bool fresh, int times, QPoint* firstCorner = nullptr) {
  QList<QRect> seen;
  QWidget* w = nullptr;
  for (int i = 0; i < times; ++i) {
    if (!w || fresh) {
      delete w;
      w = Make(kind);
    }
    w->show();
    if (!QTest::qWaitForWindowExposed(w, WindowManagerTest::kPatience)) break;
    // Under a window manager the frame arrives after the exposure.
    if (WindowManagerTest::Running()) {
      QTest::qWaitFor([w] { return !w->windowHandle()->frameMargins().isNull(); }, 3000);
      QTest::qWait(100);
    }
    seen.append(w->geometry());
    if (i == 0 && firstCorner) *firstCorner = xKeptCorner(w);
    w->close();
    QTest::qWait(WindowManagerTest::Running() ? 50 : 0);
  }
  delete w;
  return seen;
}

}  // namespace

TEST_F(WindowPosition, TenOpeningsFindTheWindowWhereItWas) {
  struct Case {
    const char* name;
    Kind kind;
    bool fresh;
  };
  const Case cases[] = {
      {"work window made afresh", Kind::WorkWindow, true},
      {"work window shown again", Kind::WorkWindow, false},
      {"dialog made afresh", Kind::Dialog, true},
      {"fixed-size dialog made afresh", Kind::FixedDialog, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(xLocalSettingsFolder()).remove(QStringLiteral("SLPOSITION.INI"));
    QPoint first;
    const QList<QRect> seen = OpenAndClose(c.kind, c.fresh, 10, &first);
    ASSERT_EQ(seen.size(), 10);
    EXPECT_EQ(first, QPoint(kDesignLeft, kDesignTop)) << "the design position";
    for (int i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen.front()) << "opening " << i + 1;
  }
}

TEST_F(WindowPosition, AWindowMovedByTheUserOpensWhereItWasLeft) {
  QWidget* w = Make(Kind::Dialog);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w, WindowManagerTest::kPatience));
  w->move(123, 87);
  QTest::qWait(WindowManagerTest::Running() ? 200 : 0);
  const QPoint left = w->geometry().topLeft();
  w->close();
  delete w;
  const QList<QRect> seen = OpenAndClose(Kind::Dialog, true, 3);
  ASSERT_EQ(seen.size(), 3);
  for (const QRect& r : seen) EXPECT_EQ(r.topLeft(), left);
}
