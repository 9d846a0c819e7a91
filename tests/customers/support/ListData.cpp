/*
 * Fills a data folder with the fixed book that the header's table describes. Customers go in
 * through CustomerFixture::AddCustomer and then get the fields a Person does not carry; the visits
 * follow. The folder must already hold tables that can be opened.
 */
#include "ListData.h"

#include <gtest/gtest.h>

#include "CustomerFixture.h"
#include "library/data/Openers.h"

namespace ListData {

void Write(const QString& dataFolder) {
  Dataset anm, ans;
  ASSERT_TRUE(OpenCustomerTable(dataFolder, anm, true, false).ok);
  ASSERT_TRUE(OpenVisitTable(dataFolder, ans, true, false).ok);
  struct Row {
    int number;
    const char* name;
    const char* registered;
    const char* mail;
    qint64 unpaid;
    const char* birth;
  };
  // Registration dates and names are chosen to sort differently from the numbers: by date the
  // order is 4, 1, 3, 2.
  const Row rows[] = {{1, "김민수", "2024.01.02", "0", 5000, ""},
                      {2, "이영희", "2024.02.10", "2", 0, ""},
                      {3, "김영자", "2024.01.20", "2", 1200, "1970.03.03"},
                      {4, "박철수", "2023.12.31", "2", 0, ""}};
  for (const Row& r : rows) {
    CustomerFixture::Person p;
    p.number = r.number;
    p.name = QString::fromUtf8(r.name);
    p.regDate = QLatin1String(r.registered);
    p.birth = QLatin1String(r.birth);
    CustomerFixture::AddCustomer(anm, p);
    // AddCustomer has unlocked the record but still stands on it, so it is locked again for the
    // remaining fields.
    ASSERT_TRUE(anm.lockRecord().ok);
    ASSERT_TRUE(anm.setText("SLM39", QLatin1String(r.mail)).ok);
    ASSERT_TRUE(anm.setText("ANM02", QStringLiteral("양")).ok);
    ASSERT_TRUE(anm.setInteger("ANM07", r.unpaid).ok);
    ASSERT_TRUE(anm.unlockRecord().ok);
    ASSERT_TRUE(anm.commit().ok);
  }
  using CustomerFixture::Number;
  // These visits do not feed the unpaid amounts above: customer 1 owes 5,000 there although the
  // open visit is for 10,000. Customer 3 stays without visits.
  CustomerFixture::AddVisit(ans, Number(1), "2024.01.05", 10000, false, "240105000001");
  CustomerFixture::AddVisit(ans, Number(1), "2024.01.25", 20000, true, "240125000001");
  CustomerFixture::AddVisit(ans, Number(2), "2024.02.11", 7000, true, "240211000001");
  CustomerFixture::AddVisit(ans, Number(4), "2023.12.31", 50000, true, "231231000001");
}

}  // namespace ListData
