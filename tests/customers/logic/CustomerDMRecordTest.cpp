// The customer as a person for anniversary rows and labels.
#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "customers/logic/CustomerDMRecord.h"
#include "library/data/Openers.h"

namespace {

using CustomerFixture::Number;

// Reads customers out of a temporary customer table into one aDMRecord and compares the fields.
// Customer 12 is live and has some fields left unset. Customer 120 is added after it and deleted
// straight away, while the dataset still stands on the new record.
TEST(CustomerDMRecord, FoundCustomerAsStoredOthersNotFound) {
  TempDataFolder folder;
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, true, false).ok);
  CustomerFixture::Person p;
  p.number = 12;
  p.name = "김영수";
  p.phone1 = "02  -555-1234";
  p.mobile1 = "010-1111-2222";
  p.address1 = "서울 중구";
  p.address2 = "1-1";
  p.kind = "VIP";
  CustomerFixture::AddCustomer(anm, p);
  p.number = 120;
  CustomerFixture::AddCustomer(anm, p);
  ASSERT_TRUE(anm.deleteRecord().ok);  // customer 120 is deleted
  ASSERT_TRUE(anm.setOrder("SLM05").ok);

  aDMRecord r;
  ReadCustomerDMRecord(anm, Number(12), r);
  EXPECT_EQ(r.name, QString("김영수").leftJustified(27));  // 30 bytes: 3 syllables + 24 blanks
  EXPECT_EQ(r.name.trimmed(), "김영수");
  EXPECT_EQ(r.phone1.trimmed(), "02  -555-1234");
  EXPECT_EQ(r.mobile.trimmed(), "010-1111-2222");
  EXPECT_EQ(r.kind.trimmed(), "VIP");
  EXPECT_EQ(r.homeAddress1.trimmed(), "서울 중구");
  EXPECT_TRUE(r.phone2.isEmpty());
  EXPECT_TRUE(r.company.isEmpty());

  // The record still holds customer 12 from the read above, so an empty name proves that a miss
  // clears it. The plain "12" misses because it lacks the stored form Number builds.
  for (const QString& key : {Number(120), Number(1), QString("12")}) {
    ReadCustomerDMRecord(anm, key, r);
    EXPECT_TRUE(r.name.isEmpty()) << key.toStdString();
    EXPECT_EQ(r.mailFlag, "0");
    EXPECT_EQ(r.smsFlag, "0");
  }
}

}  // namespace
