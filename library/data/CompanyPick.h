// The company a window picked through the company quick search: the fields
// every caller may take of it. Windows outside the company subsystem (the
// serial-number register) receive it through a routine the main window
// hands over, so the type lives here.
//
// "Full width": blank-padded to the field's width as stored; the others
// trimmed.
#pragma once

#include <QString>

struct CompanyPick {
  quint32 recordNo = 0;
  QString companyNo;       // SLM05, full width
  QString companyName;     // SLM01, trimmed
  QString representative;  // SLC08, trimmed
  QString contact;         // SLC18, trimmed
  QString mobile1;         // SLM13, full width
  QString mobile2;         // SLM12, trimmed
  QString email;           // SLM18, full width
  // The mailing address: the head office when SLM39 is "2", else the
  // business site.
  QString dmZip;       // full width
  QString dmAddress1;  // trimmed
  QString dmAddress2;  // trimmed
  QString dmPhone;     // full width
  QString phone;       // the same as dmPhone
  QString dmFax;       // full width
};
