// Which records of a table become recipients of a group text message, and
// how repeated numbers are marked.
#include "messaging/sms/SmsBatch.h"

#include <gtest/gtest.h>

#include "support/SmsPeopleTable.h"

namespace {

SmsBatchFields Fields() {
  SmsBatchFields f;
  f.NameField = QStringLiteral("NAME");
  f.PhoneField = QStringLiteral("TEL");
  return f;
}

struct PhoneCase {
  const char* stored;
  const char* taken;  // "" not taken
};

class SmsBatchPhones : public ::testing::TestWithParam<PhoneCase> {};

TEST_P(SmsBatchPhones, AMobileNumberIsTakenLaidOutWhateverItsSeparators) {
  SmsPeopleTable people({{QStringLiteral("홍길동"), QString::fromUtf8(GetParam().stored), {}, {}, {}}});
  const SmsBatchResult r = xBuildSmsBatch(people.table(), Fields());
  const QString taken = QString::fromUtf8(GetParam().taken);
  ASSERT_EQ(r.Recipients.Count, taken.isEmpty() ? 0 : 1);
  ASSERT_EQ(r.Recipients.Items.size(), static_cast<size_t>(r.Recipients.Count));
  if (!taken.isEmpty()) {
    EXPECT_EQ(r.Recipients.Items[0].Phone, taken);
    EXPECT_EQ(r.Recipients.Items[0].Name.trimmed(), QStringLiteral("홍길동"));
    EXPECT_EQ(r.Recipients.Items[0].Mark, QLatin1Char(' '));
  }
}

INSTANTIATE_TEST_SUITE_P(Telephones, SmsBatchPhones,
                         ::testing::Values(PhoneCase{"010-3333-4444", "010-3333-4444"},
                                           PhoneCase{"010 3333 4444", "010-3333-4444"},
                                           PhoneCase{"01033334444", "010-3333-4444"},
                                           PhoneCase{"016-333-4444", "016-333-4444"},
                                           PhoneCase{"02-333-4444", ""},
                                           PhoneCase{"0101234", ""},
                                           PhoneCase{"01033334", ""},
                                           PhoneCase{"011333444", "011-333-444"},
                                           PhoneCase{"031-333-4444", ""},
                                           PhoneCase{"", ""}));

TEST(SmsBatch, ASecondTelephoneStandsInForAShortFirstOneOnly) {
  SmsPeopleTable people({
      {QStringLiteral("세글자"), QStringLiteral("010"), QStringLiteral("010-1111-2222"), {}, {}},
      {QStringLiteral("여덟"), QStringLiteral("010-3333"), QStringLiteral("010-5555-6666"), {}, {}},
      // Eleven characters: the first field counts even though it is no mobile.
      {QStringLiteral("서울"), QStringLiteral("02-333-4444"), QStringLiteral("010-7777-8888"), {}, {}},
      {QStringLiteral("빈칸"), {}, QStringLiteral("019 123 4567"), {}, {}},
  });
  SmsBatchFields f = Fields();
  f.SecondPhoneField = QStringLiteral("TEL2");
  const SmsBatchResult r = xBuildSmsBatch(people.table(), f);
  ASSERT_EQ(r.Recipients.Count, 3);
  EXPECT_EQ(r.Recipients.Items[0].Phone, QStringLiteral("010-1111-2222"));
  EXPECT_EQ(r.Recipients.Items[1].Phone, QStringLiteral("010-5555-6666"));
  EXPECT_EQ(r.Recipients.Items[2].Phone, QStringLiteral("019-123-4567"));
  EXPECT_EQ(r.Recipients.Items[2].Name.trimmed(), QStringLiteral("빈칸"));
}

TEST(SmsBatch, ConsentZeroLeavesARecordOutBlankOrOneKeepsIt) {
  SmsPeopleTable people({
      {QStringLiteral("거부"), QStringLiteral("010-1000-0001"), {}, QStringLiteral("0"), QStringLiteral("1")},
      {QStringLiteral("빈값"), QStringLiteral("010-1000-0002"), {}, {}, QStringLiteral("2")},
      {QStringLiteral("동의"), QStringLiteral("010-1000-0003"), {}, QStringLiteral("1"), QStringLiteral("3")},
  });
  SmsBatchFields f = Fields();
  f.ConsentField = QStringLiteral("OK");
  f.KeyField = QStringLiteral("NO");
  const SmsBatchResult r = xBuildSmsBatch(people.table(), f);
  ASSERT_EQ(r.Recipients.Count, 2);
  EXPECT_EQ(r.Recipients.Items[0].Key.trimmed(), QStringLiteral("2"));
  EXPECT_EQ(r.Recipients.Items[1].Key.trimmed(), QStringLiteral("3"));
  // Without a consent field everybody with a mobile number is taken.
  EXPECT_EQ(xBuildSmsBatch(people.table(), Fields()).Recipients.Count, 3);
}

TEST(SmsBatch, RepeatedNumbersAreMarkedAfterTheFirstOccurrence) {
  SmsPeopleTable people({
      {QStringLiteral("가"), QStringLiteral("010-2222-3333"), {}, {}, {}},
      {QStringLiteral("나"), QStringLiteral("010-9999-0000"), {}, {}, {}},
      {QStringLiteral("다"), QStringLiteral("01022223333"), {}, {}, {}},
      {QStringLiteral("라"), QStringLiteral("010 2222 3333"), {}, {}, {}},
  });
  const SmsBatchResult r = xBuildSmsBatch(people.table(), Fields());
  ASSERT_EQ(r.Recipients.Count, 4);
  EXPECT_EQ(r.Recipients.DupeCount, 2);
  EXPECT_EQ(r.Recipients.ExcludedCount, 0);
  QString marks;
  for (const SmsRecipient& p : r.Recipients.Items) marks += p.Mark;
  EXPECT_EQ(marks, QStringLiteral("  **"));
  EXPECT_EQ(xSmsListLine(r.Recipients.Items[2], 3).trimmed(), QStringLiteral("*    3)  010-2222-3333   다"));
  EXPECT_EQ(xSmsListLineName(xSmsListLine(r.Recipients.Items[2], 3)).trimmed(), QStringLiteral("다"));
}

TEST(SmsBatch, ReadFieldIsHowEveryFieldIsRead) {
  SmsPeopleTable people({{QStringLiteral("방문"), QStringLiteral("x"), {}, {}, QStringLiteral("7")}});
  SmsBatchFields f = Fields();
  f.ConsentField = QStringLiteral("CONSENT");
  f.ReadField = [](const Dataset& record, const QString& field) {
    if (field == QStringLiteral("TEL")) return QStringLiteral("010-4444-5555");
    if (field == QStringLiteral("NAME")) return QStringLiteral("고객 ") + record.text(QStringLiteral("NO"));
    if (field == QStringLiteral("CONSENT")) return QStringLiteral("1");
    return QString();
  };
  const SmsBatchResult r = xBuildSmsBatch(people.table(), f);
  ASSERT_EQ(r.Recipients.Count, 1);
  EXPECT_EQ(r.Recipients.Items[0].Phone, QStringLiteral("010-4444-5555"));
  EXPECT_EQ(r.Recipients.Items[0].Name, QStringLiteral("고객 7"));
  f.ReadField = [](const Dataset&, const QString& field) {
    return field == QStringLiteral("CONSENT") ? QStringLiteral("0") : QStringLiteral("010-4444-5555");
  };
  EXPECT_EQ(xBuildSmsBatch(people.table(), f).Recipients.Count, 0);
}

TEST(SmsBatch, AStoppedWalkKeepsWhatItGathered) {
  SmsPeopleTable people({
      {QStringLiteral("가"), QStringLiteral("010-1000-0001"), {}, {}, {}},
      {QStringLiteral("나"), QStringLiteral("010-1000-0002"), {}, {}, {}},
      {QStringLiteral("다"), QStringLiteral("010-1000-0003"), {}, {}, {}},
  });
  const SmsBatchResult r = xBuildSmsBatch(people.table(), Fields(), [](qint64 ordinal) { return ordinal < 3; });
  EXPECT_TRUE(r.Cancelled);
  EXPECT_EQ(r.Recipients.Count, 2);
}

TEST(SmsBatch, AWalkPastTheCapacityKeepsTheFirstAndSaysSo) {
  SmsPeopleTable people({
      {QStringLiteral("가"), QStringLiteral("010-1000-0001"), {}, {}, {}},
      {QStringLiteral("서울"), QStringLiteral("02-333-4444"), {}, {}, {}},
      {QStringLiteral("나"), QStringLiteral("010-1000-0002"), {}, {}, {}},
      {QStringLiteral("다"), QStringLiteral("010-1000-0003"), {}, {}, {}},
  });
  SmsBatchFields f = Fields();
  f.Capacity = 2;
  const SmsBatchResult full = xBuildSmsBatch(people.table(), f);
  EXPECT_TRUE(full.Overflow);
  ASSERT_EQ(full.Recipients.Count, 2);
  EXPECT_EQ(full.Recipients.Items[1].Phone, QStringLiteral("010-1000-0002"));
  // Exactly as many as it holds is no overflow.
  f.Capacity = 3;
  EXPECT_FALSE(xBuildSmsBatch(people.table(), f).Overflow);
  EXPECT_EQ(SmsBatchFields().Capacity, 69999);
}

TEST(SmsBatch, TheWalkFollowsTheTablesQuery) {
  SmsPeopleTable people({
      {QStringLiteral("가"), QStringLiteral("010-1000-0001"), {}, {}, QStringLiteral("1")},
      {QStringLiteral("나"), QStringLiteral("010-1000-0002"), {}, {}, QStringLiteral("2")},
  });
  EXPECT_EQ(xSmsWalkSize(people.table()), 2);
  ASSERT_TRUE(people.table().setQuery(QStringLiteral("NO = '2'")).ok);
  EXPECT_EQ(xSmsWalkSize(people.table()), 1);
  const SmsBatchResult r = xBuildSmsBatch(people.table(), Fields());
  ASSERT_EQ(r.Recipients.Count, 1);
  EXPECT_EQ(r.Recipients.Items[0].Phone, QStringLiteral("010-1000-0002"));
  ASSERT_TRUE(people.table().setQuery(QStringLiteral("NO = '9'")).ok);
  EXPECT_EQ(xBuildSmsBatch(people.table(), Fields()).Recipients.Count, 0);
}

TEST(SmsBatch, LongTextsAreCutTo255BytesOnACharacterBoundary) {
  const QString name = QStringLiteral("가").repeated(200);  // 400 bytes
  const QString cut = xSmsItemText(name);
  EXPECT_EQ(cut.size(), 127);  // 254 bytes: the 128th character would end at byte 256
  EXPECT_EQ(xSmsItemText(QStringLiteral("a") + name).size(), 128);
}

}  // namespace
