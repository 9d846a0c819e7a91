// Editing a picture in an image editor outside the program: the bitmap is
// written to a temporary BMP file, the editor opens it, and every save made
// there is taken back (the file is looked at once a second).
//
// The editor is a per-PC setting: key EDITOR of section EDIT in the
// program folder's LOG/SLIMAGE.INI, a program started with the file as its
// argument; without it the desktop's opener for BMP files opens the file.
// Both go through xLauncher(), so tests catch the start with a
// LauncherCapture.
//
// One session per window; a new Start ends the one before. The temporary
// file goes with the session. User-interface thread only.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class QTemporaryDir;
class QTimer;

class PictureEditing : public QObject {
  Q_OBJECT
 public:
  explicit PictureEditing(QObject* parent = nullptr);
  ~PictureEditing() override;

  // The editor of this PC (empty: the desktop's opener).
  static QString EditorProgram();

  // Writes `image` to the temporary file "<name>.BMP" and opens it in the
  // editor. False, with *error set to one Korean sentence, when the file
  // cannot be written or the editor cannot be started.
  bool Start(const QImage& image, const QString& name, QString* error);
  // Ends the session (edits saved later are no longer taken).
  void Stop();
  bool active() const { return dir_ != nullptr; }
  QString fileName() const { return file_; }

  // Looks at the file now: true, with *image set, when it was saved since
  // the last look and holds a bitmap. The timer calls it and emits Edited.
  bool Poll(QImage* image);

 signals:
  // The editor saved the picture.
  void Edited(const QImage& image);

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString file_;
  QDateTime stamp_;
  qint64 size_ = -1;
  QTimer* timer_;
};
