// The customer import over a real ANM.DBF: conversions, modes, refusals,
// the .xls of another program and the round trip through the register's
// export.
#include "customers/import/CustomerImportStore.h"
#include "customers/import/TANMimport.h"
#include "dbf/Table.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/SheetExport.h"
#include "library/sheet/SheetReader.h"
#include "library/sheet/XlsxWriter.h"
#include "library/text/Cp949.h"

#include <QDateTime>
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

class CustomerImportTest : public ::testing::Test {
 protected:
  void SetUp() override { open(dir_.filePath("ANM.DBF")); }

  void open(const QString& path) {
    ASSERT_TRUE(dbf::Table::Create(path.toStdString(), CustomerLayout(), {}).ok());
    dbf::OpenOptions opts;
    opts.engine.lockTimeout = std::chrono::milliseconds(200);
    ASSERT_TRUE(dbf::Table::Open(path.toStdString(), opts, &table_).ok());
    store_ = MakeDbfCustomerImportStore(&table_);
    importer_.Table = store_.get();
  }

  ImportSummary run(const QString& mode, const SheetRows& dataRows) {
    SheetRows rows{TANMimport::ColumnCaptions()};
    rows += dataRows;
    return SheetImport::Run(
        rows, mode, &importer_,
        [](void* imp, const QString& m, const QStringList& cells, RowAnswer& a) {
          static_cast<TANMimport*>(imp)->ImportRow(m, cells, a);
        },
        nullptr);
  }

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

// Several PCs import sheets with the same numbers at the same moment, in
// both modes that keep the table: every number ends with one customer.
TEST_F(CustomerImportTest, ImportsOfSeveralProcessesNeverShareANumber) {
  constexpr int kRows = 100;
  const char* modes[] = {"over", "over", "skip"};
  SheetRows rows;
  for (int n = 1; n <= kRows; ++n) rows.append(Row({QString::number(n), "", QStringLiteral("고객%1").arg(n)}));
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
}
