#include "shell/backup/BackupServices.h"

#include <QFile>
#include <QSysInfo>

#include <memory>

#include "dbf/Table.h"
#include "platform/Paths.h"

namespace backup::services {

QString ComputerName() { return QSysInfo::machineHostName(); }

// PENDING(customer table opener): open through OpenCustomerTable once it
// lands; a plain read-only open counts the same records meanwhile.
qint64 CountCustomers(const QString& dataFolder) {
  const QString path = Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("ANM.DBF")));
  if (!QFile::exists(path)) return 0;
  dbf::OpenOptions opts;
  opts.readOnly = true;
  std::unique_ptr<dbf::Table> table;
  if (!dbf::Table::Open(QFile::encodeName(path).toStdString(), opts, &table).ok()) return 0;
  const qint64 count = table->RecCount();
  table->Close();
  return count;
}

}  // namespace backup::services
