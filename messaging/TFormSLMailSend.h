// The e-mail window, created at program start and shown modeless. The
// caller sets the source table, the mode and the name and address fields
// before showing it.
//
// Not available in this version: showing it says so and sends nothing.
#pragma once

#include <QString>

#include "library/ui/StandInForm.h"

class Dataset;

class TFormSLMailSend : public TStandInForm {
 public:
  explicit TFormSLMailSend(QWidget* parent = nullptr);

  Dataset* SourceTable = nullptr;  // not owned
  // "A": the records of the table's current query, or all; "P": one person;
  // "N": an empty mail.
  QString Mode;
  QString Name;     // mode "A": the name field; mode "P": the person's name
  QString Address;  // mode "A": the e-mail field; mode "P": the address
};

extern TFormSLMailSend* FormSLMailSend;
