// The address lookup object: the caller creates it, calls one seek and
// frees it. After a successful seek Kind (1 road-name address, 0 parcel
// address), ZipCode ("123-456"), Address1, Address2 and DDD (the area
// telephone code) hold the chosen address.
//
// Not available in this version: both seeks say so and return false; the
// caller's fields stay as they were.
//
// User-interface thread only.
#pragma once

#include <QString>

class TxZipCode {
 public:
  int Kind = 0;
  QString ZipCode;
  QString Address1;
  QString Address2;
  QString DDD;

  // Looks up an address from its two lines (roadName: look for a road-name
  // address). True when an address was chosen.
  bool SeekByAddress(const QString& address1, const QString& address2, bool roadName);
  // Looks up a post code ("123-456"), with the address lines for the dialog.
  bool SeekByZip(const QString& zipCode, const QString& address1, bool roadName, const QString& address2);

  static QString NotAvailableText();
};
