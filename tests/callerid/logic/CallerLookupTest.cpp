// The caller lookup: customers before companies, record order among
// customers, the area-code switch, the two caller texts, and numbers that
// must not reach the query as they are.
#include "callerid/logic/CallerLookup.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../support/CallerFixture.h"
#include "customers/data/CustomerTables.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"

using CallerFixture::Owner;

namespace {

class CallerLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString d = data_.data();
    CallerFixture::AddCustomer(d, {1, QStringLiteral("김서울"), QStringLiteral("02-321-4567"), QString(),
                                   QStringLiteral("서울 종로구"), QStringLiteral("1-1")});
    CallerFixture::AddCustomer(d, {2, QStringLiteral("이지역"), QStringLiteral("555-1234"), QString()});
    CallerFixture::AddCustomer(d, {3, QStringLiteral("박휴대"), QString(), QStringLiteral("010-9876-5432")});
    CallerFixture::AddCustomer(d, {4, QStringLiteral("최공유"), QStringLiteral("02-777-1111")});
    CallerFixture::AddCustomer(d, {5, QStringLiteral("정공유"), QStringLiteral("02-777-1111")});
    CallerFixture::AddCustomer(d, {6, QStringLiteral("한둘다"), QStringLiteral("031-222-3333")});
    Owner shop{7, QStringLiteral("(주)둘다상사"), QStringLiteral("031-222-3333")};
    CallerFixture::AddCompany(d, shop);
    Owner branch{8, QStringLiteral("지점상사"), QStringLiteral("888-9999"), QStringLiteral("010-1111-2222"),
                 QStringLiteral("본사 주소"), QStringLiteral("본사 2층"), QStringLiteral("지점 주소"),
                 QStringLiteral("지점 1층"), QStringLiteral("1")};
    CallerFixture::AddCompany(d, branch);
    Owner head = branch;
    head.number = 9;
    head.name = QStringLiteral("본사상사");
    head.phone = QStringLiteral("444-5555");
    head.mailTo = QStringLiteral("2");
    CallerFixture::AddCompany(d, head);
    ASSERT_TRUE(OpenCustomerTable(d, anm_, true, false).ok);
    ASSERT_TRUE(OpenSLCTable(d, slc_, true, false).ok);
  }

  // `warm`: after the start's warm-up has ended.
  TCallerData Look(const QString& number, bool strip, bool warm = false) {
    CallerLookup lookup(&anm_, &slc_);
    lookup.setStripAreaCode(strip);
    if (warm) {
      lookup.StartWarmUp();
      while (!lookup.WarmedUp()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    TCallerData caller;
    caller.Name = QStringLiteral("left over");
    lookup.LookupCaller(number, QStringLiteral("N"), caller);
    return caller;
  }

  TempDataFolder data_;
  Dataset anm_, slc_;
};

struct Case {
  const char* number;
  bool strip;
  int expected;  // owner number, 0 none
  const char* kind;
};

TEST_F(CallerLookupTest, FindsTheOwnerByTheRulesOfTheAreaCodeSwitch) {
  const Case cases[] = {
      {"023214567", false, 1, "P"},      // whole number in the search text
      {"023214567", true, 1, "P"},
      {"025551234", true, 2, "P"},       // Seoul: without "02" as fallback
      {"025551234", false, 0, "P"},
      {"0315551234", true, 2, "P"},      // other area codes lose 3 characters
      {"0315551234", false, 0, "P"},
      {"01098765432", true, 3, "P"},     // mobiles stay whole
      {"01198765432", true, 0, "P"},     // ... so "01" + rest never matches a shorter number
      {"027771111", true, 4, "P"},       // two customers: the lower record number
      {"0312223333", true, 6, "P"},      // customer beats company
      {"028889999", true, 8, "C"},       // company only without the area code
      {"028889999", false, 0, "P"},
      {" 024445555 ", true, 9, "C"},     // trimmed
  };
  for (const bool warm : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.number) + (c.strip ? " DDDNO" : "") + (warm ? " after the warm-up" : ""));
      const TCallerData caller = Look(QString::fromLatin1(c.number), c.strip, warm);
      EXPECT_EQ(caller.Kind, QLatin1String(c.kind));
      if (c.expected == 0) {
        EXPECT_TRUE(caller.CustomerNo.isEmpty());
        EXPECT_TRUE(caller.Name.isEmpty());
        EXPECT_TRUE(caller.Info.isEmpty());
      } else {
        EXPECT_EQ(caller.CustomerNo, CallerFixture::Number(c.expected));
      }
    }
  }
}

TEST_F(CallerLookupTest, CallerTextsAndAddressesAsStored) {
  const TCallerData person = Look(QStringLiteral("023214567"), true);
  EXPECT_EQ(person.Name, QStringLiteral("김서울").leftJustified(30 - 3, QLatin1Char(' ')));  // 6 bytes of 30
  EXPECT_EQ(person.Address1.trimmed(), QStringLiteral("서울 종로구"));
  EXPECT_TRUE(person.Info.startsWith(QStringLiteral(" 고객번호: 1\r\n 고객성명: 김서울"))) << person.Info.toStdString();
  EXPECT_TRUE(person.Info.contains(QStringLiteral("\r\n 전화번호: 02-321-4567")));
  EXPECT_TRUE(person.Info.contains(QStringLiteral("\r\n 휴 대 폰: ")));

  const TCallerData branch = Look(QStringLiteral("028889999"), true);
  EXPECT_EQ(branch.Address1.trimmed(), QStringLiteral("지점 주소"));  // SLM39 not "2": business unit
  EXPECT_EQ(branch.Address2.trimmed(), QStringLiteral("지점 1층"));
  EXPECT_TRUE(branch.Info.startsWith(QStringLiteral(" 고객번호 : 8\r\n 업 체 명 : 지점상사"))) << branch.Info.toStdString();
  EXPECT_TRUE(branch.Info.contains(QStringLiteral("\r\n 본사전화 : ")));
  const TCallerData head = Look(QStringLiteral("024445555"), true);
  EXPECT_EQ(head.Address1.trimmed(), QStringLiteral("본사 주소"));  // "2": head office
  EXPECT_EQ(head.Address2.trimmed(), QStringLiteral("본사 2층"));
}

TEST_F(CallerLookupTest, EmptyAndQuotedNumbersFindNobody) {
  for (const char* n : {"", "   ", "\"", "12\"34", "'\" $ SLM65 .or. \"", "0200"}) {
    SCOPED_TRACE(n);
    const TCallerData caller = Look(QString::fromLatin1(n), true);
    EXPECT_TRUE(caller.CustomerNo.isEmpty());
    EXPECT_EQ(caller.Kind, QStringLiteral("P"));
  }
}

// The customer lookup finds its record without running the condition over
// the table; it must reach the record the condition and first() reach, in
// record order, for any text: deleted records skipped, a match only where
// a character starts, texts that would break a quoted condition.
TEST_F(CallerLookupTest, FindsTheRecordTheConditionFindsFirst) {
  ASSERT_TRUE(anm_.go(4).ok);  // 최공유, the first of two with 02-777-1111
  ASSERT_TRUE(anm_.deleteRecord().ok);
  const QString straddling = Cp949::Decode(QByteArray("\xE8\xBC"));  // last byte of 김, first of 서
  const QString texts[] = {QStringLiteral("023214567"), QStringLiteral("7771111"), QStringLiteral("1111"),
                           QStringLiteral("서울"), QStringLiteral("공유"), QStringLiteral("01098765432"),
                           QStringLiteral(","), straddling, QStringLiteral("12\"34"), QStringLiteral("'\" $ SLM65 .or. \""),
                           QStringLiteral("0319998877"), QStringLiteral("�")};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    quint32 expected = 0;
    anm_.setOrder(0);
    const DbResult q = anm_.setQuery(xQuote(text) + QStringLiteral(" $ SLM65"));
    if (q.ok && anm_.queryCount() > 0 && anm_.first().ok && !anm_.eof()) expected = anm_.recNo();
    anm_.clearQuery();
    anm_.go(1);
    const bool found = CallerLookup::FindCustomer(anm_, {text});
    EXPECT_EQ(found, expected != 0);
    if (found) EXPECT_EQ(anm_.recNo(), expected);
  }
  EXPECT_EQ(Look(QStringLiteral("027771111"), true).CustomerNo, CallerFixture::Number(5));
  // The whole number in a later record beats the number without its area
  // code in an earlier one, however the records lie.
  CallerFixture::AddCustomer(data_.data(), {10, QStringLiteral("서울이"), QStringLiteral("02-555-1234")});
  EXPECT_EQ(Look(QStringLiteral("025551234"), true).CustomerNo, CallerFixture::Number(10));
  EXPECT_EQ(Look(QStringLiteral("0315551234"), true).CustomerNo, CallerFixture::Number(2));
}

// Customers with all four telephones, typed with and without dashes and
// blanks, one number shared by two, the first of them deleted: the lookup
// (through the keys of the search text's order) reaches the customer the
// condition over the records reaches first, for every number rung.
TEST_F(CallerLookupTest, FindsTheCustomerTheRecordsGiveForEveryTelephoneField) {
  struct Customer {
    int number;
    const char* phone1;
    const char* phone2;
    const char* mobile1;
    const char* mobile2;
  };
  const Customer more[] = {
      {21, "02-345-6789", "", "", ""},          {22, "", "0314567890", "", ""},
      {23, "", "", "010 2222 3333", ""},        {24, "", "", "", "011-444-5555"},
      {25, "032-111-2222", "02 345 6789", "", ""}, {26, "032-111-2222", "", "", "010-9999-0000"},
  };
  for (const Customer& c : more) {
    ASSERT_TRUE(anm_.appendBlank().ok);
    const QString name = QStringLiteral("고객") + QString::number(c.number);
    const QString p1 = QLatin1String(c.phone1), p2 = QLatin1String(c.phone2), m1 = QLatin1String(c.mobile1),
                  m2 = QLatin1String(c.mobile2);
    for (const auto& [field, value] : {std::pair{"SLM05", CallerFixture::Number(c.number)}, std::pair{"SLM01", name},
                                       std::pair{"SLM27", p1}, std::pair{"SLM28", p2}, std::pair{"SLM12", m1},
                                       std::pair{"SLM13", m2},
                                       std::pair{"SLM65", Customers::SearchName(name, p1, p2, m1, m2)}})
      ASSERT_TRUE(anm_.setText(QLatin1String(field), value).ok) << field;
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
  }
  ASSERT_TRUE(anm_.go(anm_.recordCount() - 1).ok);  // customer 25, first of two with 032-111-2222
  ASSERT_TRUE(anm_.deleteRecord().ok);
  const char* rung[] = {"023456789", "3456789",  "0314567890", "01022223333", "0114445555", "0321112222",
                        "1112222",   "01099990000", "0319990000", "02-345-6789", "023214567", "0200000000"};
  for (const char* number : rung) {
    for (const bool strip : {true, false}) {
      SCOPED_TRACE(std::string(number) + (strip ? " DDDNO" : ""));
      const QString t = QString::fromLatin1(number);
      const QString s = CallerLookup::WithoutAreaCode(t, strip);
      QString expected;
      anm_.setOrder(0);
      for (const QString& text : s != t ? QStringList{t, s} : QStringList{t}) {
        const DbResult q = anm_.setQuery(xQuote(text) + QStringLiteral(" $ SLM65"));
        const bool hit = q.ok && anm_.queryCount() > 0 && anm_.first().ok && !anm_.eof();
        if (hit) expected = anm_.raw(QStringLiteral("SLM05"));
        anm_.clearQuery();
        if (hit) break;
      }
      const TCallerData caller = Look(t, strip);
      if (!expected.isEmpty()) {
        EXPECT_EQ(caller.CustomerNo, expected);
        EXPECT_EQ(caller.Kind, QStringLiteral("P"));
      } else {
        EXPECT_TRUE(caller.CustomerNo.isEmpty() || caller.Kind == QLatin1String("C")) << caller.CustomerNo.toStdString();
      }
    }
  }
  EXPECT_EQ(Look(QStringLiteral("0321112222"), true).CustomerNo, CallerFixture::Number(26));
  EXPECT_EQ(Look(QStringLiteral("023456789"), true).CustomerNo, CallerFixture::Number(21));
}

TEST_F(CallerLookupTest, RecordExistsComparesTheWholeNumber) {
  CallerLookup lookup(&anm_, &slc_);
  EXPECT_TRUE(lookup.RecordExists(CallerFixture::Number(3), QStringLiteral("P")));
  EXPECT_FALSE(lookup.RecordExists(CallerFixture::Number(8), QStringLiteral("P")));
  EXPECT_TRUE(lookup.RecordExists(CallerFixture::Number(8), QStringLiteral("C")));
  EXPECT_FALSE(lookup.RecordExists(QStringLiteral("        1"), QStringLiteral("P")));  // not "         1"
  // A lookup's hits do not hide the other records.
  Look(QStringLiteral("023214567"), true);
  EXPECT_TRUE(lookup.RecordExists(CallerFixture::Number(5), QStringLiteral("P")));
  EXPECT_EQ(anm_.order(), 0);
}

TEST(CallerVersionTest, CharacterSerialPassesNumericSerialFails) {
  TempDataFolder data;
  Dataset log, slc;
  EXPECT_TRUE(xCallerTablesCurrent(data.data(), log, slc));
  EXPECT_TRUE(log.isOpen());
  EXPECT_TRUE(slc.isOpen());
  log.close();
  slc.close();

  // An older call log whose serial is a number.
  TableLayout layout = *FindTableLayout(QStringLiteral("SLCIDT.DBF"));
  for (dbf::FieldDesc& f : layout.fields)
    if (QString::fromLatin1(f.name.c_str()) == QLatin1String("CIDSNUM")) f = NumField("CIDSNUM", 20);
  data.removeDataFile(QStringLiteral("SLCIDT.DBF"));
  data.removeDataFile(QStringLiteral("SLCIDT.SMT"));
  data.removeDataFile(QStringLiteral("SLCIDT.NSX"));
  ASSERT_TRUE(xCreateTable(data.dataFile(QStringLiteral("SLCIDT.DBF")), layout).ok);
  EXPECT_FALSE(xCallerTablesCurrent(data.data(), log, slc));
  EXPECT_FALSE(log.isOpen());
  EXPECT_FALSE(slc.isOpen());
  EXPECT_TRUE(xCallerVersionMessage().contains(QStringLiteral("정밀검사")));
}

TEST(CallerVersionTest, AnEarlierKitsCallLogIsRefusedAndLeftAsItIs) {
  TempDataFolder data;
  // The call log as the kit of the previous version laid it out.
  TableLayout earlier = *FindTableLayout(QStringLiteral("SLCIDT.DBF"));
  earlier.fields = {CharField("CIDDATE", 10), CharField("CIDTIME", 8), CharField("CIDSERI", 10),
                    CharField("CIDSNUM", 20), CharField("CIDMODE", 1)};
  for (const char* f : {"SLCIDT.DBF", "SLCIDT.SMT", "SLCIDT.NSX"}) data.removeDataFile(QLatin1String(f));
  ASSERT_TRUE(xCreateTable(data.dataFile(QStringLiteral("SLCIDT.DBF")), earlier).ok);
  QFile file(data.dataFile(QStringLiteral("SLCIDT.DBF")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  Dataset log, slc;
  EXPECT_FALSE(xCallerTablesCurrent(data.data(), log, slc));
  EXPECT_FALSE(log.isOpen());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray after = file.readAll();
  ASSERT_EQ(after.size(), before.size());
  after[28] = before[28];  // the header's index flag, set when the opener made the index
  EXPECT_EQ(after, before);
}

}  // namespace
