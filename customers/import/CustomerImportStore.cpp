/*
 * Sets up the general numbered import store for customers by supplying their number lock, their
 * messages and the registers to search for remains of a number.
 */
#include "customers/import/CustomerImportStore.h"

#include "customers/data/CustomerSides.h"
#include "customers/data/CustomerTables.h"

std::unique_ptr<CustomerImportStore> MakeDbfCustomerImportStore(std::unique_ptr<dbf::Table>* table,
                                                                CustomerTableOpener opener) {
  // The lock object is created once per store. The '%1' in the message about deleted customers is
  // still open here and stands for the number.
  return MakeDbfNumberedImportStore(table, std::make_shared<Customers::NewNumberLock>(),
                                    QStringLiteral("고객자료가 열려있지 않습니다."),
                                    QStringLiteral("다른 사용자가 사용중인 고객이라 저장하지 못했습니다"),
                                    QStringLiteral("고객번호 '%1'은(는) 삭제된 고객의 번호라 쓸 수 없습니다"
                                                   "(그 고객의 메모, 그림, 문서, 관련인물이 이 번호로 남아 있고 "
                                                   "삭제자료복구로 되살릴 수 있습니다)"),
                                    std::move(opener), xStoreSidesOf(Customers::Registers(), QStringLiteral("고객번호")));
}
