#include "shell/dialogs/SheetProgressWindow.h"

#include <climits>

#include "library/sheet/SheetProgress.h"
#include "shell/dialogs/ProgressWindows.h"

namespace {

// The windows count in int; longer runs are shown in steps of `scale`.
qint64 ScaleFor(qint64 max) { return max > INT_MAX ? max / INT_MAX + 1 : 1; }

class TermProgress : public SheetProgress {
 public:
  void setTitle(const QString& title) override { window_.SetTitle(title); }
  void setMax(qint64 max) override {
    scale_ = ScaleFor(max);
    window_.SetMax(int(max / scale_));
  }
  void setProgress(qint64 position) override { window_.SetProgress(int(position / scale_)); }
  bool cancelled() const override { return window_.Cancelled; }

 private:
  TFormProgressTerm window_;
  qint64 scale_ = 1;
};

class PlainProgress : public SheetProgress {
 public:
  void setTitle(const QString& title) override { window_.SetTitle(title); }
  void setMax(qint64 max) override {
    scale_ = ScaleFor(max);
    window_.SetMax(int(max / scale_));
  }
  void setProgress(qint64 position) override { window_.SetProgress(int(position / scale_)); }
  bool cancelled() const override { return false; }

 private:
  TFormProgress window_;
  qint64 scale_ = 1;
};

}  // namespace

std::unique_ptr<SheetProgress> CreateShellSheetProgress(bool cancellable) {
  if (cancellable) return std::make_unique<TermProgress>();
  return std::make_unique<PlainProgress>();
}

void RegisterSheetProgressWindow() { SetSheetProgressFactory(&CreateShellSheetProgress); }
