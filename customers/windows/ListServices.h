// What the customer lists use of other customer windows and of the
// customer reports, in one place: the customer window (F7), the quick
// search (F5), the sort picker (F6), the sex picker of the condition
// filter, and the report launchers.
//
// User-interface thread only.
#pragma once

#include <QString>

class Dataset;
class QWidget;

namespace ListServices {

// F7 of every list: shows the customer `number` (as SLM05 holds it) in the
// customer window, unless the user has that window open from the menu, in
// which case the message below is shown and that window is left alone.
// True when the customer window was asked to show the customer.
bool ShowCustomer(QWidget* sender, const QString& number);
// The message F7 shows while the customer window is in use.
QString CustomerWindowBusyText();

// The quick search inside a selection (hit count 0: the whole table):
// true with the chosen customer's record number.
bool QuickSearch(qint64 hitCount, const QString& filter, quint32* recNo);

// The sort-order picker over `anm` (orders 1 to 6); true when shown.
bool PickSort(QWidget* parent, Dataset& anm);

// The sex picker; true with *choice when the user chose.
bool PickSex(QWidget* parent, QString* choice);

// Reports. Each walks the dataset in its current order and query.
void PrintCustomerCards(Dataset& anm, bool fromStartOnly);
void PrintRegister(Dataset& anm, bool fromStartOnly);
void PrintUnpaidList(Dataset& anm);
void PrintGoodList(Dataset& anm, const QString& periodLabel);
void PrintDormantList(Dataset& anm, const QString& periodLabel);

}  // namespace ListServices
