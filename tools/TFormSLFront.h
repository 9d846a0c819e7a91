// The consultation log, created at program start and shown modeless. The
// main menu sets the customer quick search and the record-display callback
// before showing it; the window tests each for being set before use.
//
// Not available in this version: showing it says so.
#pragma once

#include <QString>

#include <functional>

#include "library/ui/ShowRecordCallback.h"
#include "library/ui/StandInForm.h"

// The customer quick search as the consultation log calls it: the hit
// count of the caller's filter (0: none) and the filter expression; on a
// choice it fills the record number and the customer's number, name,
// telephone 1 and 2, mobile, post code and two address lines, and returns
// true; on cancel the record number is 0, the texts are left as they were
// and the result is false.
using CustomerSeekRoutine =
    std::function<bool(int hitCount, const QString& filter, quint32& recNo, QString& number, QString& name,
                       QString& phone1, QString& phone2, QString& mobile, QString& zip, QString& address1,
                       QString& address2)>;

class TFormSLFront : public TStandInForm {
 public:
  explicit TFormSLFront(QWidget* parent = nullptr);

  CustomerSeekRoutine OnSeekCustomer;
  ShowRecordCallback OnShowRecord;
};

extern TFormSLFront* FormSLFront;
