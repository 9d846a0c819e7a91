#include "apps/orvane/mainwindow/WorkWindows.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<QWidget>>& kept() {
  static QList<QPointer<QWidget>> windows;
  return windows;
}

}  // namespace

QWidget* KeepWorkWindow(QWidget* window) {
  kept().append(window);
  return window;
}

void CreateWorkWindows() {
  // Each work window is created here, once, in this order, as it becomes
  // available: FormANGuest, FormANGuestRep, FormANGuestMisu,
  // FormANGuestWooSu, FormANGuestHuMan, FormCoinMain, FormYearData,
  // FormYearMain, FormCorpMain, FormCorpRep, FormSLFront, FormSGMain,
  // FormDMMake, FormSLMailSend, FormSLImage, FormANSalesData,
  // FormSLSmsNamooCall, FormSLSmsSuremCall, FormSLQuickPrt, FormSLTaxMain,
  // FormSLSmsMSoftCall, FormSLTaxPri, FormSLSmsMunjane, FormSLMemoScan,
  // FormSLECash, FormSLECashPri, FormZipMain, FormSLTaxBaro.
  // Pattern: FormANGuest = static_cast<TFormANGuest*>(KeepWorkWindow(new TFormANGuest()));
}

void DestroyWorkWindows() {
  QList<QPointer<QWidget>>& windows = kept();
  while (!windows.isEmpty()) delete windows.takeLast().data();
}
