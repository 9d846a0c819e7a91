// " 그림참조": the picture of a customer or company, created once at
// program start (FormSLImage) and shown modeless, always on top. The caller
// sets the key ("P" or "C" and the trimmed number), the owner's name and
// address lines, shows the window and calls LoadPicture.
//
// The picture is the file "M" + key + ".OLE" of the data folder's IMAGE
// folder (tools/picture/PictureFile.h). An owner without a file gets the
// blank white picture, never the picture of the owner shown before; a file
// holding another kind of object, or a damaged one, is said so, shows
// "그림없음" and is never rewritten. The file a save writes is the one
// LoadPicture chose, whatever the key says meanwhile.
//
// "편집[F8]" opens the picture in the image editor (PictureEditing.h) and
// takes every save made there; "출력[F9]" prints the window's image;
// "저장[F12]" writes the picture (the file's own bytes when it was not
// edited; the blank picture for an owner without one) and the display
// mode, keeps the position under "SLImage" and hides the window;
// "취소[Esc]" hides it and keeps nothing. "화면크기에 맞춤" stretches the
// picture (display mode "S" of SLIMAGE.INI [STAT]; a key without entry
// stretches) or shows it at its own size, clipped ("C").
//
// User-interface thread only.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "tools/picture/PictureFile.h"

class PictureEditing;
class PictureView;
class QCheckBox;
class QLabel;
class QPushButton;

class TFormSLImage : public QWidget {
  Q_OBJECT
 public:
  explicit TFormSLImage(QWidget* parent = nullptr);
  ~TFormSLImage() override;

  QString ImageKey;  // "P" or "C" and the trimmed number
  QString OwnerName;
  QString OwnerAddress1;
  QString OwnerAddress2;

  // Shows the owner and loads the picture of the key. True when a picture
  // (the owner's or the blank one) is shown.
  bool LoadPicture();

  // The buttons' actions.
  bool Save();
  void Cancel();
  bool EditPicture();
  bool PrintPicture();

  // The file the picture was loaded from and a save writes.
  QString PictureFile() const { return held_.file(); }
  PictureView* View() const { return view_; }
  PictureEditing* Editing() const { return editing_; }
  bool Edited() const { return held_.edited(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TakeEdit(const QImage& image);

  QLabel* name_;
  QLabel* address_;
  PictureView* view_;
  QCheckBox* stretch_;
  QPushButton* edit_;
  QPushButton* print_;
  QPushButton* save_;
  QPushButton* cancel_;
  PictureEditing* editing_;
  picture::Held held_;
  QString key_;
  bool loading_ = false;
};

extern TFormSLImage* FormSLImage;
