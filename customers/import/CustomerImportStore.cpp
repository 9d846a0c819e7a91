#include "customers/import/CustomerImportStore.h"

#include "customers/data/CustomerTables.h"

std::unique_ptr<CustomerImportStore> MakeDbfCustomerImportStore(std::unique_ptr<dbf::Table>* table,
                                                                CustomerTableOpener opener) {
  return MakeDbfNumberedImportStore(table, std::make_shared<Customers::NewNumberLock>(),
                                    QStringLiteral("고객자료가 열려있지 않습니다."),
                                    QStringLiteral("다른 사용자가 사용중인 고객이라 저장하지 못했습니다"), std::move(opener));
}
