// The system's two modal boxes: TFormSLMessage (a notice with one OK button)
// and TFormSLMessageYN (a question with Yes and No). Both are light-yellow
// tool windows, always on top, centred on the screen, sized from their text
// by xMessageLayout. Callers normally use xMessage / xMessageYN
// (library/ui/Message.h); the classes are public so that tests can inspect
// a form without running its modal loop.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Caption " 확인". Esc presses the OK button, which closes the form with
// result 1.
class TFormSLMessage : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLMessage(QWidget* parent = nullptr);

  // The text shown; lines break at carriage returns. Shown as given (plain
  // text, never interpreted as markup). Resizes the form.
  void setMessageText(const QString& text);
  QString messageText() const { return text_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString text_;
  QWidget* symbolPanel_;
  QWidget* bottomPanel_;
  QLabel* label_;
  QPushButton* ok_;
};

// Caption " 확인". Yes closes with result 1, No with result 2; the keys Y and
// N press them. Closing the window any other way gives result 0.
class TFormSLMessageYN : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kYes = 1;
  static constexpr int kNo = 2;

  explicit TFormSLMessageYN(QWidget* parent = nullptr);

  void setMessageText(const QString& text);
  QString messageText() const { return text_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString text_;
  QWidget* symbolPanel_;
  QWidget* bottomPanel_;
  QLabel* label_;
  QPushButton* yes_;
  QPushButton* no_;
};
