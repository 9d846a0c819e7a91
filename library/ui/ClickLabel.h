// A caption that acts on a click, such as "*고객분류" opening the pick list
// of its field. Shown with a pointing-hand cursor. User-interface thread only.
#pragma once

#include <QLabel>

class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};
