// A data folder with customers, visits, family members and memorial days,
// for the deletion and recall tests: customers are deleted through
// CustomerDeletion and recalled through CustomerRecall at moments the test
// fixes on the clock.
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include "../../library/support/TempDataFolder.h"
#include "customers/logic/CustomerRecall.h"
#include "customers/logic/FamilyStore.h"
#include "customers/logic/VisitTotals.h"

class RecallFixture : public ::testing::Test {
 protected:
  void TearDown() override;

  // Sets the clock (every date the tables receive comes from it).
  static void At(const char* moment);  // "yyyy.MM.dd HH:mm"
  static QString Number(int no);

  // Appends a customer; its record number.
  quint32 addCustomer(int no, const QString& name);
  // Appends a visit (receipt number as given) and adds it to the totals.
  quint32 addVisit(int no, const QString& date, qint64 total, bool paid, const QString& receipt);
  // Cancels a visit: marks it deleted and takes it back from the totals.
  void cancelVisit(int no, quint32 recNo);
  // Saves family members through FamilyStore.
  void addFamily(int no, const FamilyRows& rows);
  // A memorial day of the owner (as the anniversary window keeps it).
  void addAnniversary(int no, const QString& date, const QString& content);

  // Deletes the live customer `no`; *date and *time get its entry's moment.
  DbResult deleteCustomer(int no, QString* date = nullptr, QString* time = nullptr, DeletionNote* note = nullptr);
  CustomerRecall::Outcome recall(int no, const QString& date, const QString& time,
                                 const QString& kind = QStringLiteral("ANM"), const QString& work = QString());

  // Receipt numbers of the live visits of `no`, sorted.
  QStringList liveVisits(int no);
  // Names of the live family members of `no`.
  QStringList liveFamily(int no);
  // "SLMS02 SLMS04" of the live memorial days of `no`, sorted.
  QStringList liveAnniversaries(int no);
  // Record numbers of the live customer records of `no`.
  QList<quint32> liveCustomers(int no);
  CustomerTotals totals(int no);

  TempDataFolder data;
};
