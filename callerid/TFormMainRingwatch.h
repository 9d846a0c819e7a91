// Ringwatch's host window: a small always-on-top window at the top right
// of the screen under the caption "발신자표시(CID)".
//
// This version does not detect calls yet: the window says so in Korean and
// offers to close, which ends the program. Raise() brings it forward (a
// second start of Ringwatch asks for that, see RingwatchInstance).
//
// User-interface thread only.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class TFormMainRingwatch : public QWidget {
  Q_OBJECT
 public:
  explicit TFormMainRingwatch(QWidget* parent = nullptr);
  ~TFormMainRingwatch() override;

  // The sentence the window shows.
  static QString NotAvailableText();

  // Shows the window (restored when minimised) in front of the others.
  void BringForward();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* notice_ = nullptr;
  QPushButton* close_ = nullptr;
  bool placed_ = false;
};

// The host window of the running Ringwatch (null before it is created).
extern TFormMainRingwatch* FormMainRingwatch;
