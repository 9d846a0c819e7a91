/*
 * Checks that the customer count equals the number of records in ANM.DBF, and is 0 rather than an
 * error without the table.
 */
#include "shell/backup/BackupServices.h"

#include <QFile>

#include <gtest/gtest.h>

#include "support/BackupTestSupport.h"

TEST(BackupServices, CustomerCountIsTheRecordCountOfTheCustomerTable) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  EXPECT_EQ(backup::services::CountCustomers(box.dataFolder()), 3);
  ASSERT_TRUE(QFile::remove(box.dataFolder() + QStringLiteral("/ANM.DBF")));
  EXPECT_EQ(backup::services::CountCustomers(box.dataFolder()), 0);
}
