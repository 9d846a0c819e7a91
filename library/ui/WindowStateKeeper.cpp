#include "library/ui/WindowStateKeeper.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include "library/ui/GridLayout.h"
#include "library/ui/WindowState.h"

WindowStateKeeper::WindowStateKeeper(QWidget* window, const QString& formKey, int defaultTop, int defaultLeft)
    : QObject(window), window_(window), formKey_(formKey), defaultTop_(defaultTop), defaultLeft_(defaultLeft) {
  setObjectName(QStringLiteral("WindowStateKeeper"));
  window->installEventFilter(this);
}

WindowStateKeeper* WindowStateKeeper::Install(QWidget* window, const QString& formKey, int defaultTop,
                                              int defaultLeft) {
  if (!window) return nullptr;
  if (WindowStateKeeper* existing = Of(window)) return existing;
  return new WindowStateKeeper(window, formKey, defaultTop, defaultLeft);
}

WindowStateKeeper* WindowStateKeeper::Of(QWidget* window) {
  return window ? window->findChild<WindowStateKeeper*>(QStringLiteral("WindowStateKeeper"),
                                                       Qt::FindDirectChildrenOnly)
                : nullptr;
}

void WindowStateKeeper::addGrid(QTableView* grid, const QString& gridKey) {
  if (grid) grids_.append({QPointer<QTableView>(grid), gridKey});
}

void WindowStateKeeper::restore() {
  if (useColor_) {
    color_ = xReadColor();
    xApplyFormColor(window_, color_);
    for (const auto& g : grids_)
      if (g.first) xApplyFormColor(g.first->horizontalHeader(), color_);
  }
  for (const auto& g : grids_)
    if (g.first) xReadGrid(g.second, g.first);
  if (!formKey_.isEmpty()) xReadPosition(window_, formKey_, defaultTop_, defaultLeft_, sizeable_);
}

void WindowStateKeeper::save() {
  if (!formKey_.isEmpty()) {
    const QPoint corner = xKeptCorner(window_);
    xWritePosition(window_, formKey_, corner.y(), corner.x());
  }
  for (const auto& g : grids_)
    if (g.first) xWriteGrid(g.second, g.first);
}

bool WindowStateKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Show:
        if (!event->spontaneous() && !shown_) {
          shown_ = true;
          restore();
        }
        break;
      case QEvent::Hide:  // close(), accept() and reject() all hide the window
        if (!event->spontaneous() && shown_) {
          shown_ = false;
          save();
        }
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}
