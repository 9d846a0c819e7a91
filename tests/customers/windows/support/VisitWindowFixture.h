// A data folder with one customer and helpers for driving the visit
// windows through the keyboard.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "../../../library/support/MakeActive.h"
#include "../../../library/support/TempDataFolder.h"
#include "customers/logic/VisitStore.h"
#include "library/data/Openers.h"
#include "library/report/TxPrtOn.h"
#include "platform/Clock.h"

class VisitWindowFixture : public ::testing::Test {
 protected:
  static inline const QString kNo = QStringLiteral("         7");

  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 0)), 1);
    AddCustomer(kNo, QStringLiteral("홍길동"), {0, 0, 2, 100000, 20000, QStringLiteral("2024.01.01")});
    ASSERT_TRUE(OpenVisitTable(xDataPath(), ans_, true, false).ok);
  }
  void TearDown() override {
    TxPrtOn::SetDialogRunnerForTesting({});
    Clock::SetFixedForTesting(QDateTime());
  }

  // Answers every print dialog with "close" and records what it was shown;
  // `during` (optional) runs while the dialog would be open.
  void CatchPrintDialogs(std::function<void()> during = {}) {
    TxPrtOn::SetDialogRunnerForTesting([this, during](const PrintPresets& p) {
      printDialogs_.append(p);
      if (during) during();
      PrintChoice c;
      c.target = QStringLiteral("EXIT");
      return c;
    });
  }
  QList<PrintPresets> printDialogs_;

  void AddCustomer(const QString& no, const QString& name, const CustomerTotals& t, const QString& consent = "1",
                   const QString& mobile = "010-1111-2222") {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, true, false).ok);
    ASSERT_TRUE(anm.appendBlank().ok);
    ASSERT_TRUE(anm.setText("SLM05", no).ok);
    ASSERT_TRUE(anm.setText("SLM01", name).ok);
    ASSERT_TRUE(anm.setText("SLM12", mobile).ok);
    ASSERT_TRUE(anm.setText("SLM49", consent).ok);
    ASSERT_TRUE(VisitTotals::WriteTotals(anm, t).ok);
    ASSERT_TRUE(anm.unlockRecord().ok);
    ASSERT_TRUE(anm.commit().ok);
  }
  // A stored visit of a customer; returns its record number.
  quint32 AddVisit(const QString& no, qint64 total, bool paid, const QString& date, const QString& product,
                   const QString& pickup = QString()) {
    VisitValues v = VisitRules::NewVisit();
    v.total = total;
    v.balance = total;
    v.paid = paid;
    v.orderDate = date;
    v.product = product;
    if (!pickup.isEmpty()) v.pickupDate = pickup;
    EXPECT_TRUE(VisitStore::AddVisit(ans_, xDataPath(), no, v).ok);
    return ans_.recNo();
  }
  static CustomerTotals Stored(const QString& no = kNo) {
    Dataset anm;
    EXPECT_TRUE(OpenCustomerTable(xDataPath(), anm, false, false).ok);
    bool found = false;
    EXPECT_TRUE(anm.seekExact(no, &found).ok);
    return VisitTotals::ReadTotals(anm);
  }
  qint64 LiveVisits() {
    Dataset look;
    EXPECT_TRUE(OpenVisitTable(xDataPath(), look, false, false).ok);
    qint64 n = 0;
    for (look.first(); !look.eof(); look.next()) ++n;
    return n;
  }

  static void Open(QWidget& w) {
    lastActive_ = &w;
    w.show();
    ASSERT_TRUE(MakeActive(&w));
  }
  // The focused widget; when a closed dialog left no window active, the
  // window that had it is made active again first.
  static QWidget* Focus() {
    if (!QApplication::focusWidget() && lastActive_) {
      (void)MakeActive(lastActive_, 5000);
    }
    return QApplication::focusWidget() ? QApplication::focusWidget() : lastActive_.data();
  }
  static void Key(Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(Focus(), key);
  }
  // Types like a keyboard; Korean syllables arrive as finished text.
  static void Type(const QString& text) {
    for (const QChar ch : text) {
      if (ch.unicode() < 0x80)
        QTest::keyClick(Focus(), ch.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, Focus(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }

  static inline QPointer<QWidget> lastActive_;
  TempDataFolder folder_{300};
  Dataset ans_;
};
