// The customer import over a real ANM.DBF: conversions, modes, refusals,
// the .xls of another program, the round trip through the register's
// export, and the birthday rows of imported customers.
#include "../support/NumberSidesFixture.h"
#include "companies/data/CompanySides.h"
#include "customers/data/CustomerSides.h"
#include "customers/data/CustomerTables.h"
#include "customers/import/CustomerImportStore.h"
#include "customers/import/TANMimport.h"
#include "../library/support/TempDataFolder.h"
#include "customers/logic/CustomerSave.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/SheetExport.h"
#include "library/sheet/SheetImport.h"
#include "library/sheet/SheetReader.h"
#include "library/sheet/XlsxWriter.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "platform/Clock.h"
#include "../support/HeldRecordLock.h"
#include "support/CustomerFixture.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<dbf::FieldDesc> CustomerLayout() {
  std::vector<dbf::FieldDesc> f;
  auto c = [&](const char* name, uint16_t len) { f.push_back({name, 'C', len, 0, 0}); };
  auto n = [&](const char* name, uint16_t len) { f.push_back({name, 'N', len, 0, 0}); };
  c("SLM05", 10); c("SLM01", 30); c("SLM02", 30); c("SLM03", 2); c("SLM04", 10); c("SLM07", 10);
  c("SLM12", 14); c("SLM13", 14); c("SLM18", 34); c("SLM27", 14); c("SLM28", 14); c("SLM31", 7);
  c("SLM32", 40); c("SLM33", 40); c("SLM39", 1); c("SLM65", 80); c("SLM66", 70); c("ANM01", 10);
  c("ANM02", 2); n("ANM03", 8); n("ANM04", 8); n("ANM05", 4); n("ANM06", 10); n("ANM07", 10);
  c("ANM08", 10); n("ANM10", 3);
  return f;
}

QStringList Row(std::initializer_list<QString> first) {
  QStringList r(first);
  while (r.size() < 23) r.append(QString());
  return r;
}


// The sheet's caption row, then dataRows, through the import in mode.
ImportSummary RunImport(TANMimport& importer, const QString& mode, const SheetRows& dataRows) {
  SheetRows rows{TANMimport::ColumnCaptions()};
  rows += dataRows;
  return SheetImport::Run(
      rows, mode, &importer,
      [](void* imp, const QString& m, const QStringList& cells, RowAnswer& a) {
        static_cast<TANMimport*>(imp)->ImportRow(m, cells, a);
      },
      nullptr);
}

class CustomerImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The anniversary table beside the customers, where imported customers
    // keep their birthdays.
    ASSERT_TRUE(
        dbf::Table::Create(dir_.filePath("SLMS.DBF").toStdString(), FindTableLayout("SLMS.DBF")->fields, {}).ok());
    open(dir_.filePath("ANM.DBF"));
  }

  void open(const QString& path) {
    ASSERT_TRUE(dbf::Table::Create(path.toStdString(), CustomerLayout(), {}).ok());
    dbf::OpenOptions opts;
    opts.engine.lockTimeout = std::chrono::milliseconds(200);
    ASSERT_TRUE(dbf::Table::Open(path.toStdString(), opts, &table_).ok());
    store_ = MakeDbfCustomerImportStore(&table_);
    importer_.Table = store_.get();
  }

  ImportSummary run(const QString& mode, const SheetRows& dataRows) { return RunImport(importer_, mode, dataRows); }

  // Field texts of the live customer with that number ("" when none).
  QString field(const QString& number, const char* name) {
    for (uint32_t r = 1; r <= table_->RecCount(); ++r) {
      EXPECT_TRUE(table_->GoTo(r).ok());
      if (table_->Deleted()) continue;
      if (text("SLM05").trimmed() == number) return text(name);
    }
    return QStringLiteral("<none>");
  }
  QString text(const char* name) {
    const std::string b = table_->Text(table_->FieldIndex(name));
    return Cp949::Decode(QByteArrayView(b.data(), qsizetype(b.size())));
  }
  int liveCount() {
    int n = 0;
    for (uint32_t r = 1; r <= table_->RecCount(); ++r) {
      EXPECT_TRUE(table_->GoTo(r).ok());
      if (!table_->Deleted()) ++n;
    }
    return n;
  }

  QTemporaryDir dir_;
  std::unique_ptr<dbf::Table> table_;
  std::unique_ptr<CustomerImportStore> store_;
  TANMimport importer_;
};

}  // namespace

TEST_F(CustomerImportTest, CellsAreConvertedAsTheRegisterStoresThem) {
  const ImportSummary s = run("over", {Row({" 7", "2023.3.15", " 김철수 ", "VIP", "", "남", "1980-05-02", "양", "43",
                                           "135 - 080", "서울시 강남구 역삼동 123-4 b동", "", "0212345678", "",
                                           "01023456789", "", "kim@example.com", "150,000", "20000",
                                           "2024.01.10", "3", "1500", "500"})});
  ASSERT_EQ(s.written, 1) << s.message().toStdString();
  EXPECT_EQ(field("7", "SLM05"), "         7");
  EXPECT_EQ(field("7", "SLM07"), "2023.03.15");
  EXPECT_EQ(field("7", "SLM01"), "김철수");
  EXPECT_EQ(field("7", "ANM01"), "1980.05.02");
  EXPECT_EQ(field("7", "SLM31"), "135-080");
  EXPECT_EQ(field("7", "SLM32"), "서울시 강남구 역삼동");
  EXPECT_EQ(field("7", "SLM33"), "123-4 b동");
  EXPECT_EQ(field("7", "SLM27"), "02  -1234-5678");
  EXPECT_EQ(field("7", "SLM12"), "010-2345-6789");
  EXPECT_EQ(field("7", "ANM06"), "150000");
  EXPECT_EQ(field("7", "ANM10"), "43");
  EXPECT_EQ(field("7", "SLM65"), "김철수,0212345678,,01023456789,");
  EXPECT_EQ(field("7", "SLM66"), "서울시강남구역삼동123-4B동");
}

TEST_F(CustomerImportTest, ModesTreatExistingNumbersAsTheySay) {
  run("over", {Row({"1", "2020.01.01", "김철수"})});
  ASSERT_TRUE(table_->GoTo(1).ok());
  ASSERT_TRUE(table_->Lock(1).ok());
  ASSERT_TRUE(table_->SetText(table_->FieldIndex("SLM39"), "2").ok());
  ASSERT_TRUE(table_->Unlock(1).ok());

  // A number with or without leading blanks names the same customer.
  ImportSummary skip = run("skip", {Row({"         1", "2021.01.01", "다른이름"}), Row({"2", "", "이영희"})});
  EXPECT_EQ(skip.duplicate, 1);
  EXPECT_EQ(skip.written, 1);
  EXPECT_EQ(field("1", "SLM01"), "김철수");

  ImportSummary over = run("over", {Row({"1", "2021.01.01", "새이름"})});
  EXPECT_EQ(over.written, 1);
  EXPECT_EQ(field("1", "SLM01"), "새이름");
  EXPECT_EQ(field("1", "SLM39"), "2");  // fields outside the sheet keep their values
  EXPECT_EQ(liveCount(), 2);

  // "init": the table was emptied; only the first row of each number counts.
  ASSERT_TRUE(store_->emptyExclusive().ok);
  EXPECT_EQ(liveCount(), 0);
  ImportSummary init = run("init", {Row({"5", "", "처음"}), Row({"5", "", "두번째"}), Row({"", "", "이름만"})});
  EXPECT_EQ(init.written, 1);
  EXPECT_EQ(init.duplicate, 1);
  EXPECT_EQ(init.blank, 1);
  EXPECT_EQ(field("5", "SLM01"), "처음");
}

// The running totals of a customer follow its visits: a sheet exported
// before the latest visits does not write its older totals over the live
// ones in the mode "over"; a customer new to the table takes the sheet's.
TEST_F(CustomerImportTest, OverwritingKeepsTheRunningTotalsOfAnExistingCustomer) {
  // Exported with one visit: 80,000 sold, 50,000 unpaid, 100 points.
  const QStringList exported = Row({"4", "2023.03.15", "김철수", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                    "", "80000", "50000", "2024.01.10", "1", "100", "100"});
  ASSERT_EQ(run("over", {exported}).written, 1);
  // A second visit saved since the export.
  const struct {
    const char* field;
    const char* live;
  } totals[] = {{"ANM06", "150000"}, {"ANM07", "100000"}, {"ANM08", "2024.02.20"},
                {"ANM05", "2"},      {"ANM03", "250"},    {"ANM04", "180"}};
  ASSERT_TRUE(table_->GoTo(1).ok() && table_->Lock(1).ok());
  for (const auto& t : totals) {
    const int f = table_->FieldIndex(t.field);
    const dbf::Status s = table_->field(f).type == 'N' ? table_->SetInt(f, QByteArray(t.live).toLongLong())
                                                         : table_->SetText(f, t.live);
    ASSERT_TRUE(s.ok()) << t.field;
  }
  ASSERT_TRUE(table_->Unlock(1).ok());

  QStringList edited = exported;
  edited[2] = QStringLiteral("김철수2");
  const QStringList added = Row({"5", "2024.01.01", "이영희", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                 "30000", "10000", "2024.01.05", "1", "30", "20"});
  const ImportSummary s = run("over", {edited, added});
  ASSERT_EQ(s.written, 2) << s.message().toStdString();
  EXPECT_EQ(field("4", "SLM01"), "김철수2");
  for (const auto& t : totals) EXPECT_EQ(field("4", t.field).trimmed(), t.live) << t.field;
  EXPECT_EQ(field("5", "ANM06").trimmed(), "30000");
  EXPECT_EQ(field("5", "ANM07").trimmed(), "10000");
  EXPECT_EQ(field("5", "ANM05").trimmed(), "1");
  EXPECT_EQ(field("5", "ANM08"), "2024.01.05");
}

TEST_F(CustomerImportTest, BadValuesRefuseTheWholeRow) {
  const QString longName = QStringLiteral("가나다라마바사아자차카타파하가나");  // 32 bytes
  const ImportSummary s = run("over", {
      Row({"1", "", longName}),
      Row({"2", "2024.02.30", "없는날"}),
      Row({"3", "", "이모지😀"}),
      Row({"4", "", "큰돈", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "12345678901"}),
      Row({"12345678901", "", "긴번호"}),
      Row({"6", "", "정상"}),
  });
  EXPECT_EQ(s.refused, 5);
  EXPECT_EQ(s.written, 1);
  ASSERT_EQ(s.refusals.size(), 5);
  EXPECT_TRUE(s.refusals[0].startsWith("2행: 고객성명")) << s.refusals[0].toStdString();
  EXPECT_TRUE(s.refusals[1].contains("2024.02.30")) << s.refusals[1].toStdString();
  EXPECT_TRUE(s.refusals[2].contains("저장할 수 없는 문자"));
  EXPECT_TRUE(s.refusals[3].contains("총판매액"));
  EXPECT_TRUE(s.refusals[4].contains("고객번호"));
  EXPECT_EQ(liveCount(), 1);
  EXPECT_EQ(field("6", "SLM01"), "정상");
}

TEST_F(CustomerImportTest, OldXlsOfAnotherProgramImports) {
  SheetRows rows;
  ASSERT_TRUE(ReadFirstSheet(QStringLiteral(ORVANE_SOURCE_DIR "/tests/library/data/customers.xls"), &rows, 100).ok);
  const ImportSummary s = SheetImport::Run(
      rows, "skip", &importer_,
      [](void* imp, const QString& m, const QStringList& cells, RowAnswer& a) {
        static_cast<TANMimport*>(imp)->ImportRow(m, cells, a);
      },
      nullptr);
  EXPECT_EQ(s.total, 4);
  EXPECT_EQ(s.written, 2);
  EXPECT_EQ(s.blank, 1);
  EXPECT_EQ(s.refused, 1);
  EXPECT_EQ(field("12", "SLM32"), "경기도 가평군 청평면 대성리");
  EXPECT_EQ(field("12", "SLM33"), "55");
  EXPECT_EQ(field("12", "SLM12"), "010-9876-5432");
  EXPECT_EQ(field("12", "ANM01"), "19750101");  // a date the normaliser cannot complete stays as typed
  EXPECT_EQ(field("7", "ANM06"), "150000");
}

TEST_F(CustomerImportTest, RegisterExportedAndImportedBackGivesTheSameCustomers) {
  const QList<QStringList> customers = {
      Row({"1", "2023.03.15", "김철수", "VIP", "이영희", "남", "1980.05.02", "양", "43", "135-080",
           "서울시 강남구 역삼동", "123-4 한빛빌딩 3층", "02  -1234-5678", "031 -123-4567", "010-2345-6789",
           "", "kim@example.com", "150000", "20000", "2024.01.10", "3", "1500", "500"}),
      Row({"10", "2022.12.01", "=이상한이름", "", "", "여", "    .  .  ", "음", "0", "", "", "", "", "",
           "011-234-5678", "010-1111-2222", "", "0", "0", "", "0", "0", "0"}),
      Row({"123", "1999.09.09", "박민수", "일반", "", "", "", "", "7", "", "부산 해운대구 우동", "1408",
           "", "", "", "", "", "-2500", "0", "", "1", "10", "0"}),
  };
  for (const QStringList& c : customers) {
    ASSERT_TRUE(table_->AppendBlank().ok());
    for (int i = 0; i < 23; ++i) {
      const int f = table_->FieldIndex(TANMimport::ColumnFields()[i].toStdString());
      const QString value = i == 0 ? QStringLiteral("%1").arg(c[0], 10) : c[i];
      if (table_->field(f).type == 'N') {
        ASSERT_TRUE(table_->SetInt(f, value.toLongLong()).ok());
      } else {
        const QByteArray b = Cp949::Encode(value);
        ASSERT_TRUE(table_->SetText(f, std::string_view(b.constData(), size_t(b.size()))).ok());
      }
    }
    ASSERT_TRUE(table_->Unlock(table_->RecNo()).ok());
  }

  DbfSheetTable source(table_.get());
  SheetExport ex;
  QList<ExportField> fields;
  for (int i = 0; i < 23; ++i) fields.append({TANMimport::ColumnFields()[i], TANMimport::ColumnCaptions()[i]});
  ex.setTable(&source, fields);
  ASSERT_TRUE(ex.prepare().ok);
  const QString file = dir_.filePath("VORNIK-ANM.xlsx");
  ASSERT_TRUE(SheetExport::Save(file, ex.convert({}, nullptr), nullptr).ok);

  SheetRows rows;
  ASSERT_TRUE(ReadFirstSheet(file, &rows, 100).ok);
  EXPECT_EQ(rows[0], TANMimport::ColumnCaptions());
  std::unique_ptr<dbf::Table> original = std::move(table_);
  open(dir_.filePath("ANM2.DBF"));
  const ImportSummary s = SheetImport::Run(
      rows, "over", &importer_,
      [](void* imp, const QString& m, const QStringList& cells, RowAnswer& a) {
        static_cast<TANMimport*>(imp)->ImportRow(m, cells, a);
      },
      nullptr);
  ASSERT_EQ(s.written, 3) << s.message().toStdString();
  for (const QStringList& c : customers) {
    for (int i = 0; i < 23; ++i) {
      const QString expected = c[i].trimmed();  // "=..." comes back without the export's guard blank
      const QString got = field(c[0], TANMimport::ColumnFields()[i].toLatin1().constData()).trimmed();
      if (expected == ".  .") {
        EXPECT_TRUE(got.isEmpty()) << "customer " << c[0].toStdString() << " column " << i;  // an empty date
      } else {
        EXPECT_EQ(got, expected) << "customer " << c[0].toStdString() << " column " << i;
      }
    }
  }
}

// A customer another PC saved after the import began is seen by the next
// row of its number: "skip" leaves it out and "over" writes into it, never
// a second customer of the number.
TEST_F(CustomerImportTest, ACustomerSavedElsewhereDuringTheImportIsNotTakenTwice) {
  run("over", {Row({"1", "", "첫고객"})});
  std::unique_ptr<dbf::Table> other;
  ASSERT_TRUE(dbf::Table::Open(dir_.filePath("ANM.DBF").toStdString(), {}, &other).ok());
  ASSERT_TRUE(other->AppendBlank().ok());
  ASSERT_TRUE(other->SetText(other->FieldIndex("SLM05"), "         9").ok());
  ASSERT_TRUE(other->SetText(other->FieldIndex("SLM01"), "A").ok());
  ASSERT_TRUE(other->Unlock(other->RecNo()).ok() && other->Commit().ok());

  EXPECT_EQ(run("skip", {Row({"9", "", "건너뜀"})}).duplicate, 1);
  EXPECT_EQ(field("9", "SLM01"), "A");
  EXPECT_EQ(run("over", {Row({"9", "", "덮어씀"})}).written, 1);
  EXPECT_EQ(field("9", "SLM01"), "덮어씀");
  EXPECT_EQ(liveCount(), 2);
}

// Mode 3 empties the customers and everything a register keeps under their
// numbers: the imported customer 1 shows nothing of the earlier customer 1
// (her visit with its 잔금, memo pad, calls ...), nor of what lay under a
// number no customer held; a company's things under the same number stay.
TEST(CustomerImportInit, EmptyingForAFreshStartTakesEverythingUnderTheCustomersNumbers) {
  TempDataFolder kit;
  const NumberOwner& customers = Customers::Registers();
  {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(kit.data(), anm, true, false).ok);
    CustomerFixture::Person p;
    p.number = 1;
    p.name = QStringLiteral("이전손님");
    CustomerFixture::AddCustomer(anm, p);
  }
  numbersides::Plant(customers, kit.data(), CustomerFixture::Number(1), QStringLiteral("이전손님의 것"));
  numbersides::Plant(customers, kit.data(), CustomerFixture::Number(2), QStringLiteral("남은 것"));
  numbersides::Plant(Companies::Registers(), kit.data(), CustomerFixture::Number(1), QStringLiteral("업체의 것"));
  std::unique_ptr<dbf::Table> table;
  const CustomerTableOpener opener = [](const std::string& path, const dbf::OpenOptions& options,
                                        std::unique_ptr<dbf::Table>* out) {
    dbf::Status s = dbf::Table::Open(path, options, out);
    if (s.ok()) s = dbf::NsxIndexSet::Attach(out->get());
    return s;
  };
  dbf::OpenOptions opts;
  opts.engine = Dataset::Environment();
  ASSERT_TRUE(opener(QFile::encodeName(kit.dataFile("ANM.DBF")).toStdString(), opts, &table).ok());
  std::unique_ptr<CustomerImportStore> store = MakeDbfCustomerImportStore(&table, opener);
  TANMimport importer;
  importer.Table = store.get();
  store->beginImport();
  const SheetOutcome emptied = SheetImport::EmptyForInit(store.get(), nullptr);
  ASSERT_TRUE(emptied.ok) << emptied.message.toStdString();
  const ImportSummary s = RunImport(importer, "init", {Row({"1", "", "새손님"})});
  store->endImport();
  EXPECT_EQ(s.written, 1);
  for (int n : {1, 2})
    EXPECT_EQ(numbersides::Lies(customers, kit.data(), CustomerFixture::Number(n)), QStringList()) << n;
  EXPECT_EQ(numbersides::Lies(Companies::Registers(), kit.data(), CustomerFixture::Number(1)).size(),
            numbersides::Things(Companies::Registers()));
  // A memo pad left under a number no customer holds keeps a row of the
  // sheet from taking it, in every mode; nothing of the row is written.
  numbersides::PlantOne(customers, kit.data(), CustomerFixture::Number(3), QStringLiteral("녹내장 진단"),
                        numbersides::Things(customers) - 2);
  for (const char* mode : {"skip", "over", "init"}) {
    store->beginImport();
    const ImportSummary left = RunImport(importer, QString::fromLatin1(mode), {Row({"3", "1990.01.01", "새손님"})});
    store->endImport();
    EXPECT_EQ(left.refused, 1) << mode;
    EXPECT_TRUE(left.refusals.value(0).contains("메모")) << left.refusals.value(0).toStdString();
    EXPECT_EQ(numbersides::Lies(customers, kit.data(), CustomerFixture::Number(3)), QStringList({"메모"})) << mode;
  }
}

// A row whose number only a deleted customer holds is refused in every mode
// that keeps the table: written, it would make a new customer that takes
// over the deleted one's memo pad, picture, documents and related persons,
// and the deleted one could no longer be recalled. A number a live customer
// holds beside a deleted one is answered as before. On the bare table and
// on ANM.DBF with its number tag.
TEST_F(CustomerImportTest, ARowNeverTakesTheNumberOfADeletedCustomer) {
  // A customer written as another program would (an earlier import, an
  // old version): the number, the name, perhaps the deletion mark.
  const auto append = [this](const char* number, const QString& name, bool deleted) {
    ASSERT_TRUE(table_->AppendBlank().ok());
    const uint32_t at = table_->RecNo();
    const QByteArray no = Cp949::Encode(QString::fromLatin1(number).rightJustified(10)), nm = Cp949::Encode(name);
    ASSERT_TRUE(table_->SetText(table_->FieldIndex("SLM05"), std::string_view(no.constData(), size_t(no.size()))).ok());
    ASSERT_TRUE(table_->SetText(table_->FieldIndex("SLM01"), std::string_view(nm.constData(), size_t(nm.size()))).ok());
    if (deleted) {
      ASSERT_TRUE(table_->Delete().ok());
    }
    ASSERT_TRUE(table_->Unlock(at).ok() && table_->Commit().ok());
  };
  const auto deletedName = [this](const QString& number) {
    for (uint32_t r = 1; r <= table_->RecCount(); ++r) {
      EXPECT_TRUE(table_->GoTo(r).ok());
      if (table_->Deleted() && text("SLM05").trimmed() == number) return text("SLM01");
    }
    return QStringLiteral("<none>");
  };
  enum Answer { kWritten, kDuplicate, kRefused };
  const struct {
    const char* mode;
    const char* number;
    Answer answer;
  } cases[] = {
      {"skip", "7", kRefused}, {"over", "7", kRefused},   {"over", "      7", kRefused},
      {"skip", "8", kDuplicate}, {"over", "8", kWritten}, {"skip", "9", kWritten},
  };
  TempDataFolder kit;
  for (const bool indexed : {false, true}) {
    if (indexed) {
      store_.reset();
      table_.reset();
      {
        Dataset anm;  // the opener makes the index
        ASSERT_TRUE(OpenCustomerTable(kit.data(), anm, false, false).ok);
      }
      dbf::OpenOptions opts;
      opts.engine = Dataset::Environment();
      ASSERT_TRUE(dbf::Table::Open(QFile::encodeName(kit.dataFile("ANM.DBF")).toStdString(), opts, &table_).ok());
      ASSERT_TRUE(dbf::NsxIndexSet::Attach(table_.get()).ok());
      store_ = MakeDbfCustomerImportStore(&table_);
      importer_.Table = store_.get();
      store_->beginImport();
    }
    // 김철수 (7) deleted; 박영수 (8) live after a deleted 8.
    append("7", "김철수", true);
    append("8", "지운팔번", true);
    append("8", "박영수", false);
    for (const auto& c : cases) {
      const std::string what = std::string(indexed ? "tag " : "bare ") + c.mode + " '" + c.number + "'";
      const ImportSummary s = run(QString::fromLatin1(c.mode), {Row({QString::fromLatin1(c.number), "", "새손님"})});
      EXPECT_EQ(s.written, c.answer == kWritten ? 1 : 0) << what;
      EXPECT_EQ(s.duplicate, c.answer == kDuplicate ? 1 : 0) << what;
      ASSERT_EQ(s.refused, c.answer == kRefused ? 1 : 0) << what;
      if (c.answer == kRefused) {
        EXPECT_TRUE(s.refusals.value(0).contains("삭제된 고객")) << what << ": " << s.refusals.value(0).toStdString();
      }
    }
    EXPECT_EQ(field("7", "SLM01"), "<none>");
    EXPECT_EQ(deletedName("7"), "김철수");
    EXPECT_EQ(field("8", "SLM01"), "새손님");
    EXPECT_EQ(deletedName("8"), "지운팔번");
    EXPECT_EQ(liveCount(), 2);
    if (indexed) store_->endImport();
  }
}

// Several PCs import sheets with the same numbers at the same moment, in
// both modes that keep the table: every number ends with one customer.
TEST_F(CustomerImportTest, ImportsOfSeveralProcessesNeverShareANumber) {
  constexpr int kRows = 100;
  const char* modes[] = {"over", "over", "skip"};
  SheetRows rows;
  for (int n = 1; n <= kRows; ++n)
    rows.append(Row({QString::number(n), "", QStringLiteral("고객%1").arg(n), "", "", "",
                     QStringLiteral("1970.01.%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0')), "양"}));
  const std::string path = dir_.filePath("ANM.DBF").toStdString();
  store_.reset();
  table_.reset();
  const qint64 start = QDateTime::currentMSecsSinceEpoch() + 300;
  std::vector<pid_t> children;
  for (const char* mode : modes) {
    const pid_t child = fork();
    if (child != 0) {
      children.push_back(child);
      continue;
    }
    dbf::OpenOptions opts;
    opts.engine.lockTimeout = std::chrono::seconds(10);
    if (!dbf::Table::Open(path, opts, &table_).ok()) _exit(2);
    store_ = MakeDbfCustomerImportStore(&table_);
    importer_.Table = store_.get();
    while (QDateTime::currentMSecsSinceEpoch() < start) QThread::usleep(200);
    const ImportSummary s = run(QString::fromLatin1(mode), rows);
    _exit(s.refused == 0 ? 0 : 3);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  ASSERT_TRUE(dbf::Table::Open(path, {}, &table_).ok());
  QMap<QString, int> held;
  for (uint32_t r = 1; r <= table_->RecCount(); ++r) {
    ASSERT_TRUE(table_->GoTo(r).ok());
    if (!table_->Deleted()) ++held[text("SLM05").trimmed()];
  }
  EXPECT_EQ(held.size(), kRows);
  for (auto it = held.cbegin(); it != held.cend(); ++it) EXPECT_EQ(it.value(), 1) << "number " << it.key().toStdString();
  // And every number one birthday row.
  std::unique_ptr<dbf::Table> slms;
  ASSERT_TRUE(dbf::Table::Open(dir_.filePath("SLMS.DBF").toStdString(), {}, &slms).ok());
  QMap<QString, int> birthdays;
  for (uint32_t r = 1; r <= slms->RecCount(); ++r) {
    ASSERT_TRUE(slms->GoTo(r).ok());
    const std::string key = slms->Text(slms->FieldIndex("SLMS01"));
    if (!slms->Deleted()) ++birthdays[QString::fromLatin1(key.data(), qsizetype(key.size())).mid(1).trimmed()];
  }
  EXPECT_EQ(birthdays.size(), kRows);
  for (auto it = birthdays.cbegin(); it != birthdays.cend(); ++it)
    EXPECT_EQ(it.value(), 1) << "birthday of " << it.key().toStdString();
}

// ---- Birthdays of imported customers ---------------------------------------------------------------------------

namespace {

using CustomerFixture::Number;

// The import as the customer register runs it, on a fresh data folder:
// the engine's ANM.DBF with its index, the anniversary table beside it.
class CustomerImportBirthdayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)), 1);
    Dataset probe;  // makes the index with its tags, as the register's opener does
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), probe, false, false).ok);
    probe.close();
    dbf::OpenOptions shared;
    shared.engine = Dataset::Environment();
    ASSERT_TRUE(dbf::Table::Open(folder_.dataFile("ANM.DBF").toStdString(), shared, &table_).ok());
    ASSERT_TRUE(dbf::NsxIndexSet::Attach(table_.get()).ok());
    store_ = MakeDbfCustomerImportStore(&table_);
    importer_.Table = store_.get();
    ASSERT_TRUE(OpenSLMSTable(folder_.data(), slms_, false, false).ok);
    ASSERT_TRUE(slms_.setOrder("SLMS01").ok);
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  ImportSummary run(const QString& mode, const SheetRows& dataRows) { return RunImport(importer_, mode, dataRows); }

  // A customer saved through the customer window, with its birthday row.
  void saveInWindow(int number, const QString& name, const QString& birth) {
    GuestTables tables;
    ASSERT_TRUE(tables.Open(folder_.data(), 1).ok);
    CustomerCard card;
    card.number = QString::number(number);
    card.name = name;
    card.regDate = "2025.01.02";
    card.birth = birth;
    card.calendar = "양";
    const CustomerSave::Outcome o =
        CustomerSave::Save(tables, EntryState::New, card, VisitRules::NewVisit(), 0, QString(), {});
    ASSERT_TRUE(o.ok) << o.message.toStdString();
  }
  // A customer as an import that kept no birthday left it: the record only.
  void addWithoutRow(int number, const QString& name, const QString& birth, const QString& calendar) {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, false, false).ok);
    CustomerFixture::Person p;
    p.number = number;
    p.name = name;
    p.birth = birth;
    CustomerFixture::AddCustomer(anm, p);
    ASSERT_TRUE(anm.lockRecord().ok);
    ASSERT_TRUE(anm.setText("ANM02", calendar).ok);
    ASSERT_TRUE(anm.unlockRecord().ok && anm.commit().ok);
  }
  // The family window's birthday row of the customer's first family member.
  void addFamilyBirthday(int number) {
    ASSERT_TRUE(slms_.appendBlank().ok);
    ASSERT_TRUE(slms_.setText("SLMS00", Number(number)).ok);
    ASSERT_TRUE(slms_.setText("SLMS01", "M" + Number(number)).ok);
    ASSERT_TRUE(slms_.setText("SLMS02", "2010.04.01").ok);
    ASSERT_TRUE(slms_.setText("SLMS04", "생일기념").ok);
    ASSERT_TRUE(slms_.setText("SLMS07", "1").ok);
    ASSERT_TRUE(slms_.setText("SLMS08", "자녀").ok);
    ASSERT_TRUE(slms_.unlockRecord().ok && slms_.commit().ok);
  }

  // The live rows under the customer's own birthday key, with their
  // record numbers.
  QList<quint32> ownRows(int number) {
    QList<quint32> found;
    EXPECT_TRUE(slms_.refresh().ok);
    // Owner key, "생일기념" padded to 20, person "0" (the customer himself).
    const QString key = "M" + Number(number) + xPadRight(QStringLiteral("생일기념"), 20) + "0";
    EXPECT_TRUE(slms_.setScope(key, key).ok);
    EXPECT_TRUE(slms_.first().ok);
    for (; !slms_.eof(); slms_.next()) found.append(slms_.recNo());
    slms_.clearScope();
    return found;
  }
  qint64 liveRows() {
    EXPECT_TRUE(slms_.refresh().ok);
    return slms_.countVisible();
  }
  QString customerField(int number, const char* field) {
    uint32_t recno = 0;
    for (uint32_t r = 1; r <= table_->RecCount() && recno == 0; ++r) {
      EXPECT_TRUE(table_->GoTo(r).ok());
      const std::string n = table_->Text(table_->FieldIndex("SLM05"));
      if (!table_->Deleted() && QString::fromLatin1(n.data(), qsizetype(n.size())) == Number(number)) recno = r;
    }
    if (recno == 0) return QStringLiteral("<none>");
    const std::string b = table_->Text(table_->FieldIndex(field));
    return Cp949::Decode(QByteArrayView(b.data(), qsizetype(b.size()))).trimmed();
  }

  TempDataFolder folder_;
  std::unique_ptr<dbf::Table> table_;
  std::unique_ptr<CustomerImportStore> store_;
  TANMimport importer_;
  Dataset slms_;
};

}  // namespace

// Every customer the import adds or updates keeps its own birthday row as
// the customer window's save keeps it: solar and lunar birth dates, a
// changed one, a cleared one; customers an earlier import brought in
// without a row get theirs; the window's row is rewritten, never doubled;
// a family member's birthday of the same customer stays as it was.
TEST_F(CustomerImportBirthdayTest, ImportedCustomersKeepOneBirthdayRowEach) {
  addWithoutRow(1, "김하늘", "1980.05.17", "양");
  addWithoutRow(2, "이도윤", "1975.08.15", "음");
  saveInWindow(5, "정민호", "1975.11.03");
  saveInWindow(6, "최수아", "1988.02.29");
  addFamilyBirthday(5);
  const QList<quint32> windowRow = ownRows(5);
  ASSERT_EQ(windowRow.size(), 1);
  ASSERT_EQ(ownRows(6).size(), 1);

  const SheetRows sheet = {
      Row({"1", "2024.01.02", "김하늘", "", "", "여", "1980-05-17", "양"}),
      Row({"2", "2024.01.02", "이도윤", "", "", "남", "1975.8.15", "음"}),
      Row({"3", "2024.01.02", "박서준", "", "", "남", "1990.01.30", "음"}),
      Row({"4", "2024.01.02", "생일없음"}),
      Row({"5", "2025.01.02", "정민호(변경)", "", "", "남", "1975.11.04", "양"}),
      Row({"6", "2025.01.02", "최수아", "", "", "여", "", "양"}),
      Row({"7", "2024.01.02", "날짜모름", "", "", "", "19750101", "양"}),
  };
  struct Expected {
    int number;
    const char* name;
    const char* birth;  // "" no row
    const char* calendar;
  };
  const Expected expected[] = {
      {1, "김하늘", "1980.05.17", "양"},       {2, "이도윤", "1975.08.15", "음"}, {3, "박서준", "1990.01.30", "음"},
      {4, "생일없음", "", ""},                 {5, "정민호(변경)", "1975.11.04", "양"},
      {6, "최수아", "", ""},                   {7, "날짜모름", "", ""},
  };
  // The first import, then the same sheet again.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const ImportSummary s = run("over", sheet);
    ASSERT_EQ(s.written, 7) << s.message().toStdString();
    int rows = 1;  // the family member's
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.number);
      const QList<quint32> own = ownRows(e.number);
      if (QString::fromUtf8(e.birth).isEmpty()) {
        EXPECT_TRUE(own.isEmpty());
        continue;
      }
      ++rows;
      ASSERT_EQ(own.size(), 1);
      ASSERT_TRUE(slms_.go(own[0]).ok);
      EXPECT_EQ(slms_.raw("SLMS00"), Number(e.number));
      EXPECT_EQ(slms_.raw("SLMS01"), "M" + Number(e.number));
      EXPECT_EQ(slms_.text("SLMS02"), e.birth);
      EXPECT_EQ(slms_.text("SLMS02M"), QString::fromUtf8(e.birth).mid(5, 5));
      EXPECT_EQ(slms_.text("SLMS03"), e.calendar);
      EXPECT_EQ(slms_.text("SLMS04"), "생일기념");
      EXPECT_EQ(slms_.text("SLMS05"), "Y");
      EXPECT_EQ(slms_.text("SLMS06"), e.name);
      EXPECT_EQ(slms_.text("SLMS07"), "0");
      EXPECT_EQ(slms_.text("SLMS08"), "본인");
    }
    EXPECT_EQ(ownRows(5), windowRow);  // the window's row, rewritten in place
    EXPECT_EQ(liveRows(), rows);
  }
  // The family member's birthday was not touched.
  bool found = false;
  ASSERT_TRUE(slms_.seekExact("M" + Number(5) + xPadRight(QStringLiteral("생일기념"), 20) + "1", &found).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(slms_.text("SLMS02"), "2010.04.01");
  EXPECT_EQ(slms_.text("SLMS08"), "자녀");
}

// A row is imported whole or not at all: when the customer record or its
// birthday row is held by another PC past the lock time-out, the row is
// refused and neither the customer nor the birthday changes.
TEST_F(CustomerImportBirthdayTest, ARowWhoseCustomerOrBirthdayIsHeldWritesNeither) {
  addWithoutRow(1, "김하늘", "1980.05.17", "양");
  saveInWindow(5, "정민호", "1975.11.03");
  const struct {
    int number;
    bool holdBirthday;  // else the customer record is held
  } cases[] = {{1, false}, {5, false}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << (c.holdBirthday ? " birthday held" : " customer held"));
    const QList<quint32> before = ownRows(c.number);
    const QString birth = customerField(c.number, "ANM01");
    uint32_t held = 0;
    if (c.holdBirthday) {
      ASSERT_EQ(before.size(), 1);
      held = before[0];
    } else {
      for (uint32_t r = 1; r <= table_->RecCount() && held == 0; ++r) {
        ASSERT_TRUE(table_->GoTo(r).ok());
        if (table_->Text(table_->FieldIndex("SLM05")) == Number(c.number).toStdString()) held = r;
      }
    }
    ASSERT_NE(held, 0u);
    {
      HeldRecordLock lock(folder_.dataFile(c.holdBirthday ? "SLMS.DBF" : "ANM.DBF"), held);
      ASSERT_TRUE(lock.held());
      const ImportSummary s = run("over", {Row({QString::number(c.number), "2025.01.02", "바뀐이름", "", "", "",
                                                "2001.12.24", "음"})});
      EXPECT_EQ(s.refused, 1) << s.message().toStdString();
      EXPECT_EQ(s.written, 0);
    }
    EXPECT_EQ(customerField(c.number, "SLM01"), c.number == 1 ? "김하늘" : "정민호");
    EXPECT_EQ(customerField(c.number, "ANM01"), birth);
    EXPECT_EQ(ownRows(c.number), before);
    if (!before.isEmpty()) {
      ASSERT_TRUE(slms_.go(before[0]).ok);
      EXPECT_EQ(slms_.text("SLMS02"), "1975.11.03");
      EXPECT_EQ(slms_.text("SLMS06"), "정민호");
    }
  }
}

// A birth date the sheet clears leaves the customer without this year's
// birthday and age in the register, as a customer saved without one has
// them, whatever the sheet's age column still says.
TEST_F(CustomerImportBirthdayTest, AClearedBirthDateClearsThisYearsBirthdayAndTheAge) {
  const struct {
    int number;
    const char* age;  // the sheet's age column
  } cases[] = {{6, "39"}, {7, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    saveInWindow(c.number, "최수아", "1988.03.01");
    ASSERT_EQ(customerField(c.number, "ANM09"), "2026.03.01");
    ASSERT_EQ(customerField(c.number, "ANM10"), "39");
    const QString n = QString::number(c.number);
    const ImportSummary s = run("over", {Row({n, "2025.01.02", "최수아", "", "", "여", "", "양", c.age})});
    ASSERT_EQ(s.written, 1) << s.message().toStdString();
    EXPECT_EQ(customerField(c.number, "ANM01"), "");
    EXPECT_EQ(customerField(c.number, "ANM09"), "");
    EXPECT_EQ(customerField(c.number, "ANM10"), "0");
  }
}
