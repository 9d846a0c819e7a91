// Customers for tests: a fresh data folder (TempDataFolder) with customers
// and visits written straight into ANM.DBF and ANS.DBF, search texts built
// as the customer window builds them.
#pragma once

#include <QString>
#include <QStringList>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"

namespace CustomerFixture {

struct Person {
  int number = 0;
  QString name;
  QString phone1;
  QString mobile1;
  QString address1;
  QString address2;
  QString regDate = QStringLiteral("2024.01.02");
  QString kind;
  QString birth;
};

// Appends one customer; returns its record number.
quint32 AddCustomer(Dataset& anm, const Person& p);
// Appends one visit of customer `number` (as SLM05 holds it).
quint32 AddVisit(Dataset& ans, const QString& number, const QString& date, qint64 total, bool paid,
                 const QString& receipt);

// `count` generated customers numbered 1..count: names "고객<n>", telephones
// "02-<n padded>", mobiles "010-1234-<n>", addresses in a few districts.
// Written in one exclusive open, for speed.
void Generate(const QString& dataFolder, int count);
// The generated name, telephone and mobile of number n.
QString GeneratedName(int n);
QString GeneratedPhone(int n);
QString GeneratedMobile(int n);

// "         7" for 7.
QString Number(int n);

}  // namespace CustomerFixture
