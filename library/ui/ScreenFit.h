// Keeps every window inside the screen area it opens on (the screen less
// the desktop's panels), whatever its designed size and saved position: a
// shop's 1280 x 1024 or 1366 x 768 screen shows every control of every
// window.
//
// A window larger than the area is made as large as the area: a window with
// a layout that can shrink that far shrinks; any other keeps its designed
// size inside a scroll area that fills the window ("ScreenFitScroll", its
// contents "ScreenFitContents"), so nothing is cut off. Then the window is
// moved so that its frame lies inside the area.
//
// The application kit applies it to every top-level window once it is on
// the screen (library/ui/ApplicationKit.h); the position kept at closing is
// then the fitted one.
//
// User-interface thread only.
#pragma once

#include <QMargins>
#include <QRect>

class QScrollArea;
class QWidget;

// The available area of the screen `window` lies on (the primary screen when
// none): its geometry less the desktop's panels.
QRect xAvailableScreenArea(const QWidget* window);

// The window manager's frame around `window`: as known, else an estimate
// of a title bar and borders while a window manager has not told it yet.
QMargins xWindowFrame(const QWidget* window);

// Fits `window` into `area` (frame included) as described above. True when
// its size or position changed.
bool xFitWindowIntoArea(QWidget* window, const QRect& area);

// xFitWindowIntoArea with the window's own screen area.
bool xFitWindowToScreen(QWidget* window);

// The scroll area the window's contents were put in, null when they were not.
QScrollArea* xScreenFitScroll(const QWidget* window);
