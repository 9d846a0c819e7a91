#include "shell/backup/BackupServices.h"

#include <QSysInfo>

#include "library/data/Dataset.h"

namespace backup::services {

QString ComputerName() { return QSysInfo::machineHostName(); }

qint64 CountCustomers(const QString& dataFolder) {
  // A temporary dataset on the table alone: counting needs no index, and
  // the data folder is left exactly as it was.
  Dataset customers;
  customers.setFolder(dataFolder);
  customers.setTableName(QStringLiteral("ANM.DBF"));
  DatasetOpen how;
  how.index = false;
  how.readOnly = true;
  if (!customers.open(how)) return 0;
  const qint64 count = customers.recordCount();
  customers.close();
  return count;
}

}  // namespace backup::services
