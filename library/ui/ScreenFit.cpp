/*
 * Shrinks and moves a top-level window until its frame lies inside a given screen rectangle. The
 * frame's margins come off the rectangle first; a window larger than what is left is resized, and
 * one that cannot shrink that far has its contents moved into a scroll area beforehand. The
 * position is corrected last, because it depends on the final size. The scroll area is found again
 * by its object name, so fitting the same window twice does not wrap it twice.
 */
#include "library/ui/ScreenFit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

const QString kScroll = QStringLiteral("ScreenFitScroll");
const QString kContents = QStringLiteral("ScreenFitContents");

// Puts the window's contents into a scroll area of their designed size.
void WrapInScrollArea(QWidget* window, const QSize& designed) {
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    // takeCentralWidget hands the widget over; setCentralWidget alone would delete the old one.
    QWidget* central = main->takeCentralWidget();
    if (!central) return;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(kScroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With a resizable widget the scroll area shrinks its contents down to their minimum size;
    // this minimum is what makes scroll bars appear instead.
    central->setMinimumSize(central->size().expandedTo(central->minimumSizeHint()));
    scroll->setWidget(central);
    main->setCentralWidget(scroll);
    return;
  }
  // Listed before the scroll area exists, so that it is not moved into itself.
  const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  auto* contents = new QWidget;
  contents->setObjectName(kContents);
  if (QLayout* layout = window->layout()) {
    contents->setLayout(layout);  // takes the layout and the widgets it holds
    contents->setMinimumSize(designed.boundedTo(designed.expandedTo(layout->minimumSize())));
  } else {
    contents->setMinimumSize(designed);
  }
  contents->resize(designed);
  for (QWidget* child : children) {
    // Owned windows stay where they are, and widgets that came along with the layout already have
    // the new parent.
    if (child->isWindow() || child->parentWidget() != window) continue;
    // setParent hides a widget and moves it to the origin, so its visibility and place are read
    // first and restored afterwards.
    const bool shown = !child->isHidden();
    const QRect at = child->geometry();
    child->setParent(contents);
    child->setGeometry(at);
    if (shown) child->show();
  }
  auto* scroll = new QScrollArea(window);
  scroll->setObjectName(kScroll);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(contents);
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  scroll->show();
}

}  // namespace

QRect xAvailableScreenArea(const QWidget* window) {
  const QScreen* screen = nullptr;
  if (window) {
    // A window across two screens belongs to the one under its centre; if that point is on no
    // screen, the native window's screen is taken.
    screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen && window->windowHandle()) screen = window->windowHandle()->screen();
  }
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins xWindowFrame(const QWidget* window) {
  if (!window) return {};
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                       frame.bottom() - client.bottom());
  if (!known.isNull() || QGuiApplication::platformName() != QLatin1String("xcb")) return known;
  // Not told yet: a window manager's usual title bar and borders.
  return QMargins(4, 28, 4, 4);
}

bool xFitWindowIntoArea(QWidget* window, const QRect& area) {
  if (!window || !window->isWindow() || area.isEmpty()) return false;
  const QMargins frame = xWindowFrame(window);
  // The largest client size: a 1366 x 768 area with margins of 4, 28, 4 and 4 leaves 1358 x 736.
  const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
  const QRect before = window->geometry();
  QSize size = window->size();
  if (size.width() > room.width() || size.height() > room.height()) {
    const QSize target = size.boundedTo(room);
    const QSize needs = window->layout() && !xScreenFitScroll(window) ? window->minimumSizeHint() : size;
    // Equal limits pin the size, so such a window is wrapped too, and both its limits come down to
    // the target.
    const bool fixed = window->minimumSize() == window->maximumSize();
    if (!xScreenFitScroll(window) && (!window->layout() || needs.width() > target.width() ||
                                      needs.height() > target.height() || fixed))
      WrapInScrollArea(window, size);
    window->setMinimumSize(window->minimumSize().boundedTo(target));
    if (fixed) window->setMaximumSize(target);
    window->resize(target);
    size = window->size();
  }
  // The frame inside the area: right and bottom first, so that the top-left
  // corner (title bar and close box) wins where both cannot hold.
  QPoint client = window->geometry().topLeft();
  // QRect::right() is left + width - 1, hence the + 1: area 0 to 1365, margin 4 and width 1358
  // give x = 4.
  const int right = area.right() - frame.right() - size.width() + 1;
  const int bottom = area.bottom() - frame.bottom() - size.height() + 1;
  client.setX(std::max(std::min(client.x(), right), area.left() + frame.left()));
  client.setY(std::max(std::min(client.y(), bottom), area.top() + frame.top()));
  if (client != window->geometry().topLeft()) {
    // setGeometry places the client area but move places the frame, so without a native window the
    // margins are taken off.
    if (window->windowHandle())
      window->setGeometry(QRect(client, size));
    else
      window->move(client - QPoint(frame.left(), frame.top()));
  }
  return window->geometry() != before;
}

bool xFitWindowToScreen(QWidget* window) { return xFitWindowIntoArea(window, xAvailableScreenArea(window)); }

QScrollArea* xScreenFitScroll(const QWidget* window) {
  if (!window) return nullptr;
  if (auto* main = qobject_cast<const QMainWindow*>(window)) {
    auto* scroll = qobject_cast<QScrollArea*>(main->centralWidget());
    return scroll && scroll->objectName() == kScroll ? scroll : nullptr;
  }
  return window->findChild<QScrollArea*>(kScroll, Qt::FindDirectChildrenOnly);
}
