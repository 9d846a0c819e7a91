/*
 * Paints one image on a white background. The setters store their value and request a repaint;
 * paintEvent then asks pictureRect where the image goes.
 */
#include "tools/picture/PictureView.h"

#include <QPainter>

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OleContainer"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setMinimumSize(40, 40);
}

void PictureView::setImage(const QImage& image) {
  image_ = image;
  update();
}

void PictureView::setStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

QRect PictureView::pictureRect() const {
  if (image_.isNull()) return {};
  // Stretching fills the whole area, whatever the picture's proportions; otherwise the picture
  // keeps its size from the top left corner.
  return stretch_ ? rect() : QRect(QPoint(0, 0), image_.size());
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.setPen(Qt::gray);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("그림없음"));
    return;
  }
  painter.setClipRect(rect());
  painter.drawImage(pictureRect(), image_);
}
