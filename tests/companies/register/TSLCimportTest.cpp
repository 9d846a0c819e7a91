// Importing companies from a spreadsheet: rows of a table of cases in each
// mode, the conversions, the search texts, and the rows refused.
#include <gtest/gtest.h>

#include <QFile>

#include "../support/CompanyFixture.h"
#include "companies/register/TSLCimport.h"
#include "../../support/NumberSidesFixture.h"
#include "companies/data/CompanySides.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/Openers.h"
#include "library/sheet/SheetImport.h"
#include "library/text/Cp949.h"
#include "library/text/KoreanText.h"

namespace {

using CompanyFixture::Number;

// A sheet row: column number (1-based) -> value.
QStringList Row(std::initializer_list<std::pair<int, QString>> cells) {
  // Each cell starts as a null string, so a row has the full kColumns width whatever the test
  // fills in. Columns must lie in 1..kColumns: column 4 lands at index 3, and column 0 would index
  // before the list.
  QStringList r;
  for (int i = 0; i < TSLCimport::kColumns; ++i) r.append(QString());
  for (const auto& [column, value] : cells) r[column - 1] = value;
  return r;
}

// Each test starts with company 7 on file and an importer that writes through a store on the same
// table. The checks go through Field and Live, which open the table afresh, so they see what
// reached the files rather than what the importer holds.
class CompanyImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // The scope ends this Dataset before the same file is opened again as a dbf::Table for the
      // store.
      Dataset slc;
      ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, false, false).ok);
      CompanyFixture::AddCompany(slc, 7, CompanyFixture::Card("기존상사", "02-111-2222"));
      ASSERT_TRUE(slc.lockRecord().ok);
      // The import writes SLC08 but not SLM64 and SLM99. An "over" row without a value for SLC08
      // must therefore blank it and keep the other two.
      ASSERT_TRUE(slc.setText("SLC08", "홍길동").ok);
      ASSERT_TRUE(slc.setText("SLM64", "검색기타").ok);
      ASSERT_TRUE(slc.setText("SLM99", "0042").ok);
      ASSERT_TRUE(slc.unlockRecord().ok && slc.commit().ok);
    }
    const std::string path = QFile::encodeName(folder_.dataFile("SLC.DBF")).toStdString();
    dbf::OpenOptions opts;
    opts.engine = Dataset::Environment();
    ASSERT_TRUE(dbf::Table::Open(path, opts, &table_).ok());
    ASSERT_TRUE(dbf::NsxIndexSet::Attach(table_.get()).ok());
    // The store is given the address of table_, not the table itself, so table_ has to outlive it.
    store_ = TSLCimport::MakeStore(&table_);
    importer_.Table = store_.get();
    store_->beginImport();
  }
  // Closes the import begun in SetUp. A test that replaces store_ must end the first store and
  // begin the second itself, so that this call again finds an import under way.
  void TearDown() override { store_->endImport(); }

  ImportSummary Run(const QString& mode, const SheetRows& dataRows) {
    // A heading row goes in front of the data and is not counted: three data rows give, for
    // example, refused 2 and written 1.
    SheetRows rows{QStringList(TSLCimport::kColumns, QStringLiteral("제목"))};
    rows += dataRows;
    return SheetImport::Run(
        rows, mode, &importer_,
        [](void* imp, const QString& m, const QStringList& cells, RowAnswer& a) {
          // The importer travels as a void pointer, so the cast must name the type of the address
          // passed above.
          static_cast<TSLCimport*>(imp)->ImportRow(m, cells, a);
        },
        nullptr);
  }
  // The field of the live company with that number, trimmed ("<none>").
  QString Field(int number, const char* name) {
    Dataset slc;
    EXPECT_TRUE(OpenSLCTable(folder_.data(), slc, false, false).ok);
    for (slc.first(); !slc.eof(); slc.next())
      if (slc.raw("SLM05") == Number(number)) return slc.text(name).trimmed();
    return QStringLiteral("<none>");
  }
  int Live() {
    Dataset slc;
    EXPECT_TRUE(OpenSLCTable(folder_.data(), slc, false, false).ok);
    return int(slc.recordCount());
  }

  // Members are destroyed in reverse order: the store goes before the table it points to, and the
  // folder with the files goes last.
  TempDataFolder folder_;
  std::unique_ptr<dbf::Table> table_;
  std::unique_ptr<NumberedImportStore> store_;
  TSLCimport importer_;
};

TEST_F(CompanyImportTest, RowsAreAnsweredByModeAndTheirContent) {
  // Column 1 is the number and column 4 the name. The cases run in order on one table, so the
  // "over" row that renames company 7 comes last and the rows before it must all leave the old
  // name.
  const QStringList seven = Row({{1, "7"}, {4, "가나상사"}});
  struct Case {
    QString mode;
    QStringList row;
    QString code;
    QString name;  // company 7's name afterwards
  } cases[] = {
      {"skip", seven, "D", "기존상사"},
      {"init", seven, "D", "기존상사"},
      {"skip", Row({{4, "이름만"}}), "E", "기존상사"},
      {"skip", Row({{2, "    .  .  "}, {4, "빈 날짜"}}), "E", "기존상사"},
      // A date but no number: refused, nothing written.
      {"over", Row({{2, "2024.01.02"}, {4, "번호없음"}}), "R", "기존상사"},
      {"over", seven, "N", "가나상사"},
  };
  for (const Case& c : cases) {
    RowAnswer answer;
    importer_.ImportRow(c.mode, c.row, answer);
    EXPECT_EQ(answer.code, c.code) << c.mode.toStdString() << " " << c.row.join('|').toStdString();
    EXPECT_EQ(Field(7, "SLM01"), c.name);
  }
  // Six rows later there is still one company: "over" rewrote company 7 in place instead of adding
  // a second record.
  EXPECT_EQ(Live(), 1);
  // "over" replaced every imported column, empty ones as blanks, and left
  // the others alone.
  EXPECT_EQ(Field(7, "SLC08"), "");
  EXPECT_EQ(Field(7, "SLM64"), "검색기타");
  EXPECT_EQ(Field(7, "SLM99"), "0042");
}

// A row whose number only a deleted company holds is refused in either mode
// that keeps the table: written, it would make a new company that takes over
// the deleted one's memo pad, picture, employees and ledger.
TEST_F(CompanyImportTest, ARowNeverTakesTheNumberOfADeletedCompany) {
  {
    Dataset slc;
    ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, false, false).ok);
    CompanyFixture::AddCompany(slc, 12, CompanyFixture::Card("지운상사", "02-333-4444"), true);
  }
  for (const char* mode : {"skip", "over"}) {
    RowAnswer answer;
    // The number is typed with a leading blank and must still be recognised as 12.
    importer_.ImportRow(QString::fromLatin1(mode), Row({{1, " 12"}, {4, "새상사"}}), answer);
    EXPECT_EQ(answer.code, "R") << mode;
    EXPECT_TRUE(answer.reason.contains("삭제된 업체")) << mode << ": " << answer.reason.toStdString();
  }
  EXPECT_EQ(Field(12, "SLM01"), "<none>");
  Dataset slc;
  ASSERT_TRUE(OpenSLCTable(folder_.data(), slc, false, false).ok);
  // Without this the scan would pass over the deleted record and held would stay 0.
  slc.setShowDeleted(true);
  int held = 0;
  for (slc.first(); !slc.eof(); slc.next()) {
    if (slc.raw("SLM05") != Number(12)) continue;
    ++held;
    EXPECT_TRUE(slc.deleted());
    EXPECT_EQ(slc.text("SLM01"), "지운상사");
  }
  // Exactly one record, still deleted and under its old name: the refused rows neither revived it,
  // rewrote it nor added another beside it.
  EXPECT_EQ(held, 1);
}

TEST_F(CompanyImportTest, RowsWithoutANumberAreCountedAsRefusedAndNeverOverwriteOneAnother) {
  // The first two rows carry a date, so they are refused (R) and not passed over as empty (E). The
  // third shows that the run goes on after refusals.
  const ImportSummary s = Run("over", {Row({{2, "2024.01.02"}, {4, "첫째"}}), Row({{2, "2024.01.03"}, {4, "둘째"}}),
                                       Row({{1, "8"}, {4, "셋째"}})});
  EXPECT_EQ(s.refused, 2);
  EXPECT_EQ(s.written, 1);
  EXPECT_EQ(s.refusals.size(), 2);
  // Company 7 from SetUp and the new company 8.
  EXPECT_EQ(Live(), 2);
  EXPECT_EQ(Field(8, "SLM01"), "셋째");
}

// Mode 3 empties the companies and everything a register keeps under their
// numbers: the imported company 7 takes nothing of the earlier company 7
// (its ledger line, registration record, memo pad, calls ...), nor of what
// lay under a number no company held.
TEST_F(CompanyImportTest, EmptyingForAFreshStartTakesEverythingUnderTheCompaniesNumbers) {
  const NumberOwner& companies = Companies::Registers();
  numbersides::Plant(companies, folder_.data(), Number(7), QStringLiteral("기존상사의 것"));
  numbersides::Plant(companies, folder_.data(), Number(8), QStringLiteral("남은 것"));
  // Makes sure every kind of side record really was planted; otherwise the empty lists expected at
  // the end would prove nothing.
  ASSERT_EQ(numbersides::Lies(companies, folder_.data(), Number(7)).size(), numbersides::Things(companies));
  // The first import is ended before its store is replaced by one that is also given a way to open
  // a table. The importer holds a plain pointer, so it has to be pointed at the new store as well.
  store_->endImport();
  store_ = TSLCimport::MakeStore(&table_, [](const std::string& path, const dbf::OpenOptions& options,
                                             std::unique_ptr<dbf::Table>* out) {
    dbf::Status s = dbf::Table::Open(path, options, out);
    // The index is attached only after a successful open, and the first failure is the one
    // returned.
    if (s.ok()) s = dbf::NsxIndexSet::Attach(out->get());
    return s;
  });
  importer_.Table = store_.get();
  store_->beginImport();
  // The emptying is a step of its own and must come before the rows: in "init" mode a row whose
  // number is still on file is answered D.
  const SheetOutcome emptied = SheetImport::EmptyForInit(store_.get(), nullptr);
  ASSERT_TRUE(emptied.ok) << emptied.message.toStdString();
  const ImportSummary s = Run("init", {Row({{1, "7"}, {4, "새상사"}})});
  EXPECT_EQ(s.written, 1);
  EXPECT_EQ(Field(7, "SLM01"), "새상사");
  for (int n : {7, 8}) EXPECT_EQ(numbersides::Lies(companies, folder_.data(), Number(n)), QStringList()) << n;
  // A ledger line left under a number no company holds keeps a row from
  // taking it.
  numbersides::PlantOne(companies, folder_.data(), Number(9), QStringLiteral("안경테 외상"), 0);
  // Even "over" refuses here, and the reason names the ledger as what still lies under the number.
  const ImportSummary left = Run("over", {Row({{1, "9"}, {4, "새상사"}})});
  EXPECT_EQ(left.refused, 1);
  EXPECT_TRUE(left.refusals.value(0).contains("거래내역")) << left.refusals.value(0).toStdString();
  EXPECT_EQ(Field(9, "SLM01"), "<none>");
}

TEST_F(CompanyImportTest, InitRefusesTheSecondRowOfANumber) {
  // The blanks around the second 9 do not make it another number. It is counted as a duplicate,
  // not as refused, and the first row's name stays.
  const ImportSummary s = Run("init", {Row({{1, "9"}, {4, "처음"}}), Row({{1, " 9 "}, {4, "다시"}})});
  EXPECT_EQ(s.written, 1);
  EXPECT_EQ(s.duplicate, 1);
  EXPECT_EQ(Field(9, "SLM01"), "처음");
}

TEST_F(CompanyImportTest, ValuesAreConvertedAndTheSearchTextsBuilt) {
  const ImportSummary s = Run(
      "skip", {Row({{1, "12"},
                    {2, "2008-3-5"},
                    {4, "대한 상사"},
                    {5, "김대표"},
                    {6, "01012345678"},
                    {14, "1,250,000"},
                    {21, "서울특별시 중구 명동"},
                    {22, "12-3 2층"},
                    {23, "0212345678"},
                    {32, "메모는 저장되지 않습니다"},
                    {33, "1"},
                    {34, "0"}}),
               Row({{1, "13"}, {4, "빈 매출"}})});
  // Company 13 has no amount, so that the conversion of an empty cell to "0" can be checked beside
  // "1,250,000" becoming 1250000.
  ASSERT_EQ(s.written, 2) << s.refusals.join('|').toStdString();
  EXPECT_EQ(Field(12, "SLM07"), "2008.03.05");
  EXPECT_EQ(Field(12, "SLC12"), "1250000");
  EXPECT_EQ(Field(13, "SLC12"), "0");
  EXPECT_EQ(Field(12, "SLM27"), xPhoneFormat("0212345678"));
  EXPECT_EQ(Field(12, "SLM13"), xPhoneFormat("01012345678"));
  EXPECT_EQ(Field(12, "SLM39"), "1");
  EXPECT_EQ(Field(12, "SLM49"), "0");
  EXPECT_FALSE(Field(12, "SLM22").isEmpty());
  // Where the address is divided between the two fields is left open: they are joined and compared
  // without blanks, so "12-3 2층" reads "12-32층".
  QString address = Field(12, "SLM22") + Field(12, "SLM23");
  EXPECT_EQ(address.remove(' '), QStringLiteral("서울특별시중구명동12-32층"));
  const QString names = Field(12, "SLM65");
  EXPECT_TRUE(names.startsWith("2008.03.05대한상사김대표")) << names.toStdString();
  // 0x2D is the hyphen and 0x20 the blank: the search text holds the telephone as bare digits,
  // whatever layout xPhoneFormat gives it.
  EXPECT_TRUE(names.contains(QString(xPhoneFormat("0212345678")).remove(QChar(0x2D)).remove(QChar(0x20))));
  EXPECT_FALSE(names.contains('-'));
  EXPECT_EQ(names.count(','), 5);
  EXPECT_EQ(Field(12, "SLM66"), QStringLiteral("서울특별시중구명동12-32층"));
}

}  // namespace
