// The picture area of the picture window and of the large caller display:
// the picture stretched to the area or at its own size, clipped at the
// area's right and bottom edges; without a picture it reads "그림없음".
//
// User-interface thread only.
#pragma once

#include <QImage>
#include <QWidget>

class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // The picture shown; a null image shows "그림없음".
  void setImage(const QImage& image);
  const QImage& image() const { return image_; }
  bool hasImage() const { return !image_.isNull(); }

  void setStretch(bool stretch);
  bool stretch() const { return stretch_; }

  // Where the picture is drawn in the area (empty without a picture).
  QRect pictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  bool stretch_ = true;
};
