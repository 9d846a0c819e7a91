/*
 * Writes test customers and visits straight into open tables, or fills ANM.DBF in bulk.
 * AddCustomer and Generate share Write, so both store the same fields and search texts. The adders
 * follow a fixed order: append, fill, unlock, commit, then report the record number.
 */
#include "CustomerFixture.h"

#include <gtest/gtest.h>

#include <QFile>

#include "customers/data/CustomerTables.h"
#include "library/data/Openers.h"

namespace CustomerFixture {

QString Number(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

QString GeneratedName(int n) { return QStringLiteral("고객%1").arg(n); }
QString GeneratedPhone(int n) { return QStringLiteral("02  -%1").arg(n, 7, 10, QLatin1Char('0')); }
// Only four digits are kept, so mobiles repeat after 10,000 customers: 7 and 10007 both give
// 010-1234-0007.
QString GeneratedMobile(int n) { return QStringLiteral("010-1234-%1").arg(n % 10000, 4, 10, QLatin1Char('0')); }

namespace {

// Needs a record already appended and open for writing, and leaves unlocking and committing to the
// caller. An ASSERT in the lambda leaves only the lambda, so the fields after a failed one are
// still tried.
void Write(Dataset& anm, const Person& p) {
  auto set = [&](const char* f, const QString& v) { ASSERT_TRUE(anm.setText(QLatin1String(f), v).ok) << f; };
  set("SLM05", Number(p.number));
  set("SLM01", p.name);
  set("SLM07", p.regDate);
  set("SLM04", p.kind);
  set("SLM27", p.phone1);
  set("SLM12", p.mobile1);
  set("SLM32", p.address1);
  set("SLM33", p.address2);
  set("ANM01", p.birth);
  set("SLM65", Customers::SearchName(p.name, p.phone1, QString(), p.mobile1, QString()));
  set("SLM66", Customers::SearchAddress(p.address1, p.address2));
}

}  // namespace

quint32 AddCustomer(Dataset& anm, const Person& p) {
  EXPECT_TRUE(anm.appendBlank().ok);
  Write(anm, p);
  EXPECT_TRUE(anm.unlockRecord().ok);
  EXPECT_TRUE(anm.commit().ok);
  return anm.recNo();
}

quint32 AddVisit(Dataset& ans, const QString& number, const QString& date, qint64 total, bool paid,
                 const QString& receipt) {
  EXPECT_TRUE(ans.appendBlank().ok);
  EXPECT_TRUE(ans.setText("ANS01", number).ok);
  EXPECT_TRUE(ans.setText("ANS02", date).ok);
  EXPECT_TRUE(ans.setInteger("ANS12", total).ok);
  // A visit is either settled or owed in full; there is no part payment. The customer's own totals
  // in ANM.DBF are not touched.
  EXPECT_TRUE(ans.setInteger("ANS15", paid ? 0 : total).ok);
  EXPECT_TRUE(ans.setText("ANS17", paid ? QStringLiteral("완납") : QStringLiteral("미납")).ok);
  EXPECT_TRUE(ans.setText("ANS60", receipt).ok);
  EXPECT_TRUE(ans.unlockRecord().ok);
  EXPECT_TRUE(ans.commit().ok);
  return ans.recNo();
}

void Generate(const QString& dataFolder, int count) {
  static const char* const districts[] = {"서울 강남구 역삼동", "서울 종로구 관철동", "부산 해운대구 우동",
                                          "대구 중구 동인동", "인천 남동구 구월동"};
  Dataset anm;
  anm.setFolder(dataFolder);
  anm.setTableName(QStringLiteral("ANM.DBF"));
  DatasetOpen how;
  how.exclusive = true;
  how.index = false;  // the opener builds the tags afterwards
  // The index file goes before the open, as the records are appended without index upkeep.
  QFile::remove(dataFolder + QStringLiteral("/ANM.NSX"));
  const DbResult opened = anm.open(how);
  ASSERT_TRUE(opened.ok) << opened.message.toStdString();
  for (int n = 1; n <= count; ++n) {
    Person p;
    p.number = n;
    p.name = GeneratedName(n);
    p.phone1 = GeneratedPhone(n);
    p.mobile1 = GeneratedMobile(n);
    p.address1 = QString::fromUtf8(districts[n % 5]);
    p.address2 = QStringLiteral("%1-%2").arg(n % 997).arg(n % 13);
    // Years run from 2010 to 2024, and days stop at 28 so that every month has them. n = 29 gives
    // 2024.06.02.
    p.regDate = QStringLiteral("20%1.%2.%3")
                    .arg(10 + n % 15)
                    .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                    .arg(1 + n % 28, 2, 10, QLatin1Char('0'));
    p.kind = QStringLiteral("등급%1").arg(n % 4);
    ASSERT_TRUE(anm.appendBlank().ok);
    Write(anm, p);
    // Scatters the values so that their order differs from the number order: 1 gives 7919, 13
    // gives 2947. The product fits an int up to n = 271,181.
    ASSERT_TRUE(anm.setInteger("ANM15", (n * 7919) % 100000).ok);
  }
  ASSERT_TRUE(anm.commit().ok);
  ASSERT_TRUE(anm.close().ok);
}

}  // namespace CustomerFixture
