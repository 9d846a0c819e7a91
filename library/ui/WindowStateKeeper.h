// One call hooks a window up to its saved state:
//
//   WindowStateKeeper::Install(this, "SLScope92", 330, 360);
//
// When the window is shown: background colour (xReadColor), the layout and
// font of its registered grids (xReadGrid), then position and size
// (xReadPosition with the design defaults). When it closes or is hidden by
// program (a dialog's accept or reject): position and size (xWritePosition)
// and the grids' layout (xWriteGrid). The keeper belongs to the window.
//
// An empty form key keeps no position (dialogs shown centred); the colour
// and grids still apply.
//
// User-interface thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QTableView;
class QWidget;

class WindowStateKeeper : public QObject {
  Q_OBJECT
 public:
  static WindowStateKeeper* Install(QWidget* window, const QString& formKey, int defaultTop, int defaultLeft);
  // The keeper installed on `window`, or null.
  static WindowStateKeeper* Of(QWidget* window);

  // A grid whose layout is kept in "<gridKey>.INI".
  void addGrid(QTableView* grid, const QString& gridKey);
  // Whether the window takes the background colour (default true).
  void setUseColor(bool on) { useColor_ = on; }
  // -1 (default): the window's size is restored when its minimum and maximum
  // size differ; 0 never; 1 always.
  void setSizeable(int sizeable) { sizeable_ = sizeable; }

  // The colour integer applied at the last showing (-1 before).
  int color() const { return color_; }

  // What showing and closing do, for windows that need it at another time.
  void restore();
  void save();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WindowStateKeeper(QWidget* window, const QString& formKey, int defaultTop, int defaultLeft);

  QWidget* window_;
  QString formKey_;
  int defaultTop_;
  int defaultLeft_;
  bool useColor_ = true;
  int sizeable_ = -1;
  int color_ = -1;
  bool shown_ = false;
  QList<QPair<QPointer<QTableView>, QString>> grids_;
};
