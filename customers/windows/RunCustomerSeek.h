// The customer quick search as every window calls it: shows TFormANGuestSeek
// modally inside the caller's selection (its hit count and filter; a count
// of 0 searches the whole table whatever the filter text) and, when a
// customer is chosen, returns true with its record number (the caller moves
// its own customer dataset there: all opens of one table share record
// numbers) and its number, name, telephone 1 and 2, mobile, post code and
// address lines as stored. Cancelled: the record number is 0, the texts
// are left as they were, false.
//
// The same shape as CustomerSeekRoutine (tools/front/TFormSLFront.h), so the main
// window hands it to the consultation log. User-interface thread only.
#pragma once

#include <QString>

bool RunCustomerSeek(int hitCount, const QString& filter, quint32& recNo, QString& number, QString& name,
                     QString& phone1, QString& phone2, QString& mobile, QString& zip, QString& address1,
                     QString& address2);
