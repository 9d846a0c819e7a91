// Saving and deleting customers as the customer window does: the customer
// record, its visit with the running totals, its own birthday, the event
// log; and no half-written save.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <sys/wait.h>
#include <unistd.h>

#include "../support/CustomerFixture.h"
#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerRecall.h"
#include "customers/logic/CustomerSave.h"
#include "library/renumber/NumberSides.h"
#include "customers/logic/ReceiptNumber.h"
#include "customers/logic/VisitStore.h"
#include "library/data/Openers.h"
#include "platform/Clock.h"

namespace {

using CustomerFixture::Number;

class CustomerSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)), 1);
    ASSERT_TRUE(tables_.Open(xDataPath(), 1).ok);
  }
  void TearDown() override {
    tables_.Close();
    Clock::SetFixedForTesting(QDateTime());
  }

  static CustomerCard Card(const QString& number, const QString& name) {
    CustomerCard c;
    c.number = number;
    c.name = name;
    c.regDate = "2026.03.05";
    c.phone1 = "02  -555-1234";
    c.mobile1 = "010-1234-5678";
    c.address1 = "서울 강남구 역삼동";
    c.address2 = "123-4 kim빌딩";
    c.calendar = "양";
    c.birth = "    .  .  ";
    return c;
  }
  static VisitValues Visit(qint64 total, bool paid, qint64 advance = 0) {
    VisitValues v = VisitRules::NewVisit();
    v.total = total;
    v.advance = advance;
    v.balance = total - advance;
    v.paid = paid;
    v.product = "누진다초점";
    return v;
  }
  CustomerSave::Outcome Save(EntryState state, const CustomerCard& card, const VisitValues& visit,
                             quint32 visitRecNo = 0, CustomerSave::AskNextNumber ask = {}) {
    return CustomerSave::Save(tables_, state, card, visit, visitRecNo, QString(), ask);
  }
  // The customer with this number in a fresh open (what another PC sees).
  CustomerCard Stored(const QString& number, Dataset* anm) {
    EXPECT_TRUE(OpenCustomerTable(xDataPath(), *anm, false, false).ok);
    EXPECT_TRUE(anm->setOrder("SLM05").ok);
    bool found = false;
    EXPECT_TRUE(anm->seekExact(number, &found).ok);
    EXPECT_TRUE(found) << number.toStdString();
    return CustomerCards::ReadCustomer(*anm);
  }
  qint64 LiveRows(Dataset& ds) {
    ds.clearScope();
    return ds.countVisible();
  }

  TempDataFolder folder_;
  GuestTables tables_;
};

TEST_F(CustomerSaveTest, NewCustomerWithoutVisitInputGetsATodaysVisitAndItsTotals) {
  const CustomerSave::Outcome o = Save(EntryState::New, Card("1", "Kim 민수"), VisitRules::NewVisit());
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(o.number, Number(1));
  Dataset anm;
  const CustomerCard c = Stored(Number(1), &anm);
  EXPECT_EQ(c.name, "Kim 민수");
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.lastVisit, "2026.03.05");
  EXPECT_EQ(anm.text("SLM65"), "Kim민수,025551234,,01012345678,");
  EXPECT_EQ(anm.text("SLM66"), "서울강남구역삼동123-4KIM빌딩");
  EXPECT_EQ(anm.text("SLM98"), "ok");
  EXPECT_EQ(anm.text("SLM39"), "2");
  EXPECT_EQ(anm.text("SLM49"), "1");
  // The visit: today, zero amounts, a 14-character receipt number.
  Dataset ans;
  ASSERT_TRUE(OpenVisitTable(xDataPath(), ans, false, false).ok);
  ASSERT_TRUE(ans.first().ok);
  EXPECT_EQ(ans.raw("ANS01"), Number(1));
  EXPECT_EQ(ans.text("ANS02"), "2026.03.05");
  EXPECT_EQ(ans.text("ANS60").size(), 14);
  // The event log: "ANM", "입력", the number.
  ASSERT_TRUE(tables_.events.first().ok);
  EXPECT_EQ(tables_.events.text("SLEVENT03"), "ANM");
  EXPECT_EQ(tables_.events.text("SLEVENT04"), "입력");
  EXPECT_EQ(tables_.events.raw("SLEVENT05"), Number(1));
}

// The visit a save appends draws its receipt number as the visit entry
// does: a number the customer's visits already hold is never written again.
TEST_F(CustomerSaveTest, AppendedVisitNeverTakesAReceiptNumberTwice) {
  const QDateTime moment(QDate(2026, 3, 5), QTime(10, 20, 30));
  Clock::SetFixedForTesting(moment, 0);  // a clock that never moves
  ASSERT_TRUE(Save(EntryState::New, Card("21", "영수증"), Visit(1000, true)).ok);
  // A change without a visit shown appends one: the only number the frozen
  // clock gives is taken, so nothing is saved and the user is told.
  CustomerSave::Outcome o = Save(EntryState::Change, Card("21", "영수증2"), Visit(2000, true), 0);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, ReceiptNumber::NoNumberMessage());
  Dataset anm;
  EXPECT_EQ(Stored(Number(21), &anm).name, "영수증");
  // Once the clock moves the save goes through under a new number.
  Clock::SetFixedForTesting(moment, 1);
  ASSERT_TRUE(tables_.customers.refresh().ok);
  o = Save(EntryState::Change, Card("21", "영수증2"), Visit(2000, true), 0);
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  ASSERT_TRUE(tables_.ScopeVisits(Number(21)).ok);
  QStringList receipts;
  for (DbResult r = tables_.visits.first(); r.ok && !tables_.visits.eof(); r = tables_.visits.next())
    receipts << tables_.visits.text("ANS60");
  ASSERT_EQ(receipts.size(), 2);
  EXPECT_NE(receipts[0], receipts[1]);
}

// A change saved after another PC deleted the customer writes nothing into
// the deleted record and says why.
TEST_F(CustomerSaveTest, ChangeOfACustomerDeletedElsewhereIsRefused) {
  ASSERT_TRUE(Save(EntryState::New, Card("31", "지운손님"), Visit(1000, true)).ok);
  Dataset other;  // another PC
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  ASSERT_TRUE(other.setOrder("SLM05").ok);
  bool found = false;
  ASSERT_TRUE(other.seekExact(Number(31), &found).ok && found);
  ASSERT_TRUE(other.lockRecord().ok);
  ASSERT_TRUE(other.deleteRecord().ok);
  ASSERT_TRUE(other.unlockRecord().ok);
  ASSERT_TRUE(other.commit().ok);
  const qint64 visits = LiveRows(tables_.visits);
  const qint64 events = LiveRows(tables_.events);
  const CustomerSave::Outcome o = Save(EntryState::Change, Card("31", "고친손님"), Visit(2000, true), 0);
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.message.contains("삭제")) << o.message.toStdString();
  EXPECT_EQ(LiveRows(tables_.visits), visits);
  EXPECT_EQ(LiveRows(tables_.events), events);
}

// A change of a visit that another PC cancelled meanwhile is refused: the
// customer record, its totals, the birthday row and the event log stay as
// they were, and the cancelled visit stays cancelled with its old values.
TEST_F(CustomerSaveTest, ChangeOfAVisitCancelledElsewhereIsRefusedAndWritesNothing) {
  ASSERT_TRUE(Save(EntryState::New, Card("41", "취소손님"), Visit(50000, false, 20000)).ok);
  ASSERT_TRUE(tables_.ScopeVisits(Number(41)).ok);
  const quint32 visit = tables_.visits.recNo();
  const QString receipt = tables_.visits.text("ANS60");
  CustomerCard card = CustomerCards::ReadCustomer(tables_.customers);

  {  // another PC cancels the visit
    Dataset ans;
    ASSERT_TRUE(OpenVisitTable(xDataPath(), ans, true, false).ok);
    ASSERT_TRUE(ans.go(visit).ok);
    const DbResult r = VisitStore::CancelVisit(ans, xDataPath(), Number(41));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
  }
  Dataset anm;
  const CustomerCard before = Stored(Number(41), &anm);
  ASSERT_EQ(before.count, 0);
  ASSERT_EQ(before.sales, 0);
  const qint64 visits = LiveRows(tables_.visits);
  const qint64 events = LiveRows(tables_.events);
  const qint64 anniversaries = LiveRows(tables_.anniversaries);

  // The window still shows the visit and saves a change of it, with a new
  // name and a birth date (which would add a birthday row).
  card.name = "고친이름";
  card.birth = "1980.05.17";
  const CustomerSave::Outcome o = Save(EntryState::Change, card, Visit(70000, true), visit);
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.message.contains("취소")) << o.message.toStdString();

  ASSERT_TRUE(anm.refresh().ok);
  const CustomerCard after = Stored(Number(41), &anm);
  EXPECT_EQ(after.name, "취소손님");
  EXPECT_EQ(after.birth, before.birth);
  EXPECT_EQ(after.count, 0);
  EXPECT_EQ(after.sales, 0);
  EXPECT_EQ(after.unpaid, 0);
  EXPECT_EQ(LiveRows(tables_.visits), visits);
  EXPECT_EQ(LiveRows(tables_.events), events);
  EXPECT_EQ(LiveRows(tables_.anniversaries), anniversaries);

  Dataset ans;  // what another PC sees of the visit
  ASSERT_TRUE(OpenVisitTable(xDataPath(), ans, false, false).ok);
  ASSERT_TRUE(ans.go(visit).ok);
  EXPECT_TRUE(ans.deleted());
  EXPECT_EQ(ans.integer("ANS12"), 50000);
  EXPECT_EQ(ans.text("ANS17"), "미납");
  EXPECT_EQ(ans.text("ANS60"), receipt);
}

TEST_F(CustomerSaveTest, ChangingTheLatestVisitMovesTheTotalsByTheDifference) {
  ASSERT_TRUE(Save(EntryState::New, Card("7", "이영희"), Visit(100000, true, 70000)).ok);
  ASSERT_TRUE(tables_.ScopeVisits(Number(7)).ok);
  const quint32 visit = tables_.visits.recNo();
  // Total 100,000 -> 120,000, and 완납 cleared with a balance of 30,000...
  CustomerCard card = CustomerCards::ReadCustomer(tables_.customers);
  ASSERT_EQ(card.sales, 100000);
  CustomerSave::Outcome o = Save(EntryState::Change, card, Visit(120000, false, 90000), visit);
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  Dataset anm;
  CustomerCard after = Stored(Number(7), &anm);
  EXPECT_EQ(after.sales, 120000);
  EXPECT_EQ(after.unpaid, 30000);
  EXPECT_EQ(after.count, 1);
  // ...and a change without a visit shown appends one.
  o = Save(EntryState::Change, after, Visit(5000, true), 0);
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  ASSERT_TRUE(anm.refresh().ok);
  EXPECT_EQ(anm.integer("ANM05"), 2);
  EXPECT_EQ(anm.integer("ANM06"), 125000);
  EXPECT_EQ(LiveRows(tables_.visits), 2);
}

TEST_F(CustomerSaveTest, BirthdayRowIsKeptOnceAndLeavesWithTheBirthDate) {
  CustomerCard card = Card("3", "박지성");
  card.birth = "1980.05.17";
  ASSERT_TRUE(Save(EntryState::New, card, VisitRules::NewVisit()).ok);
  card = CustomerCards::ReadCustomer(tables_.customers);
  EXPECT_EQ(tables_.customers.text("ANM09"), "2026.05.17");
  EXPECT_EQ(tables_.customers.integer("ANM10"), 47);
  ASSERT_TRUE(Save(EntryState::Change, card, VisitRules::NewVisit()).ok);
  Dataset& slms = tables_.anniversaries;
  EXPECT_EQ(LiveRows(slms), 1);
  ASSERT_TRUE(slms.first().ok);
  EXPECT_EQ(slms.raw("SLMS01"), "M" + Number(3));
  EXPECT_EQ(slms.text("SLMS02"), "1980.05.17");
  EXPECT_EQ(slms.text("SLMS02M"), "05.17");
  EXPECT_EQ(slms.text("SLMS03"), "양");
  EXPECT_EQ(slms.text("SLMS04"), "생일기념");
  EXPECT_EQ(slms.text("SLMS06"), "박지성");
  EXPECT_EQ(slms.text("SLMS07"), "0");
  EXPECT_EQ(slms.text("SLMS08"), "본인");
  // Clearing the birth date takes the row away.
  card = CustomerCards::ReadCustomer(tables_.customers);
  card.birth = "    .  .  ";
  const CustomerSave::Outcome o = Save(EntryState::Change, card, VisitRules::NewVisit());
  ASSERT_TRUE(o.ok);
  EXPECT_TRUE(o.message.isEmpty()) << o.message.toStdString();
  EXPECT_EQ(LiveRows(slms), 0);
}

TEST(CustomerSaveBirthday, AgeAndThisYearsBirthday) {
  struct Case {
    const char* birth;
    const char* calendar;
    bool done;
    const char* thisYear;
    int age;
  } cases[] = {
      {"1980.05.17", "양", true, "2026.05.17", 47},
      {"1980.05.17", "", true, "2026.05.17", 47},
      {"1900.01.01", "양", false, "", 0},  // only dates after 1900.01.01
      {"    .  .  ", "양", false, "", 0},
      {"1990.01.01", "음", true, "2026.02.17", 37},  // lunar new year 1990 was solar 1990.01.27
  };
  for (const Case& c : cases) {
    QString thisYear;
    int age = 0;
    EXPECT_EQ(CustomerSave::BirthdayOfYear(c.birth, QString::fromUtf8(c.calendar), 2026, &thisYear, &age), c.done)
        << c.birth;
    if (!c.done) continue;
    EXPECT_EQ(thisYear, QString::fromLatin1(c.thisYear)) << c.birth;
    EXPECT_EQ(age, c.age) << c.birth;
  }
}

TEST_F(CustomerSaveTest, AddressKindSwitchKeepsTheOtherAddress) {
  CustomerCard card = Card("4", "최");
  ASSERT_TRUE(Save(EntryState::New, card, VisitRules::NewVisit()).ok);
  Dataset& anm = tables_.customers;
  EXPECT_EQ(anm.text("SLM80"), "N");
  card = CustomerCards::ReadCustomer(anm);
  card.roadName = true;
  card.zip = "135-080";
  card.address1 = "서울 강남구 테헤란로";
  card.address2 = "5";
  ASSERT_TRUE(Save(EntryState::Change, card, VisitRules::NewVisit()).ok);
  EXPECT_EQ(anm.text("SLM80"), "Y");
  EXPECT_EQ(anm.text("SLM32"), "서울 강남구 테헤란로");
  EXPECT_EQ(anm.text("SLM82"), "서울 강남구 역삼동");
  EXPECT_EQ(anm.text("SLM83"), "123-4 kim빌딩");
  // Ticked again: the other address stays.
  card = CustomerCards::ReadCustomer(anm);
  card.address2 = "7";
  ASSERT_TRUE(Save(EntryState::Change, card, VisitRules::NewVisit()).ok);
  EXPECT_EQ(anm.text("SLM82"), "서울 강남구 역삼동");
  EXPECT_EQ(anm.text("SLM33"), "7");
}

TEST_F(CustomerSaveTest, TakenNumberAsksAndNoWritesNothing) {
  ASSERT_TRUE(Save(EntryState::New, Card("1", "가"), VisitRules::NewVisit()).ok);
  const qint64 customers = LiveRows(tables_.customers);
  const qint64 events = LiveRows(tables_.events);
  int asked = 0;
  CustomerSave::Outcome o =
      Save(EntryState::New, Card("1", "나"), VisitRules::NewVisit(), 0, [&](const QString& question) {
        EXPECT_EQ(question, CustomerSave::NumberTakenQuestion());
        ++asked;
        return false;
      });
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.cancelled);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(LiveRows(tables_.customers), customers);
  EXPECT_EQ(LiveRows(tables_.events), events);
  o = Save(EntryState::New, Card("1", "나"), VisitRules::NewVisit(), 0, [](const QString&) { return true; });
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.number, Number(2));
}

// A number typed for a new customer that a deleted customer still holds is
// asked about as a live customer's is: the new customer never takes over the
// deleted one's memo pad, picture, documents and related persons, and the
// deleted one can still be recalled under its number. So is a number no
// customer holds under which a gone one's memo pad still lies.
TEST_F(CustomerSaveTest, ATypedNumberADeletedCustomerHoldsIsNeverTaken) {
  ASSERT_TRUE(Save(EntryState::New, Card("7", "김철수"), Visit(1000, true)).ok);
  ASSERT_TRUE(Save(EntryState::New, Card("9", "이영희"), VisitRules::NewVisit()).ok);
  const QString memo = Customers::MemoPath(xDataPath(), Number(7));
  const QString picture = Customers::PicturePath(xDataPath(), Number(7));
  for (const QString& path : {memo, picture}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("김철수의 것");
  }
  for (auto [opener, field, key] : {std::tuple{&OpenSLRELTable, "SLREL01", Number(7)},
                                    std::tuple{&OpenSLDOCTable, "SLDOC01", Customers::OwnerKey(Number(7))}}) {
    Dataset ds;
    ASSERT_TRUE(opener(xDataPath(), ds, true, false).ok);
    ASSERT_TRUE(ds.appendBlank().ok);
    ASSERT_TRUE(ds.setText(field, key).ok);
    ASSERT_TRUE(ds.unlockRecord().ok && ds.commit().ok);
  }
  bool found = false;
  ASSERT_TRUE(tables_.customers.setOrder("SLM05").ok);
  ASSERT_TRUE(tables_.customers.seekExact(Number(7), &found).ok && found);
  ASSERT_TRUE(CustomerSave::Delete(tables_).ok);

  const QString deletedQuestion = CustomerSave::DeletedNumberQuestion("김철수");
  EXPECT_TRUE(deletedQuestion.contains("삭제된 고객(김철수)의 번호")) << deletedQuestion.toStdString();
  const struct {
    const char* what;
    const char* typed;
    bool answer;       // to the question
    QString question;  // "" not asked
    const char* savedAs;  // "" nothing saved
  } cases[] = {
      {"deleted customer's number, no", "7", false, deletedQuestion, ""},
      {"deleted customer's number, yes", " 7 ", true, deletedQuestion, "10"},
      {"live customer's number, yes", "9", true, CustomerSave::NumberTakenQuestion(), "11"},
      {"free number", "12", true, QString(), "12"},
      {"number a gone customer's memo pad lies under, yes", "20", true,
       xLeftoverQuestion("고객번호", Number(20), "메모"), "13"},
  };
  {
    // Left under 20 by a customer the system check of an earlier version
    // packed away.
    QFile left(Customers::MemoPath(xDataPath(), Number(20)));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("녹내장 진단, 처방 -4.25");
  }
  for (const auto& c : cases) {
    const qint64 customers = LiveRows(tables_.customers);
    QString asked;
    const CustomerSave::Outcome o = Save(EntryState::New, Card(QString::fromLatin1(c.typed), "새손님"),
                                         VisitRules::NewVisit(), 0, [&](const QString& question) {
                                           asked = question;
                                           return c.answer;
                                         });
    EXPECT_EQ(asked, c.question) << c.what;
    if (*c.savedAs) {
      EXPECT_TRUE(o.ok) << c.what << ": " << o.message.toStdString();
      EXPECT_EQ(o.number, Number(QString::fromLatin1(c.savedAs).toInt())) << c.what;
      EXPECT_EQ(LiveRows(tables_.customers), customers + 1) << c.what;
    } else {
      EXPECT_TRUE(o.cancelled) << c.what;
      EXPECT_EQ(LiveRows(tables_.customers), customers) << c.what;
    }
  }
  // Nobody lives under 7; what 김철수 left is still filed under it.
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, false, false).ok);
  ASSERT_TRUE(anm.setOrder("SLM05").ok);
  ASSERT_TRUE(anm.seekExact(Number(7), &found).ok);
  EXPECT_FALSE(found);
  for (const QString& path : {memo, picture}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "김철수의 것");
  }
  // The recall brings 김철수 back under his number.
  const CustomerRecall::Outcome back =
      CustomerRecall::Recall(xDataPath(), {Number(7), QStringLiteral("ANM"), QString(), QString()}, 2026);
  ASSERT_TRUE(back.ok) << back.message.toStdString();
  EXPECT_EQ(Stored(Number(7), &anm).name, "김철수");
}

TEST_F(CustomerSaveTest, InputThatCannotBeStoredIsRefusedAtItsField) {
  struct Case {
    const char* what;
    std::function<void(CustomerCard&, VisitValues&)> spoil;
    const char* field;
  } cases[] = {
      {"emoji in the name", [](CustomerCard& c, VisitValues&) { c.name = QString::fromUtf8("김\xF0\x9F\x98\x80"); },
       "SLM01"},
      {"31 February", [](CustomerCard& c, VisitValues&) { c.birth = "1990.02.31"; }, "ANM01"},
      {"half a date", [](CustomerCard& c, VisitValues&) { c.regDate = "2026.03.  "; }, "SLM07"},
      {"address line too long", [](CustomerCard& c, VisitValues&) { c.address2 = QString(41, 'x'); }, "SLM33"},
      {"visit date", [](CustomerCard&, VisitValues& v) { v.orderDate = "2026.13.01"; }, "ANS02"},
      {"amount too large", [](CustomerCard&, VisitValues& v) { v.total = 99999999999LL; }, "ANS12"},
  };
  for (const Case& c : cases) {
    CustomerCard card = Card("9", "홍길동");
    VisitValues visit = VisitRules::NewVisit();
    c.spoil(card, visit);
    const CustomerSave::Outcome o = Save(EntryState::New, card, visit);
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.field, QString::fromLatin1(c.field)) << c.what;
    EXPECT_FALSE(o.message.isEmpty()) << c.what;
  }
  EXPECT_EQ(LiveRows(tables_.customers), 0);
  EXPECT_EQ(LiveRows(tables_.visits), 0);
  EXPECT_EQ(LiveRows(tables_.events), 0);
}

TEST_F(CustomerSaveTest, LockNotGrantedLeavesTheCustomerAsItWas) {
  ASSERT_TRUE(Save(EntryState::New, Card("5", "원래이름"), VisitRules::NewVisit()).ok);
  Dataset other;
  CustomerCard stored = Stored(Number(5), &other);
  ASSERT_TRUE(other.lockRecord().ok);
  CustomerCard card = CustomerCards::ReadCustomer(tables_.customers);
  card.name = "바뀐이름";
  const CustomerSave::Outcome o = Save(EntryState::Change, card, VisitRules::NewVisit());
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.message.contains("다른 사용자")) << o.message.toStdString();
  ASSERT_TRUE(other.unlockRecord().ok);
  ASSERT_TRUE(other.refresh().ok);
  EXPECT_EQ(other.text("SLM01"), "원래이름");
  EXPECT_EQ(other.integer("ANM05"), 1);
  EXPECT_EQ(LiveRows(tables_.visits), 1);
  EXPECT_EQ(LiveRows(tables_.events), 1);  // only the first save's entry
}

TEST_F(CustomerSaveTest, DeleteTakesVisitsBirthdayAndFamilyAlong) {
  CustomerCard card = Card("6", "삭제될고객");
  card.birth = "1970.01.02";
  ASSERT_TRUE(Save(EntryState::New, card, Visit(1000, true)).ok);
  ASSERT_TRUE(Save(EntryState::New, Card("8", "남는고객"), Visit(2000, true)).ok);
  // A family member with a birthday of customer 6.
  Dataset fam;
  ASSERT_TRUE(OpenSLFAMTable(xDataPath(), fam, true, false).ok);
  ASSERT_TRUE(fam.appendBlank().ok);
  ASSERT_TRUE(fam.setText("SLFAM01", "M" + Number(6)).ok);
  ASSERT_TRUE(fam.setText("SLFAM02", "1").ok);
  ASSERT_TRUE(fam.unlockRecord().ok && fam.commit().ok);
  Dataset& slms = tables_.anniversaries;
  ASSERT_TRUE(slms.appendBlank().ok);
  ASSERT_TRUE(slms.setText("SLMS01", "M" + Number(6)).ok);
  ASSERT_TRUE(slms.setText("SLMS04", "생일기념").ok);
  ASSERT_TRUE(slms.setText("SLMS07", "1").ok);
  ASSERT_TRUE(slms.unlockRecord().ok && slms.commit().ok);

  bool found = false;
  ASSERT_TRUE(tables_.customers.setOrder("SLM05").ok);
  ASSERT_TRUE(tables_.customers.seekExact(Number(6), &found).ok && found);
  const CustomerSave::Outcome o = CustomerSave::Delete(tables_);
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(tables_.customers.raw("SLM05"), Number(8));  // lands on the next one
  EXPECT_EQ(LiveRows(tables_.customers), 1);
  EXPECT_EQ(LiveRows(tables_.visits), 1);
  EXPECT_EQ(LiveRows(slms), 0);
  fam.clearScope();
  EXPECT_EQ(fam.countVisible(), 0);
  ASSERT_TRUE(tables_.events.last().ok);
  EXPECT_EQ(tables_.events.text("SLEVENT04"), "삭제");
  EXPECT_EQ(tables_.events.raw("SLEVENT05"), Number(6));
}

// Two processes save the same customer at once: the one that holds the
// record writes a whole record; the other waits, then writes its whole
// record, or (lock time-out shorter than the wait) writes nothing and says
// so.
TEST_F(CustomerSaveTest, TwoProcessesSavingOneCustomerEachWriteAWholeRecord) {
  CustomerCard card = Card("11", "처음");
  ASSERT_TRUE(Save(EntryState::New, card, VisitRules::NewVisit()).ok);
  tables_.Close();

  auto childSaves = [&](const char* name, const char* phone, int holdMs) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Child: lock the record, hold it, write a whole card.
    GuestTables mine;
    if (!mine.Open(xDataPath(), 1).ok) _exit(2);
    bool found = false;
    mine.customers.setOrder("SLM05");
    mine.customers.seekExact(Number(11), &found);
    if (!found || !mine.customers.lockRecord().ok) _exit(3);
    QThread::msleep(holdMs);
    mine.customers.unlockRecord();
    CustomerCard c = CustomerCards::ReadCustomer(mine.customers);
    c.name = QString::fromUtf8(name);
    c.phone1 = QString::fromLatin1(phone);
    const CustomerSave::Outcome o = CustomerSave::Save(mine, EntryState::Change, c, VisitRules::NewVisit(), 0,
                                                       QString(), {});
    _exit(o.ok ? 0 : 4);
  };

  // The child holds the record for 1.5 s; this process waits only 0.3 s.
  const pid_t child = childSaves("아이", "031 -111-2222", 1500);
  QThread::msleep(400);
  ASSERT_TRUE(tables_.Open(xDataPath(), 1).ok);
  bool found = false;
  ASSERT_TRUE(tables_.customers.setOrder("SLM05").ok);
  ASSERT_TRUE(tables_.customers.seekExact(Number(11), &found).ok && found);
  CustomerCard mine = CustomerCards::ReadCustomer(tables_.customers);
  mine.name = "부모";
  mine.phone1 = "051 -333-4444";
  CustomerSave::Outcome o = Save(EntryState::Change, mine, VisitRules::NewVisit());
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.message.contains("잠시 후 다시 저장")) << o.message.toStdString();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The child's whole record stands, search text included.
  Dataset check;
  CustomerCard stored = Stored(Number(11), &check);
  EXPECT_EQ(stored.name, "아이");
  EXPECT_EQ(stored.phone1, "031 -111-2222");
  EXPECT_EQ(check.text("SLM65"), "아이,0311112222,,01012345678,");
  EXPECT_EQ(stored.count, 2);  // the first save's visit and the child's

  // Saving again after the child let go: a whole record of this process.
  ASSERT_TRUE(tables_.customers.refresh().ok);
  o = Save(EntryState::Change, mine, VisitRules::NewVisit());
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  ASSERT_TRUE(check.refresh().ok);
  EXPECT_EQ(check.text("SLM01"), "부모");
  EXPECT_EQ(check.text("SLM65"), "부모,0513334444,,01012345678,");
  EXPECT_EQ(check.integer("ANM05"), 3);
}

// Several PCs enter new customers at the same moment, each under the number
// its window proposed (the highest plus one): every customer is saved and no
// number is ever held by two of them.
TEST_F(CustomerSaveTest, NewCustomersOfSeveralProcessesNeverShareANumber) {
  tables_.Close();
  constexpr int kProcesses = 4, kEach = 12;
  const qint64 start = QDateTime::currentMSecsSinceEpoch() + 500;
  pid_t children[kProcesses];
  for (int p = 0; p < kProcesses; ++p) {
    children[p] = fork();
    if (children[p] != 0) continue;
    // The PCs wait for each other as long as the program does, so a busy
    // machine slows them down without failing a save.
    dbf::EngineOptions patient = Dataset::Environment();
    patient.lockTimeout = std::chrono::seconds(20);
    Dataset::SetEnvironment(patient);
    GuestTables mine;
    if (!mine.Open(xDataPath(), 1).ok) _exit(2);
    while (QDateTime::currentMSecsSinceEpoch() < start) QThread::msleep(1);
    for (int i = 0; i < kEach; ++i) {
      QString number;
      if (!Customers::NextNumber(mine.customers, &number).ok) _exit(3);
      const CustomerCard card = Card(number, QStringLiteral("손님%1-%2").arg(p).arg(i));
      const CustomerSave::Outcome o =
          CustomerSave::Save(mine, EntryState::New, card, VisitRules::NewVisit(), 0, QString(),
                             [](const QString&) { return true; });
      if (!o.ok) _exit(4);
    }
    _exit(0);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, false, false).ok);
  QSet<QString> numbers;
  int live = 0;
  for (DbResult r = anm.first(); r && !anm.eof(); r = anm.next()) {
    ++live;
    EXPECT_FALSE(numbers.contains(anm.raw("SLM05"))) << "taken twice: " << anm.raw("SLM05").toStdString();
    numbers.insert(anm.raw("SLM05"));
  }
  EXPECT_EQ(live, kProcesses * kEach);
}

}  // namespace
