#include "library/sheet/SheetProgress.h"

#include <QApplication>
#include <QProgressDialog>

namespace {

SheetProgressFactory& Factory() {
  static SheetProgressFactory factory;
  return factory;
}

class BuiltInProgress : public SheetProgress {
 public:
  explicit BuiltInProgress(bool cancellable) {
    dialog_.setWindowTitle(QStringLiteral(" 진행상태"));
    dialog_.setObjectName(QStringLiteral("SheetProgress"));
    dialog_.setMinimumDuration(0);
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
    scale_ = max > 1000000 ? max / 1000000 + 1 : 1;
    dialog_.setRange(0, int(max / scale_));
  }
  void setProgress(qint64 position) override {
    dialog_.setValue(int(position / scale_));
    QApplication::processEvents();
  }
  bool cancelled() const override { return dialog_.wasCanceled(); }

 private:
  QProgressDialog dialog_;
  qint64 scale_ = 1;
};

}  // namespace

void SetSheetProgressFactory(SheetProgressFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<SheetProgress> CreateSheetProgress(bool cancellable) {
  if (Factory()) {
    if (auto progress = Factory()(cancellable)) return progress;
  }
  return std::make_unique<BuiltInProgress>(cancellable);
}
