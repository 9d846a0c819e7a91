// The address lookup object: the caller creates it, calls one seek and
// frees it. After a successful seek Kind (1 road-name address, 0 parcel
// address), ZipCode ("123-456"), Address1, Address2 and DDD (the area
// telephone code, three characters: "02 " for Seoul) hold the chosen
// address; after a failed one they are as they were.
//
//   SeekByAddress  the address dialog (TFormZipSeek) searching the first
//                  line; Address2 is the dialog's second line.
//   SeekByZip      a whole post code ("123-456", 7 characters) is looked up
//                  without a dialog; an empty one ("   -   ") opens the
//                  empty dialog, any other text the dialog searching it.
//                  Address2 is always the caller's detail text.
//   PickRecord     the empty dialog; the record number of the chosen row
//                  (0 when cancelled), for the address-table editors.
// With the road-name flag the road-name data must be installed (the
// program folder's ZIPCODE/ZIPCODE.DBF with records; a fresh installation
// has it empty); otherwise the seeks say so and return false. Without it
// the parcel table must hold records, or the seeks say how to put the
// address data in and return false.
//
// User-interface thread only.
#pragma once

#include <QString>

class TFormZipSeek;

class TxZipCode {
 public:
  int Kind = 0;
  QString ZipCode;
  QString Address1;
  QString Address2;
  QString DDD;

  bool SeekByAddress(const QString& address1, const QString& address2, bool roadName);
  bool SeekByZip(const QString& zipCode, const QString& address1, bool roadName, const QString& address2);
  int PickRecord(bool roadName);

 private:
  bool RunDialog(TFormZipSeek& dialog);
};
