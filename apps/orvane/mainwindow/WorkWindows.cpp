#include "apps/orvane/mainwindow/WorkWindows.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "apps/orvane/mainwindow/FormMainAN.h"
#include "companies/paper/TFormSGMain.h"
#include "companies/register/TFormCorpMain.h"
#include "companies/register/TFormCorpRep.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormANGuestHuMan.h"
#include "customers/windows/TFormANGuestMisu.h"
#include "customers/windows/TFormANGuestRep.h"
#include "customers/windows/TFormANGuestWooSu.h"
#include "customers/windows/TFormANSalesData.h"
#include "etax/cash/TFormSLECash.h"
#include "etax/cash/TFormSLECashPri.h"
#include "etax/tax/TFormSLTaxBaro.h"
#include "etax/tax/TFormSLTaxMain.h"
#include "etax/tax/TFormSLTaxPri.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/TFormDMMake.h"
#include "messaging/TFormSLMailSend.h"
#include "tools/address/TFormZipMain.h"
#include "tools/coin/TFormCoinMain.h"
#include "tools/front/TFormSLFront.h"
#include "tools/memosearch/TFormSLMemoScan.h"
#include "tools/picture/TFormSLImage.h"
#include "tools/schedule/TFormYearData.h"
#include "tools/schedule/TFormYearMain.h"
#include "library/ui/WorkWindow.h"
#include "messaging/sms/SmsSendTarget.h"

namespace {

struct Kept {
  QPointer<QWidget> window;
  std::function<void()> forget;  // clears the window's form variable
};

QList<Kept>& kept() {
  static QList<Kept> windows;
  return windows;
}

// Creates the window held in `variable` and keeps it; the variable is
// cleared again when the window is destroyed at the end.
template <class T>
void Create(T*& variable) {
  if (variable) return;
  variable = new T();
  kept().append(Kept{variable, [&variable] { variable = nullptr; }});
  // The company windows carry the shop's word for a company.
  if (FormMainAN) FormMainAN->TitleWorkWindow(variable);
}

template <class T>
void Offer(T*& variable) {
  xOfferWorkWindow(&variable, [&variable] { Create(variable); });
}

template <class T>
void OfferSms(SmsService service, T*& variable) {
  Offer(variable);
  xOfferSmsSendTarget(service, [&variable] { Create(variable); });
}

}  // namespace

QWidget* KeepWorkWindow(QWidget* window) {
  kept().append(Kept{window, {}});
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
  // The tax-document print windows come with their subsystem (they are
  // reached only through it).
  // Pattern: Create(FormANGuest);
  Create(FormANGuest);
  Create(FormANGuestRep);
  Create(FormANGuestMisu);
  Create(FormANGuestWooSu);
  Create(FormANGuestHuMan);
  Create(FormCoinMain);
  Create(FormYearData);
  Create(FormYearMain);
  Create(FormCorpMain);
  Create(FormCorpRep);
  Create(FormSLFront);
  Create(FormSGMain);
  Create(FormDMMake);
  Create(FormSLMailSend);
  Create(FormSLImage);
  Create(FormANSalesData);
  Create(FormSLSmsNamooCall);
  Create(FormSLSmsSuremCall);
  Create(FormSLTaxMain);
  Create(FormSLSmsMSoftCall);
  Create(FormSLTaxPri);
  Create(FormSLSmsMunjane);
  Create(FormSLMemoScan);
  Create(FormSLECash);
  Create(FormSLECashPri);
  Create(FormZipMain);
  Create(FormSLTaxBaro);
}

void OfferWorkWindows() {
  Offer(FormANGuest);
  Offer(FormANGuestRep);
  Offer(FormANGuestMisu);
  Offer(FormANGuestWooSu);
  Offer(FormANGuestHuMan);
  Offer(FormCoinMain);
  Offer(FormYearData);
  Offer(FormYearMain);
  Offer(FormCorpMain);
  Offer(FormCorpRep);
  Offer(FormSLFront);
  Offer(FormSGMain);
  Offer(FormDMMake);
  Offer(FormSLMailSend);
  Offer(FormSLImage);
  Offer(FormANSalesData);
  OfferSms(SmsService::Namoo, FormSLSmsNamooCall);
  OfferSms(SmsService::SureM, FormSLSmsSuremCall);
  Offer(FormSLTaxMain);
  OfferSms(SmsService::MSoft, FormSLSmsMSoftCall);
  Offer(FormSLTaxPri);
  OfferSms(SmsService::Munjane, FormSLSmsMunjane);
  Offer(FormSLMemoScan);
  Offer(FormSLECash);
  Offer(FormSLECashPri);
  Offer(FormZipMain);
  Offer(FormSLTaxBaro);
}

void DestroyWorkWindows() {
  xForgetWorkWindowOffers();
  for (SmsService service : {SmsService::SureM, SmsService::Namoo, SmsService::MSoft, SmsService::Munjane})
    xOfferSmsSendTarget(service, {});
  QList<Kept>& windows = kept();
  while (!windows.isEmpty()) {
    Kept last = windows.takeLast();
    delete last.window.data();
    if (last.forget) last.forget();
  }
}
