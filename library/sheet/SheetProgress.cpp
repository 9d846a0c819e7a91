/*
 * Hands out progress windows: CreateSheetProgress asks the registered factory first and falls back
 * to a plain Qt dialog when there is none or it returns null. In that dialog setMax fixes the
 * scale that setProgress divides by, so it has to come first.
 */
#include "library/sheet/SheetProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

SheetProgressFactory& Factory() {
  // A local static is made on first use, so registering a factory does not depend on the order of
  // static initialisation.
  static SheetProgressFactory factory;
  return factory;
}

class BuiltInProgress : public SheetProgress {
 public:
  explicit BuiltInProgress(bool cancellable) {
    dialog_.setWindowTitle(QStringLiteral(" 진행상태"));
    dialog_.setObjectName(QStringLiteral("SheetProgress"));
    dialog_.setMinimumDuration(0);
    // Left on, these two would hide and reset the window as soon as the maximum is reached.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setWindowModality(Qt::ApplicationModal);
    if (cancellable) {
      dialog_.setCancelButtonText(QStringLiteral("작업중단[F12]"));
    } else {
      dialog_.setCancelButton(nullptr);
    }
    dialog_.show();
  }
  void setTitle(const QString& title) override {
    dialog_.setLabelText(QStringLiteral(" ") + title.trimmed() + QStringLiteral(" "));
  }
  void setMax(qint64 max) override {
    // The dialog counts in int: a maximum of 2,500,000 gives scale 3 and a range of 833,333.
    scale_ = max > 1000000 ? max / 1000000 + 1 : 1;
    dialog_.setRange(0, int(max / scale_));
  }
  // Shown, with pending events run, at most every 200 ms and at the end.
  void setProgress(qint64 position) override {
    const int value = int(position / scale_);
    // The first call gets through because the timer is not valid until start() has run.
    if (shown_.isValid() && shown_.elapsed() < 200 && value < dialog_.maximum()) return;
    dialog_.setValue(value);
    QApplication::processEvents();
    shown_.start();
  }
  bool cancelled() const override { return dialog_.wasCanceled(); }

 private:
  QProgressDialog dialog_;
  qint64 scale_ = 1;
  QElapsedTimer shown_;
};

}  // namespace

void SetSheetProgressFactory(SheetProgressFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<SheetProgress> CreateSheetProgress(bool cancellable) {
  if (Factory()) {
    if (auto progress = Factory()(cancellable)) return progress;
  }
  return std::make_unique<BuiltInProgress>(cancellable);
}
