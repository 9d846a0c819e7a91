// The restore dialog " 자료복구": choose a backup archive, see its entries,
// restore it into the data folder.
//
// Created per use by the main menu and shown modally. The result tells the
// caller what to do next: 1 when files of the data folder were replaced
// (the caller then deletes the index files so that every table builds fresh
// indexes), 2 when nothing was written (closed, refused on a client PC or
// while tables are in use, archive rejected). UI thread only.
#pragma once

#include <QDialog>

#include <functional>

#include "shell/backup/RestoreEngine.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class TFormSLBackHard : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSLBackHard(QWidget* parent = nullptr);
  ~TFormSLBackHard() override;

  // The open dialog: (initial folder) -> the chosen archive or empty. A file
  // dialog unless replaced (tests).
  std::function<QString(const QString& folder)> AskOpenPath;

  // Opens `archivePath` and lists its entries; false (after a message) when
  // it cannot be read.
  bool OpenArchive(const QString& archivePath);

 public slots:
  // "백업파일 열기[F5]".
  void ChooseArchive();
  // "복구하기[F12]": restores and closes the dialog.
  void Restore();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void BuildUi();

  QListWidget* list_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* restore_ = nullptr;
  QPushButton* close_ = nullptr;
  QString startFolder_;
  backup::ArchiveRestorer restorer_;
  bool shownOnce_ = false;
};
