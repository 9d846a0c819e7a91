// The four services' send windows, one design (SmsSendWindow) with the
// differences as data: SureM (codes "1" and "2"), Namoonet ("3"), M-Soft
// ("4") and Munjane ("5"). Each is created once at program start into its
// form variable and lives for the whole run.
//
// User-interface thread only.
#pragma once

#include "messaging/sms/SmsSendWindow.h"

class TFormSLSmsSuremCall : public SmsSendWindow {
 public:
  explicit TFormSLSmsSuremCall(QWidget* parent = nullptr);
};

class TFormSLSmsNamooCall : public SmsSendWindow {
 public:
  explicit TFormSLSmsNamooCall(QWidget* parent = nullptr);
};

class TFormSLSmsMSoftCall : public SmsSendWindow {
 public:
  explicit TFormSLSmsMSoftCall(QWidget* parent = nullptr);
};

class TFormSLSmsMunjane : public SmsSendWindow {
 public:
  explicit TFormSLSmsMunjane(QWidget* parent = nullptr);
};

// The design of each service's window.
SmsWindowDesign xSmsWindowDesign(SmsService service);

extern TFormSLSmsSuremCall* FormSLSmsSuremCall;
extern TFormSLSmsNamooCall* FormSLSmsNamooCall;
extern TFormSLSmsMSoftCall* FormSLSmsMSoftCall;
extern TFormSLSmsMunjane* FormSLSmsMunjane;
