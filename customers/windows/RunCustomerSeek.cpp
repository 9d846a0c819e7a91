/*
 * Runs the customer search dialog modally and copies its result into the caller's variables.
 */
#include "customers/windows/RunCustomerSeek.h"

#include <QApplication>

#include "customers/windows/TFormANGuestSeek.h"

bool RunCustomerSeek(int hitCount, const QString& filter, quint32& recNo, QString& number, QString& name,
                     QString& phone1, QString& phone2, QString& mobile, QString& zip, QString& address1,
                     QString& address2) {
  TFormANGuestSeek seek(QApplication::activeWindow());
  seek.UseFilter = hitCount;
  seek.OuterFilter = filter;
  // Cleared before the dialog opens, so a cancelled search cannot return an old number and the
  // final test on recNo alone decides the result.
  recNo = 0;
  if (seek.exec() == ModalResult::Ok && seek.ResultRecNo != 0) {
    recNo = seek.ResultRecNo;
    number = seek.ResultNo;
    name = seek.ResultName;
    phone1 = seek.ResultPhone1;
    phone2 = seek.ResultPhone2;
    mobile = seek.ResultMobile;
    zip = seek.ResultZip;
    address1 = seek.ResultAddress1;
    address2 = seek.ResultAddress2;
  }
  return recNo != 0;
}
