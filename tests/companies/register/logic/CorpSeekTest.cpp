// The company quick search without its window: the hits for a table of
// inputs and items with and without the caller's selection and the
// continued search, the exact number search, inputs with quotes, the kept
// state read back as written, and the fields a caller takes.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../support/CompanyFixture.h"
#include "companies/register/TFormCorpDupe.h"
#include "companies/register/TFormCorpSort.h"
#include "companies/register/logic/CorpSeek.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

namespace {

using CompanyFixture::Number;
using Kind = CorpSeek::Result::Kind;

struct Company {
  int number;
  const char* name;
  const char* kind;  // SLM04
  // Set on the card after name, kind and SLM23, so an entry here wins over what the card already
  // holds.
  std::vector<std::pair<const char*, const char*>> fields;
  bool siteMail = true;
  bool headMail = false;
  bool deleted = false;
};

// Korean, Latin and digit texts; no text holds "31", the number of the
// last company.
const std::vector<Company>& Companies() {
  // The hit lists below depend on these rows: another name with 상사 changes several of them. Give a
  // new row its own SLM22 as well, because the fixture's card brings 서울 중구 명동 and the row would
  // turn up in the searches for 명동. Company 7 repeats the name of company 1 but is deleted, so a
  // hit list showing it has let a deleted record through.
  static const std::vector<Company> list = {
      {1, "가나 상사", "매출처",
       {{"SLC08", "홍길동"}, {"SLM13", "010-1234-5678"}, {"SLM27", "02  -555-1234"}, {"SLM22", "서울 중구 명동"},
        {"SLC41", "VIP 고객"}}},
      {2, "Alpha Trading", "매출처",
       {{"SLC08", "John"}, {"SLM12", "010-9999-0001"}, {"SLM22", "Seoul Gangnam-daero 12"}, {"SLC42", "납품처"}}},
      {3, "베타 상사", "매입처",
       {{"SLC18", "이영희"}, {"SLM22", "부산 해운대구 센텀"}, {"SLM31", "34100"}, {"SLM32", "대전 유성구"},
        {"SLM33", "대학로 99"}, {"SLM34", "042-111-2222"}, {"SLM35", "042-111-2223"}}},
      {4, "Say \"Hi\" Co", "기타", {{"SLM22", "인천 남동구"}}},
      {5, "O'Brien 상사", "기타", {{"SLM22", "인천 연수구"}}},
      {7, "가나 상사 지점", "매출처", {{"SLM22", "서울 종로구"}}, true, false, true},
      {12, "열둘 물산", "매출처", {{"SLM22", "광주 북구"}}},
      {31, "델타", "매출처", {{"SLM22", "울산 남구"}}},
  };
  return list;
}

class CorpSeekTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dataset slc;
    ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, true, false).ok);
    for (const Company& c : Companies()) {
      CompanyCard card = CompanyFixture::Card(QString::fromUtf8(c.name));
      card.set("SLM04", QString::fromUtf8(c.kind));
      card.set("SLM23", QString());
      for (const auto& [field, value] : c.fields) card.set(QLatin1String(field), QString::fromUtf8(value));
      card.siteMail = c.siteMail;
      card.headMail = c.headMail;
      CompanyFixture::AddCompany(slc, c.number, card, c.deleted);
    }
    // The filling dataset is closed before slc_ opens the same table, so the searches run on a
    // second, separately opened dataset.
    ASSERT_TRUE(slc.close().ok);
    ASSERT_TRUE(OpenSLCTable(folder_.data(), slc_, false, false).ok);
  }

  // The numbers listed after a search, in the grid's order.
  QList<int> Listed() {
    QList<int> numbers;
    // Walks the records the current query lets through, in the current order, and leaves the
    // dataset at the end. Check the position a search left before calling this. A failed move ends
    // the loop too and shows up as a list that is too short.
    for (DbResult r = slc_.first(); r && !slc_.eof(); r = slc_.next()) numbers << slc_.text("SLM05").trimmed().toInt();
    return numbers;
  }

  TempDataFolder folder_;
  Dataset slc_;
};

TEST_F(CorpSeekTest, FindsTheCompaniesOfEveryItemInsideTheCallersSelection) {
  const QString buyers = QStringLiteral("SLM04 = \"매입처\"");
  // Joined by .or.: the search must still hold for every hit.
  const QString buyersOrOthers = QStringLiteral("SLM04 = \"매입처\" .or. SLM04 = \"기타\"");
  // With buyersOrOthers and 상사, company 4 is the one to watch: it is 기타 but has no 상사 in its name.
  // If the selection followed the search without brackets, .and. would bind tighter than .or. and
  // 4 would be listed beside 3 and 5.
  const struct {
    int item;
    const char* input;
    bool next;
    QString filter;
    // Compared in sequence, not as a set. The runs below ask for no name order, so the numbers
    // must come out ascending.
    QList<int> hits;
  } cases[] = {
      {0, "가나", false, {}, {1}},                // the deleted branch is not listed
      {0, " 가나 상사 ", false, {}, {1}},         // blanks do not count
      {0, "555-1234", false, {}, {1}},            // a telephone typed with a dash
      {0, "555 1234", false, {}, {1}},            // ... or a blank
      {0, "01012345678", false, {}, {1}},         // the representative's mobile
      {0, "상사", false, {}, {1, 3, 5}},          // number order
      {0, "상사", false, buyers, {3}},
      {0, "상사", false, buyersOrOthers, {3, 5}},
      {0, "John", false, {}, {2}},
      {0, "john", false, {}, {}},                 // names keep their case
      {0, "명동", false, {}, {}},                 // an address: not without the continued search
      {0, "명동", true, {}, {1}},                 // the second query
      {0, "명동", true, buyers, {}},              // which carries the selection too
      {0, "seoul gangnam", true, {}, {2}},        // addresses whatever the case
      {0, "VIP", true, {}, {1}},                  // the third query: other items
      {0, "31", false, {}, {}},
      {0, "31", true, {}, {31}},                  // the fourth: the number itself
      {1, "해운대", false, {}, {3}},
      {1, "대전유성", false, {}, {3}},            // the head office lines too
      {1, "SEOUL", false, {}, {2}},
      {1, "명동", false, buyers, {}},
      {2, "납품", false, {}, {2}},
      {2, "VIP고객", false, {}, {1}},
      {0, "Say\"Hi", false, {}, {4}},             // quotes are searched for
      {0, "O'Brien", false, {}, {5}},
      {0, "\") .or. .T. .or. (\"", false, {}, {}},  // and never extend the query
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 [%2] next=%3 filter=%4").arg(c.item).arg(QString::fromUtf8(c.input)).arg(c.next).arg(c.filter).toStdString());
    // A new search for each row, but on the one shared slc_. Run must therefore replace the query
    // left by the row before, or the hits would depend on the order of the table.
    CorpSeek seek(slc_, c.filter.isEmpty() ? 0 : 1, c.filter);
    DbResult error;
    const CorpSeek::Result r = seek.Run(c.item, QString::fromUtf8(c.input), c.next, false, &error);
    // Checked first, because a refused query also comes back as None with a count of 0 and would
    // pass for a row that expects no hits.
    ASSERT_TRUE(error.ok) << error.message.toStdString();
    EXPECT_EQ(Listed(), c.hits);
    EXPECT_EQ(r.count, c.hits.size());
    EXPECT_EQ(seek.count(), c.hits.size());
    // The kind follows from the number of hits: 상사 alone finds three and is Many, with buyers it
    // finds one and is One, and john finds none.
    EXPECT_EQ(r.kind, c.hits.isEmpty() ? Kind::None : c.hits.size() == 1 ? Kind::One : Kind::Many);
    // Holds whichever of the successive queries gave the hits, so the continued search cannot lose
    // the suffix on the way.
    EXPECT_TRUE(seek.query().endsWith(seek.Suffix()));
  }
}

TEST_F(CorpSeekTest, NameOrderListsTheHitsByName) {
  CorpSeek seek(slc_, 0, QString());
  DbResult error;
  // The fourth argument asks for name order. The same input in number order gives 1, 3, 5 in the
  // table above.
  seek.Run(0, "상사", false, true, &error);
  ASSERT_TRUE(error.ok);
  EXPECT_EQ(slc_.orderName(), "SLM01");
  EXPECT_EQ(Listed(), (QList<int>{5, 1, 3}));  // CP949 bytes: Latin before Korean
}

TEST_F(CorpSeekTest, ExactNumberSearchStandsOnTheCompanyAndKeepsNoHitCount) {
  const struct {
    const char* input;
    QString filter;
    Kind kind;
  } cases[] = {
      {"/12", {}, Kind::NumberFound},
      {" / 1 2 ", {}, Kind::NumberFound},
      {"/99", {}, Kind::NumberMissing},
      {"/7", {}, Kind::NumberMissing},                       // deleted
      {"/12", "SLM04 = \"매입처\"", Kind::NumberMissing},     // outside the selection
      {"/3", "SLM04 = \"매입처\"", Kind::NumberFound},
      {"/", {}, Kind::NumberMissing},
      {"/00000000012", {}, Kind::NumberMissing},             // longer than a number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    CorpSeek seek(slc_, c.filter.isEmpty() ? 0 : 1, c.filter);
    DbResult error;
    // Name order is asked for here, yet SLM05 is expected as the order below: the number search
    // sets its own order whatever the caller wants.
    const CorpSeek::Result r = seek.Run(0, QString::fromUtf8(c.input), false, true, &error);
    ASSERT_TRUE(error.ok) << error.message.toStdString();
    EXPECT_EQ(r.kind, c.kind);
    // Stays 0 even when the company is found. A caller has to tell success by the kind, not by the
    // count.
    EXPECT_EQ(seek.count(), 0);
    EXPECT_EQ(slc_.orderName(), "SLM05");
    if (c.kind == Kind::NumberFound) {
      // The expected number is worked out from the input: " / 1 2 " becomes "/12" without blanks,
      // mid(1) leaves "12", and Number gives the form SLM05 is stored in. raw is used so that the
      // padding is compared too.
      EXPECT_EQ(slc_.raw("SLM05"), Number(QString::fromUtf8(c.input).remove(' ').mid(1).toInt()));
    }
  }
  EXPECT_EQ(CorpSeek::Hint({Kind::NumberMissing, 0}), "관리번호가 없습니다. 찾을 자료를 다시 입력하세요");
}

TEST_F(CorpSeekTest, BlankInputKeepsTheCallersSelection) {
  DbResult error;
  CorpSeek whole(slc_, 0, QString());
  CorpSeek::Result r = whole.Run(0, "   ", false, false, &error);
  EXPECT_EQ(r.kind, Kind::Blank);
  EXPECT_EQ(whole.count(), 0);
  EXPECT_EQ(CorpSeek::Hint(r), "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
  // Dashes are dropped like blanks, so an input of dashes alone ends as Blank and not as a search
  // for an empty text, which would be in every name.
  r = whole.Run(0, "--", false, false, &error);  // nothing left to look for
  EXPECT_EQ(r.kind, Kind::Blank);

  CorpSeek buyers(slc_, 5, QStringLiteral("SLM04 = \"기타\""));
  // With a selection, an empty input is no mistake: the selection itself is listed, here companies
  // 4 and 5, and the kind is Many instead of Blank.
  r = buyers.Run(0, "", false, false, &error);
  EXPECT_EQ(r.kind, Kind::Many);
  EXPECT_EQ(Listed(), (QList<int>{4, 5}));
  EXPECT_EQ(buyers.query(), "SLM04 = \"기타\"");
  // No item selected: the selection alone.
  r = buyers.Run(CorpSeekItems::kNone, "가나", false, false, &error);
  EXPECT_EQ(r.kind, Kind::Many);
  EXPECT_EQ(r.count, 2);
  // Without a selection and without an item there is nothing to list. The answer is None, not
  // Blank, since the input does hold text.
  r = whole.Run(CorpSeekItems::kNone, "가나", false, false, &error);
  EXPECT_EQ(r.kind, Kind::None);
}

TEST_F(CorpSeekTest, ASelectionTheEngineRefusesGivesAMessageAndNoHits) {
  // The comparison lacks its right-hand side, so the query cannot be parsed. Run must pass the
  // failure on through error and still return a usable result without hits.
  CorpSeek seek(slc_, 3, QStringLiteral("SLM04 = "));
  DbResult error;
  const CorpSeek::Result r = seek.Run(0, "가나", false, false, &error);
  EXPECT_FALSE(error.ok);
  EXPECT_FALSE(error.message.isEmpty());
  EXPECT_EQ(r.kind, Kind::None);
  EXPECT_EQ(seek.count(), 0);
}

TEST_F(CorpSeekTest, TheKeptSearchComesBackAsWrittenWhateverTheNewSelection) {
  CorpSeekState written;
  {
    CorpSeek seek(slc_, 0, QString());
    DbResult error;
    // Names keep their case, so "pha" finds Alpha Trading while "PHA" would find nothing. A state
    // that came back in capitals would thus break both the input and the query.
    seek.Run(0, "pha", false, true, &error);  // lower-case Latin letters
    ASSERT_EQ(seek.count(), 1);
    // Order, count and record number are taken straight after the search, before anything moves
    // the dataset.
    written.order = slc_.order();
    written.query = seek.query();
    written.count = seek.count();
    written.input = QStringLiteral("pha");
    written.recNo = slc_.recNo();
    // Name order, the continued search and this item all differ from the first-use values, so a
    // field that is not read back shows up. The state only has to survive storage; it need not
    // describe the search just run.
    written.byName = true;
    written.next = true;
    written.item = CorpSeekItems::kOthers;
    ASSERT_TRUE(written.Write());
  }
  // The string store itself upper-cases what it gives back.
  EXPECT_EQ(xReadString("CorpSeek", "SDATA", "_"), "PHA");
  const CorpSeekState read = CorpSeekState::Read(3);
  EXPECT_EQ(read.query, written.query);
  EXPECT_EQ(read.input, "pha");
  EXPECT_EQ(read.order, 1);
  EXPECT_EQ(read.count, 1);
  EXPECT_EQ(read.recNo, written.recNo);
  EXPECT_TRUE(read.byName);
  EXPECT_TRUE(read.next);
  EXPECT_EQ(read.item, CorpSeekItems::kOthers);

  Dataset again;
  ASSERT_TRUE(OpenSLCTable(folder_.data(), again, false, false).ok);
  // Company 2 is 매출처 and lies outside this new selection. It must come back all the same, because
  // the kept query is restored whole, with the suffix it was built with.
  CorpSeek seek(again, 1, QStringLiteral("SLM04 = \"매입처\""));
  ASSERT_TRUE(seek.Restore(read, false).ok);
  EXPECT_EQ(again.order(), 1);
  EXPECT_EQ(seek.count(), 1);
  EXPECT_EQ(again.recNo(), written.recNo);
  EXPECT_EQ(again.text("SLM01"), "Alpha Trading");
}

TEST_F(CorpSeekTest, FirstUseAndASearchWithoutHitsRestoreTheSelectionOnItsLastRecord) {
  const CorpSeekState first = CorpSeekState::Read(3);
  EXPECT_EQ(first.input, "_");
  EXPECT_EQ(first.item, CorpSeekItems::kNamesAndPhones);
  EXPECT_EQ(first.count, 0);
  EXPECT_FALSE(first.byName);
  EXPECT_FALSE(first.next);

  CorpSeekState none = first;
  none.query = QStringLiteral("\"없는업체\" $ SLM65");
  // A count of 0 marks a search without hits. Restore then falls back on the selection and stands
  // on its last record: of companies 4 and 5 in number order, that is 5.
  none.count = 0;
  CorpSeek seek(slc_, 1, QStringLiteral("SLM04 = \"기타\""));
  ASSERT_TRUE(seek.Restore(none, false).ok);
  EXPECT_EQ(slc_.raw("SLM05"), Number(5));  // the selection's last in number order
  EXPECT_EQ(seek.query(), "SLM04 = \"기타\"");

  // A kept query the engine refuses (a hand-edited file): the message, and
  // the selection instead.
  CorpSeekState broken = first;
  broken.query = QStringLiteral("SLM65 $");
  // The count claims hits, unlike the case above, so the fallback here has to come from the
  // refused query. The two records counted afterwards are the selection's 4 and 5, not the 4 kept
  // here.
  broken.count = 4;
  const DbResult refused = seek.Restore(broken, false);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.message.isEmpty());
  EXPECT_EQ(seek.query(), "SLM04 = \"기타\"");
  EXPECT_EQ(seek.count(), 2);

  // A stored item no search has: none selected.
  IniFile(xLocalSettingsFile("SLFOUND.INI")).writeString("SET", "CorpSeek", "9");
  EXPECT_EQ(CorpSeekState::Read(3).item, -1);
}

TEST_F(CorpSeekTest, TheMailingAddressFollowsTheMailCode) {
  Dataset slc;
  ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, true, false).ok);
  const struct {
    bool site, head;
    bool headOffice;
  } cases[] = {{false, false, false}, {true, false, false}, {false, true, true}, {true, true, false}};
  // Counted up before use, so the cards get 41 to 44, clear of the numbers SetUp has taken.
  int n = 40;
  for (const auto& c : cases) {
    CompanyCard card = CompanyFixture::Card("  우편 상사  ", "02  -100-2000");
    card.set("SLC08", " 대표 ");
    card.set("SLC18", "담당");
    card.set("SLM13", "010-1-2");
    card.set("SLM12", "011-3-4");
    card.set("SLM18", "a@b.kr");
    card.set("SLM21", "04500");
    card.set("SLM28", "02-100-2001");
    card.set("SLM31", "34100");
    card.set("SLM32", "대전 유성구");
    card.set("SLM33", "대학로 99 ");
    card.set("SLM34", "042-111-2222");
    card.set("SLM35", "042-111-2223");
    card.siteMail = c.site;
    card.headMail = c.head;
    CompanyFixture::AddCompany(slc, ++n, card);
    SCOPED_TRACE(slc.text("SLM39").toStdString());
    // Pick reads the current record, and nothing positions the dataset in between: AddCompany has
    // to leave it on the company just added.
    const CompanyPick p = CorpSeek::Pick(slc);
    EXPECT_EQ(p.recordNo, slc.recNo());
    EXPECT_EQ(p.companyNo, Number(n));
    EXPECT_EQ(p.companyName, "우편 상사");
    EXPECT_EQ(p.representative, "대표");
    EXPECT_EQ(p.contact, "담당");
    // Widths differ by field and callers see them: this mobile is filled up to 14 characters,
    // while mobile2 comes without padding. Names are trimmed, the zip code has 7 characters and
    // the e-mail 34.
    EXPECT_EQ(p.mobile1.size(), 14);
    EXPECT_EQ(p.mobile1.trimmed(), "010-1-2");
    EXPECT_EQ(p.mobile2, "011-3-4");
    EXPECT_EQ(p.email, QStringLiteral("a@b.kr").leftJustified(34));
    EXPECT_EQ(p.dmZip, c.headOffice ? "34100  " : "04500  ");
    EXPECT_EQ(p.dmAddress1, c.headOffice ? "대전 유성구" : "서울 중구 명동");
    EXPECT_EQ(p.dmAddress2, c.headOffice ? "대학로 99" : "12-3");
    EXPECT_EQ(p.dmPhone, QString(c.headOffice ? "042-111-2222" : "02  -100-2000").leftJustified(14));
    // The general telephone follows the mailing address as well, so for a company with head office
    // mail it is the head office's number.
    EXPECT_EQ(p.phone, p.dmPhone);
    EXPECT_EQ(p.dmFax, QString(c.headOffice ? "042-111-2223" : "02-100-2001").leftJustified(14));
  }
}

TEST(CorpSortKeys, TheKeyRowPicksItemsAndTheKeysBetweenPickNone) {
  const struct {
    char key;
    int item;
  } cases[] = {{'1', 1}, {'3', 3}, {'9', 9}, {':', 0}, {'@', 0}, {'A', 9}, {'E', 9}, {'F', 0}, {'a', 0}, {'0', 0}};
  for (const auto& c : cases) EXPECT_EQ(TFormCorpSort::ItemOfKey(QLatin1Char(c.key)), c.item) << c.key;
}

TEST(CorpDupeText, BlanksAndDashesDoNotCount) {
  // The digits are joined to 01012345678 before they are quoted, and are looked for anywhere
  // inside SLM65.
  EXPECT_EQ(TFormCorpDupe::Condition("010 1234-5678"), "\"01012345678\" $ SLM65");
}

}  // namespace
