// The progress window the spreadsheet export and import show during long
// loops, seen through an interface so that the library needs no window of
// the shell.
//
// The shell registers its cancellable progress window at program start
// (SetSheetProgressFactory); without one a plain built-in window is used.
// Logic classes take a SheetProgress* that may be null (no window); tests
// hand in a fake that cancels after some steps. User-interface thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class SheetProgress {
 public:
  virtual ~SheetProgress() = default;
  virtual void setTitle(const QString& title) = 0;
  virtual void setMax(qint64 max) = 0;
  // Shows `position` of the maximum and lets pending window events run.
  virtual void setProgress(qint64 position) = 0;
  // True once the user pressed the window's cancel button.
  virtual bool cancelled() const = 0;
};

// `cancellable` false: a window without a cancel button.
using SheetProgressFactory = std::function<std::unique_ptr<SheetProgress>(bool cancellable)>;

// Registers the program's progress window (an empty function removes it).
void SetSheetProgressFactory(SheetProgressFactory factory);

// A new progress window, shown at once: the registered one, else the
// built-in one.
std::unique_ptr<SheetProgress> CreateSheetProgress(bool cancellable);
