// The backup dialog " 자료보관(백업)": the history of earlier backups, the
// two choices (into the last folder without asking, to the web server) and
// the button that runs one backup through TFormSLBackDone.
//
// Created per use by the main menu, shown modally (result 1 after a backup
// run, 2 when closed with "작업완료[Esc]") and freed. UI thread only.
#pragma once

#include <QDialog>
#include <QList>

#include <functional>

#include "shell/backup/BackupHistory.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class TFormSLBackDisk : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSLBackDisk(QWidget* parent = nullptr);
  ~TFormSLBackDisk() override;

  // The save dialog of the backup: (initial folder, proposed name) -> the
  // chosen path or empty. A file dialog unless replaced (tests).
  std::function<QString(const QString& folder, const QString& fileName)> AskSavePath;
  // Time-outs of the web requests, in seconds (tests shorten them).
  int ConnectTimeoutSeconds = 15;
  int ResponseTimeoutSeconds = 50;

  // Re-reads the history into the grid.
  void LoadHistory();
  // Pop-up entry 1: deletes the history entry of the current row after a
  // question; the archive itself is not touched.
  void DeleteCurrentEntry();

 public slots:
  // "작업진행[F12]": one backup; the dialog then closes with result 1.
  void RunBackup();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void BuildUi();
  void ShowGridMenu(const QPoint& pos);
  void ChooseGridFont();
  QString AskSavePathWithDialog(const QString& folder, const QString& fileName);

  QTableWidget* grid_ = nullptr;
  QCheckBox* skip_ = nullptr;
  QCheckBox* web_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* close_ = nullptr;
  QString dataFolder_;
  QList<backup::HistoryEntry> entries_;
  bool shownOnce_ = false;
};
