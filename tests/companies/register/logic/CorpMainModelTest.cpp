// The company window's work without the window: display, new, change,
// save with its event entry, call-log update and memo pad, delete, moving.
#include <gtest/gtest.h>

#include <QFile>

#include "../../support/CompanyFixture.h"
#include "companies/data/CompanyTables.h"
#include "companies/register/logic/CorpMainModel.h"
#include "dbf/Table.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"
#include "library/files/TextFiles.h"
#include "library/settings/Folders.h"
#include "library/text/Cp949.h"
#include "platform/Clock.h"

namespace {

using CompanyFixture::Number;

// Each test gets its own data folder with companies 1 to 3 and a model opened on it. Field and
// Companies read through Datasets of their own, so they check what was stored and not what the
// model has in memory.
class CorpMainModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default date of a new company and the search text built from it depend on today, so the
    // clock is held at 2026.03.05. The setting is static and would reach later tests, which is why
    // TearDown replaces it with a null time.
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 1);
    CompanyFixture::AddCompanies(data(), {1, 2, 3});
    Open();
  }
  void TearDown() override {
    model_.Close();
    Clock::SetFixedForTesting(QDateTime());
  }
  // Kept apart from SetUp so that a test can close the model and open it again on the same folder.
  void Open() { ASSERT_TRUE(model_.Open(data(), 3).ok); }
  const QString& data() const { return folder_.data(); }
  // A new company with the card's texts over the window's new card.
  CorpOutcome AddNew(const QString& name, const QString& memo = QString(), bool yes = true, int* asked = nullptr) {
    // BeginNew fills the card with the proposed number and the defaults, and just the name is put
    // over them. The answer to the question about a taken number is yes, and asked, if given,
    // counts how often the question came.
    CompanyCard card;
    QString last;
    EXPECT_TRUE(model_.BeginNew(&card, &last).ok);
    card.set("SLM01", name);
    return model_.Save(card, memo, [=] {
      if (asked) ++*asked;
      return yes;
    });
  }
  // Stored fields of company n.
  QString Field(int n, const char* field) {
    Dataset slc;
    EXPECT_TRUE(OpenSLCTable(data(), slc, false, false).ok);
    bool found = false;
    EXPECT_TRUE(slc.seekExact(Number(n), &found).ok);
    EXPECT_TRUE(found) << n;
    // The raw value keeps the blanks that fill up the field, so callers trim it when the text may
    // be shorter than the field.
    return slc.raw(QLatin1String(field));
  }
  qint64 Companies() {
    Dataset slc;
    EXPECT_TRUE(OpenSLCTable(data(), slc, false, false).ok);
    // Deleted records are left out: three companies, one added and one deleted, give 3.
    return slc.countVisible();
  }

  TempDataFolder folder_;
  CorpMainModel model_;
};

TEST_F(CorpMainModelTest, ShowsTheLastCompanyWithCounterAndOrder) {
  // Nothing has moved the table since Open, so this is the company the window starts on.
  const CorpView v = model_.Show();
  EXPECT_FALSE(v.none);
  EXPECT_EQ(v.card.value("SLM05"), Number(3));
  EXPECT_EQ(v.card.value("SLM01"), CompanyFixture::GeneratedName(3));
  EXPECT_EQ(v.counter, "3 / 3");
  EXPECT_EQ(v.orderName, "관리번호순");
  EXPECT_EQ(v.pictureCaption, "그림참조");
  EXPECT_EQ(v.documentCaption, "문서파일");
  EXPECT_TRUE(v.card.siteMail);
  EXPECT_FALSE(v.card.headMail);
}

TEST_F(CorpMainModelTest, TheCounterCountsLiveCompaniesOnly) {
  // Deleted companies keep their records until the table is packed; the
  // counter neither counts them nor places the shown company after them.
  ASSERT_TRUE(model_.GoToNumber("1"));
  // With company 1 deleted, company 2 is the first of two. Counting deleted records would give "2
  // / 3".
  ASSERT_TRUE(model_.Delete().ok);
  ASSERT_TRUE(model_.GoToNumber("2"));
  EXPECT_EQ(model_.Show().counter, "1 / 2");
  ASSERT_TRUE(model_.Delete().ok);
  model_.Move(CorpMainModel::Step::Last);
  EXPECT_EQ(model_.Show().counter, "1 / 1");
  model_.Close();
  Open();
  EXPECT_EQ(model_.Show().counter, "1 / 1") << "the same after the window opens again";
}

TEST_F(CorpMainModelTest, PictureMemoAndDocumentsOfTheShownCompany) {
  // QFile does not create missing folders, so IMAGE has to exist before the picture is opened for
  // writing.
  ASSERT_TRUE(QDir().mkpath(data() + "/IMAGE"));
  // The file name takes the number without its padding. An empty file is enough, as the caption
  // follows from the file being there.
  QFile picture(data() + "/IMAGE/MC3.OLE");
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.close();
  ASSERT_TRUE(xSaveLines({"첫 줄", "둘째 줄"}, data() + "/MEMO/SLC-3.TXT"));
  {
    Dataset doc;
    ASSERT_TRUE(OpenSLDOCTable(data(), doc, true, false).ok);
    ASSERT_TRUE(doc.appendBlank().ok);
    // The document key is the letter C followed by the padded number, unlike the bare 3 in the
    // names of the picture and memo files.
    ASSERT_TRUE(doc.setText("SLDOC01", "C" + Number(3)).ok);
    ASSERT_TRUE(doc.setInteger("SLDOC02", 2).ok);
    ASSERT_TRUE(doc.unlockRecord().ok);
    ASSERT_TRUE(doc.commit().ok);
  }
  const CorpView v = model_.Show();
  EXPECT_EQ(v.pictureCaption, "그림있음");
  EXPECT_EQ(v.documentCaption, "문서있음");
  EXPECT_EQ(v.memo, QStringList({"첫 줄", "둘째 줄"}));
  // Company 2 has no picture, documents or memo, so this shows that nothing of company 3 stays on
  // display after a move.
  model_.Move(CorpMainModel::Step::Prior);
  const CorpView two = model_.Show();
  EXPECT_EQ(two.pictureCaption, "그림참조");
  EXPECT_EQ(two.documentCaption, "문서파일");
  EXPECT_TRUE(two.memo.isEmpty());
}

TEST_F(CorpMainModelTest, EveryWriteLogsItsEventWithAnEmptyDetail) {
  ASSERT_TRUE(AddNew("새 업체").ok);
  ASSERT_TRUE(model_.GoToNumber("2"));
  ASSERT_TRUE(model_.BeginChange().ok);
  // The card is read from the record being changed, so the fields the test does not touch are
  // saved back with their own values.
  CompanyCard card = CompanyCards::Read(model_.companies());
  card.set("SLC08", "홍길동");
  ASSERT_TRUE(model_.Save(card, QString(), {}).ok);
  ASSERT_TRUE(model_.GoToNumber("1"));
  ASSERT_TRUE(model_.Delete().ok);
  // One entry for each write, in the order made: 입력 for the new company, 수정 for the change, 삭제 for
  // the deletion, each with the company's number.
  EXPECT_EQ(CompanyFixture::Events(data()), QStringList({"SLC 입력 4", "SLC 수정 2", "SLC 삭제 1"}));
  EXPECT_EQ(Field(2, "SLC08").trimmed(), "홍길동");
  EXPECT_EQ(Companies(), 3);
}

TEST_F(CorpMainModelTest, ANewCompanyStartsFromTheRememberedMailCodeAndToday) {
  // The mail code adds 1 for the site box and 2 for the head office box. The remembered 3
  // therefore ticks both, and clearing the site box before the save leaves 2 to be remembered.
  ASSERT_TRUE(xWriteFound("SLC", 3));
  CompanyCard card;
  // Set before BeginNew to show that the choice of address form is carried over into the new card
  // and not reset.
  card.siteRoadName = true;
  QString last;
  ASSERT_TRUE(model_.BeginNew(&card, &last).ok);
  EXPECT_EQ(model_.state(), CorpState::New);
  EXPECT_EQ(last, Number(3));
  EXPECT_EQ(card.value("SLM05"), Number(4));
  EXPECT_EQ(card.value("SLM07"), "2026.03.05");
  EXPECT_EQ(card.value("SLM12"), "01");
  EXPECT_EQ(card.value("SLM13"), "01");
  EXPECT_EQ(card.value("SLM01"), "");
  EXPECT_TRUE(card.siteMail && card.headMail && card.sms && card.siteRoadName);
  // The save remembers this company's mail code for the next one.
  card.siteMail = false;
  ASSERT_TRUE(model_.Save(card, QString(), {}).ok);
  EXPECT_EQ(xReadFound("SLC"), 2);
}

TEST_F(CorpMainModelTest, TheSaveWritesSearchTextsMailFieldsAndCases) {
  CompanyCard card;
  QString last;
  ASSERT_TRUE(model_.BeginNew(&card, &last).ok);
  card.set("SLM01", "한빛 상사");
  card.set("SLC06", "ab");
  card.set("SLM18", "Info@HanBit.CO.KR");
  // The blank at the end and the hyphens must not reach the search text, which holds 01012345678.
  card.set("SLM13", "010-1234-5678 ");
  card.set("SLM27", "    -         ");
  card.set("SLM29", "01 -");
  // The two postal codes differ so that SLM17 tells which address was taken for the mail. With
  // both boxes ticked SLM39 is 1 + 2 = 3, and the head office's 200-200 wins.
  card.set("SLM21", "100-100");
  card.set("SLM31", "200-200");
  card.set("SLC41", "기타 하나");
  card.set("SLC42", "기타 셋");
  card.siteMail = true;
  card.headMail = true;
  ASSERT_TRUE(model_.Save(card, QString(), {}).ok);
  EXPECT_EQ(Field(4, "SLC06"), "AB");
  EXPECT_EQ(Field(4, "SLM18").trimmed(), "info@hanbit.co.kr");
  EXPECT_EQ(Field(4, "SLM39"), "3");
  EXPECT_EQ(Field(4, "SLM17"), "200-200");  // both boxes: the head office
  // The mobile left at its "01" preset is stored blank, as are telephones
  // left at their empty mask.
  EXPECT_EQ(Field(4, "SLM12").trimmed(), "");
  EXPECT_EQ(Field(4, "SLM27").trimmed(), "");
  EXPECT_EQ(Field(4, "SLM29").trimmed(), "");
  // Date, name without blanks, then the telephones as digits. The numbers stored blank add no
  // text, but their commas stay.
  EXPECT_EQ(Field(4, "SLM65").trimmed(), "2026.03.05한빛상사01012345678,,,,,,,");
  EXPECT_EQ(Field(4, "SLM64").trimmed(), "기타하나기타셋");
  EXPECT_EQ(Field(4, "SLM49"), "1");
}

// The head office switches to the road-name form: the stored parcel-number
// address moves to SLM91-SLM93, whose line 2 holds 40 bytes (SLM33 50).
TEST_F(CorpMainModelTest, ASwitchOfFormKeepsThePreviousAddressCutToItsField) {
  // A Hangul syllable takes two bytes in CP949, so "가" lies on bytes 40 and 41. A cut at exactly
  // 40 bytes would keep half of it; the stored text must end after the 39 letters.
  const QString line2 = QString(39, QLatin1Char('A')) + QStringLiteral("가나ABCD");  // 45 characters, 49 bytes
  ASSERT_TRUE(model_.GoToNumber("2"));
  ASSERT_TRUE(model_.BeginChange().ok);
  CompanyCard card = CompanyCards::Read(model_.companies());
  card.set("SLM31", "100-200");
  card.set("SLM32", "지번 주소");
  card.set("SLM33", line2);
  ASSERT_TRUE(model_.Save(card, QString(), {}).ok);
  EXPECT_EQ(Field(2, "SLM33").trimmed(), line2);
  EXPECT_EQ(Field(2, "SLM90"), "N");

  // The second change starts from the stored parcel-number address. The card's three address
  // fields are then overwritten, so what arrives in SLM91 to SLM93 must come from what was stored
  // before, not from the card.
  ASSERT_TRUE(model_.BeginChange().ok);
  card = CompanyCards::Read(model_.companies());
  card.headRoadName = true;
  card.set("SLM31", "04524");
  card.set("SLM32", "도로명 주소");
  card.set("SLM33", "(명동)");
  ASSERT_TRUE(model_.Save(card, QString(), {}).ok);
  EXPECT_EQ(Field(2, "SLM90"), "Y");
  EXPECT_EQ(Field(2, "SLM32").trimmed(), "도로명 주소");
  EXPECT_EQ(Field(2, "SLM91"), "100-200");
  EXPECT_EQ(Field(2, "SLM92").trimmed(), "지번 주소");
  EXPECT_EQ(Field(2, "SLM93").trimmed(), QString(39, QLatin1Char('A')));  // 40 would split "가"
  // The search text joins the site address and the new head office address without blanks; the
  // previous address is not in it.
  EXPECT_EQ(Field(2, "SLM66").trimmed(), "서울중구명동12-3도로명주소(명동)");
}

// A typed number a deleted company held is asked about as taken: the
// deleted company's ledger, memo and picture would pass to the new one.
TEST_F(CorpMainModelTest, ATypedNumberOfADeletedCompanyIsAskedAboutAsTaken) {
  ASSERT_TRUE(model_.GoToNumber("3"));
  ASSERT_TRUE(model_.Delete().ok);
  CompanyCard card;
  QString last;
  ASSERT_TRUE(model_.BeginNew(&card, &last).ok);
  EXPECT_EQ(card.value("SLM05"), Number(4));  // the deleted highest is not issued again
  // Typed without padding, and still recognised as the number the deleted record holds.
  card.set("SLM05", "3");
  card.set("SLM01", "다시 3번");
  int asked = 0;
  // No: nothing written, the entry stays.
  CorpOutcome o = model_.Save(card, QString(), [&] { ++asked; return false; });
  EXPECT_TRUE(o.cancelled);
  // The counter runs on over both saves, so 1 here and 2 below mean one question for each save.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(model_.state(), CorpState::New);
  EXPECT_EQ(CompanyFixture::Events(data()), QStringList({"SLC 삭제 3"}));
  // Yes: the next free number.
  o = model_.Save(card, QString(), [&] { ++asked; return true; });
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  // Number 3 is still held by the deleted record, so the next free one is 4, the number BeginNew
  // had proposed.
  EXPECT_EQ(o.number, Number(4));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(model_.companies().raw("SLM05"), Number(4));
  EXPECT_EQ(model_.state(), CorpState::Browse);
}

TEST_F(CorpMainModelTest, ADateThatDoesNotExistIsRefusedAtItsField) {
  for (const char* field : {"SLM07", "SLC09"}) {
    CompanyCard card;
    QString last;
    ASSERT_TRUE(model_.BeginNew(&card, &last).ok);
    // Well formed, but February 2025 has 28 days, so the check has to go by the calendar and not
    // by the pattern.
    card.set(QLatin1String(field), "2025.02.30");
    const CorpOutcome o = model_.Save(card, QString(), {});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.field, field);
    EXPECT_TRUE(o.message.contains("없는 날짜")) << o.message.toStdString();
    // Drops the refused entry and returns the model to Browse, so that the next field starts with
    // a fresh card.
    model_.Cancel();
  }
  EXPECT_EQ(Companies(), 3);
  EXPECT_TRUE(CompanyFixture::Events(data()).isEmpty());
}

TEST_F(CorpMainModelTest, TextCp949CannotHoldIsRefusedBeforeAnythingIsWritten) {
  CompanyCard card;
  QString last;
  ASSERT_TRUE(model_.BeginNew(&card, &last).ok);
  // The emoji has no code in CP949. The refusal names the field, and the same entry can be
  // corrected and saved again without another BeginNew.
  card.set("SLM01", QStringLiteral("상사 😀"));
  CorpOutcome o = model_.Save(card, QString(), {});
  EXPECT_EQ(o.field, "SLM01");
  card.set("SLM01", "상사");
  o = model_.Save(card, QStringLiteral("메모 😀"), {});
  EXPECT_EQ(o.field, "MEMO");
  // The second refusal was for the memo while the card itself was fine. Still three companies
  // means the memo is checked before the record is written.
  EXPECT_EQ(Companies(), 3);
  EXPECT_TRUE(CompanyFixture::Events(data()).isEmpty());
}

// A memo emptied and saved stays empty; the old text does not come back.
TEST_F(CorpMainModelTest, AnEmptiedMemoEmptiesTheStoredFile) {
  ASSERT_TRUE(AddNew("메모 업체", "첫 메모\n둘째").ok);
  EXPECT_EQ(model_.Show().memo, QStringList({"첫 메모", "둘째"}));
  ASSERT_TRUE(model_.BeginChange().ok);
  // Blanks and line breaks alone count as an empty memo.
  ASSERT_TRUE(model_.Save(CompanyCards::Read(model_.companies()), "  \n", {}).ok);
  EXPECT_TRUE(model_.Show().memo.isEmpty());
  EXPECT_TRUE(xReadLines(data() + "/MEMO/SLC-4.TXT").isEmpty());
  // A company without a memo gets no file.
  ASSERT_TRUE(AddNew("메모 없음").ok);
  EXPECT_FALSE(QFile::exists(data() + "/MEMO/SLC-5.TXT"));
}

// A save after positioning with a call serial files the call under the
// company; the next display clears the serial, so a second save leaves the
// log alone.
TEST_F(CorpMainModelTest, ASaveFilesTheCallItWasOpenedFrom) {
  // The second call is the control: it must keep its blank owner and its P when the first one is
  // filed.
  CompanyFixture::AddCall(data(), "c260305-100000000-00001", "0212345678");
  CompanyFixture::AddCall(data(), "c260305-100000000-00002", "0311112222");
  ASSERT_TRUE(model_.GoToNumber("2"));
  model_.Show();
  // Set after Show, because a display clears the serial and the save would then have no call to
  // file.
  model_.callSerial = "c260305-100000000-00001";
  ASSERT_TRUE(model_.BeginChange().ok);
  CompanyCard card = CompanyCards::Read(model_.companies());
  // The blanks around the text must be gone in the address written to the call log, which ends in
  // "명동 12-3".
  card.set("SLM23", " 12-3 ");
  ASSERT_TRUE(model_.Save(card, QString(), {}).ok);
  EXPECT_EQ(CompanyFixture::CallOwner(data(), "c260305-100000000-00001"),
            Number(2) + "|" + CompanyFixture::GeneratedName(2) + "|C|서울 중구 명동 12-3");
  EXPECT_EQ(CompanyFixture::CallOwner(data(), "c260305-100000000-00002"), QString(10, QLatin1Char(' ')) + "||P|");

  model_.Show();
  EXPECT_TRUE(model_.callSerial.isEmpty());
  ASSERT_TRUE(model_.GoToNumber("1"));
  ASSERT_TRUE(model_.BeginChange().ok);
  ASSERT_TRUE(model_.Save(CompanyCards::Read(model_.companies()), QString(), {}).ok);
  // Company 1 was saved without a serial, so the call still belongs to company 2. The first ten
  // characters of the entry are the padded number.
  EXPECT_EQ(CompanyFixture::CallOwner(data(), "c260305-100000000-00001").left(10), Number(2));
  // A serial whose row is gone leaves the log alone and the save stands.
  model_.callSerial = "c260305-100000000-09999";
  ASSERT_TRUE(model_.BeginChange().ok);
  const CorpOutcome o = model_.Save(CompanyCards::Read(model_.companies()), QString(), {});
  // The empty message matters as well: the missing call is not even reported as a warning.
  EXPECT_TRUE(o.ok && o.message.isEmpty()) << o.message.toStdString();
}

TEST_F(CorpMainModelTest, ANumberNotOnFileLeavesTheTableWhereItWas) {
  // The lookup goes by number while the table is in name order, so GoToNumber must put the order
  // back afterwards. An unknown or empty number must also leave the position on company 2.
  ASSERT_TRUE(model_.companies().setOrder("SLM01").ok);
  ASSERT_TRUE(model_.GoToNumber("2"));
  EXPECT_EQ(model_.companies().raw("SLM05"), Number(2));
  EXPECT_FALSE(model_.GoToNumber("99"));
  EXPECT_FALSE(model_.GoToNumber(""));
  EXPECT_EQ(model_.companies().raw("SLM05"), Number(2));
  EXPECT_EQ(model_.companies().orderName(), "SLM01");
}

TEST_F(CorpMainModelTest, CancellingANewCompanyShowsTheLastInNumberOrder) {
  ASSERT_TRUE(model_.companies().setOrder("SLM01").ok);
  // Starting from company 1 in name order shows that Cancel goes to the last number and not back
  // to the company shown before.
  ASSERT_TRUE(model_.GoToNumber("1"));
  CompanyCard card;
  QString last;
  ASSERT_TRUE(model_.BeginNew(&card, &last).ok);
  model_.Cancel();
  EXPECT_EQ(model_.state(), CorpState::Browse);
  EXPECT_EQ(model_.Show().card.value("SLM05"), Number(3));
}

TEST_F(CorpMainModelTest, DeletingLandsOneBackAndLeavesTheSideFiles) {
  ASSERT_TRUE(xSaveLines({"남는 메모"}, data() + "/MEMO/SLC-2.TXT"));
  ASSERT_TRUE(model_.GoToNumber("2"));
  ASSERT_TRUE(model_.Delete().ok);
  // The landing place depends on the neighbours: deleting 2 lands on 1, deleting 1 has nothing
  // before it and lands on 3, and deleting 3 leaves nothing to show.
  EXPECT_EQ(model_.Show().card.value("SLM05"), Number(1));
  EXPECT_TRUE(QFile::exists(data() + "/MEMO/SLC-2.TXT"));
  ASSERT_TRUE(model_.GoToNumber("1"));
  ASSERT_TRUE(model_.Delete().ok);  // the first: lands on the next
  EXPECT_EQ(model_.Show().card.value("SLM05"), Number(3));
  ASSERT_TRUE(model_.Delete().ok);
  EXPECT_TRUE(model_.Show().none);
  // With no company left the call is refused and writes no event, so the list below ends with the
  // deletion of 3.
  const CorpOutcome o = model_.Delete();
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, CorpMainModel::NothingToDeleteText());
  EXPECT_EQ(CompanyFixture::Events(data()), QStringList({"SLC 삭제 2", "SLC 삭제 1", "SLC 삭제 3"}));
}

// A change begun after another PC deleted the company is refused.
TEST_F(CorpMainModelTest, AChangeOfACompanyDeletedElsewhereIsRefused) {
  // The model already stands on company 2 when the other one deletes it, so BeginChange must look
  // at the record as it is now and not trust what it read earlier.
  ASSERT_TRUE(model_.GoToNumber("2"));
  {
    CorpMainModel other;
    ASSERT_TRUE(other.Open(data(), 3).ok);
    ASSERT_TRUE(other.GoToNumber("2"));
    ASSERT_TRUE(other.Delete().ok);
  }
  const DbResult r = model_.BeginChange();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, CorpMainModel::DeletedElsewhereText());
  EXPECT_EQ(model_.state(), CorpState::Browse);
}

// A data folder laid out before the company table had its full layout
// holds SLC.DBF with a handful of fields: the window never writes into it
// half-fitted; it names the file instead.
TEST(CorpOldTable, AnEarlierCompanyTableIsRefusedByName) {
  // A plain TEST with its own folder, because the fixture's SetUp requires the open to succeed.
  TempDataFolder folder;
  const QString path = folder.dataFile("SLC.DBF");
  QFile::remove(path);
  // The index and memo files of the full table go too, so that they are not found beside the short
  // table created next.
  QFile::remove(folder.dataFile("SLC.NSX"));
  QFile::remove(folder.dataFile("SLC.SMT"));
  const std::vector<dbf::FieldDesc> earlier = {CharField("SLM05", 10), CharField("SLM01", 30), CharField("SLM04", 10),
                                               CharField("SLM65", 80), CharField("SLM66", 70), CharField("SLM99", 4)};
  ASSERT_TRUE(dbf::Table::Create(path.toStdString(), earlier, {}).ok());
  {
    Dataset old;
    old.setFolder(folder.data());
    old.setTableName("SLC.DBF");
    DatasetOpen how;
    how.exclusive = true;
    // The index file was removed above and the row is written without one; the table is opened
    // directly, not through OpenSLCTable.
    how.index = false;
    ASSERT_TRUE(old.open(how).ok);
    ASSERT_TRUE(old.appendBlank().ok);
    ASSERT_TRUE(old.setText("SLM05", Number(1)).ok);
    ASSERT_TRUE(old.setText("SLM01", "예전 업체").ok);
    ASSERT_TRUE(old.commit().ok);
  }
  CorpMainModel model;
  const DbResult r = model.Open(folder.data(), 3);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains("SLC.DBF")) << r.message.toStdString();
  EXPECT_FALSE(model.isOpen());
  CompanyCard card;
  QString last;
  // After a refused open the model has no table, and starting a new company must come back as a
  // failure too.
  EXPECT_FALSE(model.BeginNew(&card, &last).ok);
}

TEST(CorpCallerPhone, MobilesGoToTheContactOthersToTheBusinessTelephone) {
  // The area code is filled up to four places before the hyphen, so 02 gets two blanks and 031
  // one, while the mobile's 010 gets none.
  const struct {
    const char* phone;
    const char* field;
    const char* shown;
  } cases[] = {{"01012345678", "SLM12", "010-1234-5678"}, {"0212345678", "SLM27", "02  -1234-5678"},
               {"0311234567", "SLM27", "031 -123-4567"}};
  for (const auto& c : cases) {
    CompanyCard card = CompanyCards::Blank(0);
    CorpMainModel::PutCallerPhone(&card, c.phone);
    EXPECT_EQ(card.value(c.field), c.shown) << c.phone;
    // The other field keeps its blank-card value: SLM27 is empty, and SLM12 stays at its "01"
    // preset.
    EXPECT_EQ(card.value(QString(c.field) == "SLM12" ? "SLM27" : "SLM12"), QString(c.field) == "SLM12" ? "" : "01");
  }
}

}  // namespace
