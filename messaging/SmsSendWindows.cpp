#include "messaging/SmsSendWindows.h"
#include "messaging/sms/MSoftProvider.h"
#include "messaging/sms/MunjaneProvider.h"
#include "messaging/sms/NamooProvider.h"
#include "messaging/sms/SuremProvider.h"

TFormSLSmsSuremCall* FormSLSmsSuremCall = nullptr;
TFormSLSmsNamooCall* FormSLSmsNamooCall = nullptr;
TFormSLSmsMSoftCall* FormSLSmsMSoftCall = nullptr;
TFormSLSmsMunjane* FormSLSmsMunjane = nullptr;

SmsWindowDesign xSmsWindowDesign(SmsService service) {
  using Kept = SmsWindowDesign::Kept;
  // service, object name, caption, address in caption, packed counter, red
  // from, radios, title, picture, picture chooses kind, pack, kept,
  // sentinel, switch section, narrow, wide, sender min, recipient digits,
  // asks, dupe check box, progress, balance check, run pending, SMSMSG
  // packed, right-hand texts.
  switch (service) {
    case SmsService::SureM: {
      SmsWindowDesign d{service, QStringLiteral("FormSLSmsSuremCall"), QStringLiteral(" 문자메시지-슈어엠 "), true, false, 89,
                        true, 90, true, false, true, Kept::IniLines, QStringLiteral("ZQX"), QStringLiteral("SureM"), 0, 968,
                        1, true, true, false, true, true, true, false, false};
      d.registerButton = true;
      d.secondCaption = QStringLiteral(" 문자메시지-슈어엠2 ");
      return d;
    }
    case SmsService::Namoo: {
      SmsWindowDesign d{service, QStringLiteral("FormSLSmsNamooCall"), QStringLiteral(" 문자메시지-나무넷 "), true, true, 81,
                        false, 0, false, false, true, Kept::NamooStrings, QString(), QStringLiteral("Namoo"), 563, 766, 1,
                        true, false, true, true, false, false, true, true};
      d.registerButton = true;
      d.packedMessage = true;
      d.payNeedsUserCash = true;
      return d;
    }
    case SmsService::MSoft: {
      SmsWindowDesign d{service, QStringLiteral("FormSLSmsMSoftCall"), QStringLiteral(" 문자메시지-엠소프트"), false, false,
                        91, true, 36, true, true, false, Kept::IniLines, QStringLiteral("ZQW"), QStringLiteral("MSoft"),
                        558, 759, 1, false, true, false, true, false, true, true, false};
      d.kindQuestions = true;
      return d;
    }
    case SmsService::Munjane: {
      SmsWindowDesign d{service, QStringLiteral("FormSLSmsMunjane"), QStringLiteral(" 문자메시지 ( 문자네2012 )"), false, false, 91,
              true, 36, true, true, false, Kept::TextFile, QString(), QString(), 0, 968, 4, false, true, false, false,
              false, true, true, false};
      d.kindQuestions = true;
      d.titleFromLines = true;
      d.loginEverySend = true;
      return d;
    }
  }
  return {};
}

TFormSLSmsSuremCall::TFormSLSmsSuremCall(QWidget* parent) : SmsSendWindow(xSmsWindowDesign(SmsService::SureM), parent) {
  xRegisterSuremProvider();
}
TFormSLSmsNamooCall::TFormSLSmsNamooCall(QWidget* parent) : SmsSendWindow(xSmsWindowDesign(SmsService::Namoo), parent) {
  xRegisterNamooProvider();
}
TFormSLSmsMSoftCall::TFormSLSmsMSoftCall(QWidget* parent) : SmsSendWindow(xSmsWindowDesign(SmsService::MSoft), parent) {
  xRegisterMSoftProvider();
}
TFormSLSmsMunjane::TFormSLSmsMunjane(QWidget* parent) : SmsSendWindow(xSmsWindowDesign(SmsService::Munjane), parent) {
  xRegisterMunjaneProvider();
}
