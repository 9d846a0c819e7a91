// What the backup takes from this PC and the customer table: the computer
// name and the customer count. UI thread only.
#pragma once

#include <QString>

namespace backup::services {

// The name of this computer (empty when it cannot be read).
QString ComputerName();

// The number of records of the customer table ANM.DBF in `dataFolder`
// (native path), deleted ones included as the table's header counts them;
// 0 when the table is missing or unreadable.
qint64 CountCustomers(const QString& dataFolder);

}  // namespace backup::services
