// The two progress windows of long loops over tables (" 진행상태"):
// TFormProgressTerm with the button "작업중단[F12]" and TFormProgress without.
//
// Both are shown as soon as they are created (always on top, at 100, 100,
// in the background colour of xReadColor) and are freed by their caller.
// The steps are taken at once, but the window shows them and processes
// pending window events at most every 200 ms (and at the last step), so it
// stays drawn and its button answers while the loop runs on the
// user-interface thread without costing the loop its time.
//
// Caller protocol (cancellable):
//   TFormProgressTerm progress;
//   progress.SetTitle("고객자료 변환");
//   progress.SetMax(count);
//   for (...) { progress.StepIt(); if (progress.Cancelled) break; ... }
//
// User-interface thread only.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// What the two windows share: the title box, the bar and the count label.
class ProgressWindowBase : public QWidget {
  Q_OBJECT
 public:
  // title := " " + trimmed text + " "
  void SetTitle(const QString& text);
  QString title() const;
  int maximum() const;
  int position() const;
  QString countText() const;

 protected:
  ProgressWindowBase(const QString& objectName, QWidget* parent);
  void showEvent(QShowEvent* event) override;
  // Takes the bar's value and the count text; the widgets show them and
  // pending events run when 200 ms passed since the last time, when the
  // value reached the maximum or when `force`.
  void Show(int value, const QString& text, bool force = false);
  // The same with the count text "count / maximum", made only when the
  // widgets show it or countText() asks for it (a loop calls this for every
  // step, the widgets take a few a second).
  void ShowCount(int value, int count);

  int value_ = 0;
  mutable QString text_;
  mutable int pendingCount_ = -1;  // text_ is still to be made of this count
  int pendingMax_ = 0;     // and this maximum
  QElapsedTimer shown_;
  QGroupBox* groupBox_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* count_ = nullptr;
};

class TFormProgressTerm : public ProgressWindowBase {
  Q_OBJECT
 public:
  explicit TFormProgressTerm(QWidget* parent = nullptr);

  // Steps done; 0 at creation.
  int Count = 0;
  // Set by "작업중단[F12]" (or by closing the window); the loop stops at its next step.
  bool Cancelled = false;

  // Bar maximum := n, minimum := 0.
  void SetMax(int n);
  // Count := n (before a loop of StepIt).
  void SetCount(int n);
  // Count + 1; label "Count / maximum"; bar at Count; pending events processed.
  void StepIt();
  // Bar at n; label "n / maximum"; pending events processed. Count stays.
  void SetProgress(int n);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void cancel();
  QPushButton* stop_ = nullptr;
};

class TFormProgress : public ProgressWindowBase {
  Q_OBJECT
 public:
  explicit TFormProgress(QWidget* parent = nullptr);

  // Bar maximum := n, minimum := 0; a maximum of 100 or less clears the count label.
  void SetMax(int n);
  // Pending events processed first, then the bar at n; the label shows n
  // only when the maximum is above 100.
  void SetProgress(int n);
};
