// The visit entry left open on one PC while another PC renumbers or deletes
// its customer, then F12: the visit goes to the customer as it now is (its
// new number, its totals), or the window says why it cannot and keeps what
// was typed; never a visit under a number no customer holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "customers/logic/CustomerDeletion.h"
#include "customers/logic/CustomerRenumber.h"
#include "customers/logic/VisitStore.h"
#include "customers/windows/TFormANSalesGet.h"
#include "library/data/Openers.h"
#include "library/renumber/TLibProcChange.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"
#include "support/CustomerFixture.h"
#include "tests/support/PcGroup.h"

static void PrintTo(const CustomerTotals& t, std::ostream* os) {
  *os << "{" << t.earned << ", " << t.left << ", " << t.count << ", " << t.sales << ", " << t.unpaid << ", \""
      << t.lastDate.toStdString() << "\"}";
}

namespace {

using CustomerFixture::Number;

// What the other PC does to customer 1 while the window is open.
enum class Elsewhere { kRenumber, kRenumberAndTakeTheNumber, kDelete };

// A shop of two PCs with customer 1 and one unpaid visit of 30,000 of it,
// counted in its totals; this process is PC 0.
struct Shop {
  Shop() {
    EXPECT_TRUE(pcs.ok()) << pcs.error().toStdString();
    pcs.Become(0);
    Dataset anm;
    EXPECT_TRUE(OpenCustomerTable(pcs.data(), anm, true, false).ok);
    CustomerFixture::Person p;
    p.number = 1;
    p.name = QStringLiteral("홍길동");
    CustomerFixture::AddCustomer(anm, p);
    EXPECT_TRUE(OpenVisitTable(pcs.data(), ans, true, false).ok);
    VisitValues v = VisitRules::NewVisit();
    v.orderDate = QStringLiteral("2024.02.01");
    v.total = v.balance = 30000;
    EXPECT_TRUE(VisitStore::AddVisit(ans, pcs.data(), Number(1), v).ok);
    visit = ans.recNo();
  }

  // The other PC, a process of its own; its exit code.
  int OtherPc(Elsewhere what) {
    const QString data = pcs.data();
    const pid_t pid = pcs.Start(1, [data, what] {
      MessageCapture quiet;
      Dataset anm, events;
      if (!OpenCustomerTable(data, anm, true, false).ok || !OpenSLEVENTTable(data, events, true, false).ok) return 2;
      bool found = false;
      if (!anm.seekExact(Number(1), &found).ok || !found) return 3;
      if (what == Elsewhere::kDelete) return CustomerDeletion::Delete(anm, events, data, 2024).ok ? 0 : 4;
      CustomerNumberFollowers followers(data);
      if (!followers.Open().ok) return 5;
      TLibProcChange change;
      SetUpCustomerRenumber(change, followers, anm, events, data);
      change.AskOne = [](NumberChangeAnswer* a) {
        a->newNumber = Number(50);
        return true;
      };
      change.ChangeOne();
      if (anm.raw("SLM05") != Number(50)) return 6;
      if (what == Elsewhere::kRenumberAndTakeTheNumber) {
        CustomerFixture::Person p;
        p.number = 1;
        p.name = QStringLiteral("새손님");
        CustomerFixture::AddCustomer(anm, p);
      }
      return 0;
    });
    return pcs.Wait(pid);
  }

  CustomerTotals Totals(int number) const {
    Dataset anm;
    EXPECT_TRUE(OpenCustomerTable(pcs.data(), anm, false, false).ok);
    bool found = false;
    EXPECT_TRUE(anm.seekExact(Number(number), &found).ok);
    return found ? VisitTotals::ReadTotals(anm) : CustomerTotals{-1, -1, -1, -1, -1, QStringLiteral("none")};
  }
  // "number:total:balance" of every live visit.
  QStringList Visits() const {
    Dataset look;
    EXPECT_TRUE(OpenVisitTable(pcs.data(), look, false, false).ok);
    QStringList out;
    for (look.first(); !look.eof(); look.next())
      out << QStringLiteral("%1:%2:%3").arg(look.raw("ANS01").trimmed()).arg(look.integer("ANS12")).arg(look.integer("ANS15"));
    return out;
  }

  PcGroup pcs{2, 2000};
  Dataset ans;
  quint32 visit = 0;
};

class VisitWindowTwoPc : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 0)), 1); }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  static TxEdit* Edit(TFormANSalesGet& w, const char* field) {
    return w.findChild<TxEdit*>(QStringLiteral("xEdit") + QLatin1String(field));
  }
  // Opens the visit entry of customer 1 (on the stored visit for "R").
  static void Open(TFormANSalesGet& w, Shop& shop, const char* mode) {
    w.Mode = QLatin1String(mode);
    w.CustomerNo = Number(1);
    w.VisitTable = &shop.ans;
    ASSERT_TRUE(shop.ans.go(shop.visit).ok);
    w.show();
    ASSERT_TRUE(MakeActive(&w));
  }
  static void TypeInto(TFormANSalesGet& w, const char* field, const char* text) {
    TxEdit* e = Edit(w, field);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QLatin1String(text));
    QTest::keyClick(e, Qt::Key_Return);
  }
};

TEST_F(VisitWindowTwoPc, AVisitSavedAfterItsCustomerWasRenumberedElsewhereGoesToTheCustomer) {
  const CustomerTotals gone{-1, -1, -1, -1, -1, QStringLiteral("none")};
  struct Case {
    const char* name;
    const char* mode;  // the window's Mode
    Elsewhere what;
    QStringList visits;         // after F12
    CustomerTotals fifty, one;  // totals of customers 50 and 1 after F12
  } cases[] = {
      {"new visit", "N", Elsewhere::kRenumber, {"50:30000:30000", "50:80000:50000"},
       {0, 0, 2, 110000, 80000, "2024.03.05"}, gone},
      {"new visit, the old number given to a new customer", "N", Elsewhere::kRenumberAndTakeTheNumber,
       {"50:30000:30000", "50:80000:50000"}, {0, 0, 2, 110000, 80000, "2024.03.05"}, {}},
      {"changed visit", "R", Elsewhere::kRenumber, {"50:80000:50000"}, {0, 0, 1, 80000, 50000, "2024.02.01"}, gone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shop shop;
    MessageCapture messages;
    TFormANSalesGet w;
    Open(w, shop, c.mode);
    ASSERT_EQ(shop.OtherPc(c.what), 0);
    TypeInto(w, "ANS12", "80000");
    TypeInto(w, "ANS14", "30000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(w.result(), 1);
    EXPECT_EQ(shop.Visits().join(" ").toStdString(), c.visits.join(" ").toStdString());
    EXPECT_EQ(shop.Totals(50), c.fifty);
    const CustomerTotals one = shop.Totals(1);
    EXPECT_EQ(one.count, c.one.count);
    EXPECT_EQ(one.sales, c.one.sales);
    EXPECT_EQ(one.unpaid, c.one.unpaid);
  }
}

TEST_F(VisitWindowTwoPc, AVisitOfACustomerDeletedElsewhereIsRefusedAndWhatWasTypedStays) {
  for (const char* mode : {"N", "R"}) {
    SCOPED_TRACE(mode);
    Shop shop;
    MessageCapture messages;
    TFormANSalesGet w;
    Open(w, shop, mode);
    ASSERT_EQ(shop.OtherPc(Elsewhere::kDelete), 0);
    TypeInto(w, "ANS12", "80000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(w.isVisible()) << "the window stays open";
    EXPECT_EQ(Edit(w, "ANS12")->text().trimmed(), "80,000");
    EXPECT_TRUE(shop.Visits().isEmpty()) << shop.Visits().join(" ").toStdString();
    w.close();
  }
}

}  // namespace
