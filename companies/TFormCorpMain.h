// The company window " 업체 자료관리", created at program start and shown
// modeless; other windows show a company through GoToCompany and start a
// new company from a received call through NewCompanyFromCall.
//
// Not available in this version: showing it and both entry points say so.
#pragma once

#include <QString>

#include "library/ui/StandInForm.h"

class TFormCorpMain : public TStandInForm {
 public:
  explicit TFormCorpMain(QWidget* parent = nullptr);

  // Positions the window on the company with that number (as SLM05 holds
  // it), remembering the caller (focus goes back to it on close) and the
  // call serial, and highlights the telephone. Not available in this
  // version: says so and returns false.
  bool GoToCompany(QWidget* caller, const QString& phone, const QString& companyNo, const QString& callSerial);

  // Starts a new company with the caller's telephone filled in. Not
  // available in this version: says so and returns false.
  bool NewCompanyFromCall(const QString& phone, const QString& callSerial);
};

extern TFormCorpMain* FormCorpMain;
