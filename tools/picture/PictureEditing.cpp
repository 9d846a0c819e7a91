/*
 * Lets an outside program edit a picture through a temporary file and reports each saved change.
 * Start() writes the file, launches the editor and starts the timer, whose ticks call Poll() and
 * emit Edited() when a new picture was read. A session exists as long as dir_ is set.
 */
#include "tools/picture/PictureEditing.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "library/files/OutsidePrograms.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

PictureEditing::PictureEditing(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] {
    QImage image;
    if (Poll(&image)) emit Edited(image);
  });
}

PictureEditing::~PictureEditing() = default;

QString PictureEditing::EditorProgram() {
  return IniFile(xLocalSettingsFile(QStringLiteral("SLIMAGE.INI"))).readString(QStringLiteral("EDIT"), QStringLiteral("EDITOR"));
}

bool PictureEditing::Start(const QImage& image, const QString& name, QString* error) {
  Stop();
  // The folder stays in a local until the editor has started, so any failure removes it again and
  // leaves no session behind.
  auto dir = std::make_unique<QTemporaryDir>();
  const QString file = dir->isValid() ? dir->filePath(name + QStringLiteral(".BMP")) : QString();
  if (file.isEmpty() || !image.convertToFormat(QImage::Format_RGB888).save(file, "BMP")) {
    *error = QStringLiteral("그림을 편집할 임시 파일을 만들 수 없습니다.");
    return false;
  }
  const QString editor = EditorProgram();
  const bool started = editor.isEmpty() ? xLauncher()->openUrl(QUrl::fromLocalFile(file))
                                        : xLauncher()->startProgram(editor, {file}, QFileInfo(file).absolutePath());
  if (!started) {
    *error = editor.isEmpty() ? QStringLiteral("그림을 열 편집 프로그램이 없습니다.")
                              : QStringLiteral("그림 편집 프로그램(%1)을 시작할 수 없습니다.").arg(editor);
    return false;
  }
  dir_ = std::move(dir);
  file_ = file;
  const QFileInfo info(file);
  stamp_ = info.lastModified();
  size_ = info.size();
  timer_->start();
  return true;
}

void PictureEditing::Stop() {
  timer_->stop();
  // Deleting the QTemporaryDir removes the folder with the picture in it.
  dir_.reset();
  file_.clear();
  size_ = -1;
}

bool PictureEditing::Poll(QImage* image) {
  if (!dir_) return false;
  const QFileInfo info(file_);
  // Either difference counts, so a save within the time stamp's resolution is still noticed if the
  // size changed.
  if (!info.exists() || (info.lastModified() == stamp_ && info.size() == size_)) return false;
  const QImage edited(file_, "BMP");
  if (edited.isNull()) {
    // Still being written (or not a bitmap): looked at again next time.
    const QImage other(file_);
    if (other.isNull()) return false;
    *image = other;
  } else {
    *image = edited;
  }
  // Updated only after a successful read, so a half-written file still counts as changed at the
  // next look.
  stamp_ = info.lastModified();
  size_ = info.size();
  return true;
}
