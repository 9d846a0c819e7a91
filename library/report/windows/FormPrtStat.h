// TFormPrtStat: the print-status window (" 인쇄중") shown while a report
// driver walks its records: the job title, the page being produced, and a
// cancel button ("인쇄취소[F12]", key F12). The drivers test Cancelled
// before every record.
//
// Controls (object names): GroupBoxTitle, EditStatus, ButtonCancel.
// User-interface thread only.
#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TFormPrtStat : public QWidget {
  Q_OBJECT

 public:
  explicit TFormPrtStat(QWidget* parent = nullptr);

  // Set by the cancel button; cleared by the driver when it starts.
  bool Cancelled = false;

  // The print job's title, shown as the heading of the window.
  void SetJobTitle(const QString& title);
  // Lets pending window messages run, then shows `text` in the status line.
  void SetStatus(const QString& text);
  QString Status() const;

  // Centres the window on the screen and shows it.
  void ShowCentred();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Cancel();

  QGroupBox* title_ = nullptr;
  QLineEdit* status_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
