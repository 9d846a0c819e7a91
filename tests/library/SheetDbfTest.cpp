// The spreadsheet forms over real tables of the table engine: the export's
// walk, the import's emptying and the pick-list import.
#include "dbf/Table.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/PickListSheet.h"
#include "library/sheet/SheetExport.h"
#include "library/sheet/SheetProgress.h"
#include "library/sheet/SheetReader.h"
#include "library/text/Cp949.h"
#include "support/ForeignTag.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Table fields hold CP949, in which a Hangul syllable takes two bytes, so field widths count bytes
// and not characters.
std::string Bytes(const QString& s) { return Cp949::Encode(s).toStdString(); }

// Reads from the record the table stands on, so the caller positions the table first.
QString TextOf(dbf::Table& t, const char* field) {
  const std::string b = t.Text(t.FieldIndex(field));
  return Cp949::Decode(QByteArrayView(b.data(), qsizetype(b.size())));
}

// Creates the table, opens it and appends the records. Values go in by position, so each record
// must follow the order of the fields; a shorter record leaves its remaining fields blank.
std::unique_ptr<dbf::Table> MakeTable(const QString& path, const std::vector<dbf::FieldDesc>& fields,
                                      const QList<QStringList>& records) {
  EXPECT_TRUE(dbf::Table::Create(path.toStdString(), fields, {}).ok());
  std::unique_ptr<dbf::Table> t;
  dbf::OpenOptions opts;
  // Bounds the wait for a lock, so that a test which meets a locked record does not hang for long.
  opts.engine.lockTimeout = std::chrono::milliseconds(200);
  EXPECT_TRUE(dbf::Table::Open(path.toStdString(), opts, &t).ok());
  for (const QStringList& r : records) {
    EXPECT_TRUE(t->AppendBlank().ok());
    for (int f = 0; f < r.size(); ++f) EXPECT_TRUE(t->SetText(f, Bytes(r[f])).ok());
    // The record is released before the next one is appended, so the tests begin with no record of
    // theirs locked and can take their own locks.
    EXPECT_TRUE(t->Unlock(t->RecNo()).ok());
    EXPECT_TRUE(t->Commit().ok());
  }
  return t;
}

// SLM05 is a character field that the tests fill with right-justified numbers; only ANM06 has the
// number type, which is what the isNumeric checks rest on.
std::vector<dbf::FieldDesc> CustomerFields() {
  return {{"SLM05", 'C', 10, 0, 0}, {"SLM01", 'C', 30, 0, 0}, {"ANM06", 'N', 10, 0, 0}};
}

}  // namespace

TEST(DbfSheetTable, ExportWalksLiveRecordsAndReturnsToTheCurrentOne) {
  QTemporaryDir dir;
  auto t = MakeTable(dir.filePath("ANM.DBF"), CustomerFields(),
                     {{"         1", "김철수", "150000"}, {"         2", "지운사람", "1"}, {"         3", "이영희", "0"}});
  ASSERT_TRUE(t->GoTo(2).ok());
  // A record is locked before it is deleted and unlocked afterwards; the tests that change
  // existing records keep to this order.
  ASSERT_TRUE(t->Lock(2).ok());
  ASSERT_TRUE(t->Delete().ok());
  ASSERT_TRUE(t->Unlock(2).ok());
  // The export must come back to this record, so it is neither the first record nor the deleted
  // one.
  ASSERT_TRUE(t->GoTo(3).ok());

  DbfSheetTable source(t.get());
  EXPECT_EQ(source.fileName(), "ANM.DBF");
  // Three records less the deleted one.
  EXPECT_EQ(source.count(), 2);
  EXPECT_TRUE(source.isNumeric("ANM06"));
  EXPECT_FALSE(source.isNumeric("SLM01"));
  SheetExport ex;
  ex.setTable(&source, {{"SLM05", "고객번호"}, {"SLM01", "고객성명"}, {"ANM06", "총판매액"}});
  ASSERT_TRUE(ex.prepare().ok);
  // Empty choosers give all columns in their order, and a null progress is allowed. The caption
  // row comes first, and "         1" comes out trimmed as "1".
  const auto conv = ex.convert({}, nullptr);
  EXPECT_EQ(conv.rows(), SheetRows({{"고객번호", "고객성명", "총판매액"}, {"1", "김철수", "150000"}, {"3", "이영희", "0"}}));
  EXPECT_EQ(conv.numericColumns, QList<bool>({false, false, true}));
  EXPECT_EQ(t->RecNo(), 3u);
}

// The export lists the records it writes when it begins: whatever moves
// the table between its rows (a window painted while the progress shows,
// say) neither moves the export nor repeats or drops a row.
TEST(DbfSheetTable, ExportIsNotMovedByOtherUsesOfTheTableMeanwhile) {
  QTemporaryDir dir;
  QList<QStringList> records;
  for (int i = 1; i <= 6; ++i) records.append({QString::number(i).rightJustified(10), QStringLiteral("고객%1").arg(i), "0"});
  auto t = MakeTable(dir.filePath("ANM.DBF"), CustomerFields(), records);
  // With record 4 deleted, five of the six records are left to export.
  ASSERT_TRUE(t->GoTo(4).ok() && t->Lock(4).ok() && t->Delete().ok() && t->Unlock(4).ok());
  ASSERT_TRUE(t->GoTo(2).ok());
  class Mover : public SheetProgress {
   public:
    explicit Mover(dbf::Table* t) : t_(t) {}
    void setTitle(const QString&) override {}
    void setMax(qint64) override {}
    // Moves the table away from the export each time progress is reported: position 1 goes to
    // record 6 and steps on past the last one, position 2 goes to record 5 and steps back. An
    // export that relied on the table's current record would then repeat or miss rows.
    void setProgress(qint64 position) override {
      EXPECT_TRUE(t_->GoTo(static_cast<uint32_t>(7 - position)).ok());
      EXPECT_TRUE(t_->Skip(position % 2 ? 1 : -1).ok());
    }
    bool cancelled() const override { return false; }

   private:
    dbf::Table* t_;
  } mover(t.get());
  DbfSheetTable source(t.get());
  SheetExport ex;
  ex.setTable(&source, {{"SLM05", "고객번호"}, {"SLM01", "고객성명"}});
  ASSERT_TRUE(ex.prepare().ok);
  const auto conv = ex.convert({}, &mover);
  EXPECT_EQ(conv.rows(), SheetRows({{"고객번호", "고객성명"},
                                  {"1", "고객1"},
                                  {"2", "고객2"},
                                  {"3", "고객3"},
                                  {"5", "고객5"},
                                  {"6", "고객6"}}));
  // The starting record is restored too, although the mover left the table elsewhere.
  EXPECT_EQ(t->RecNo(), 2u);
}

// The export converts each field straight from the record's bytes: the
// texts it writes are the table's texts of the fields (blanks, zero bytes
// and every kind of space trimmed, bytes that are not CP949 shown as
// U+FFFD), in UTF-8.
TEST(DbfSheetTable, ExportCellsAreTheTextsOfTheFieldsInUtf8) {
  // The cases with a zero byte give their length, because a plain literal would end at the first
  // zero: inside "a\0b" the byte is kept, after "abc" it is trimmed. The literal "\xA1\xC6" "C" is
  // split because C is a hex digit and would otherwise be taken into the escape.
  struct Case {
    std::string name;    // bytes of a character field
    // The field is ten bytes wide with two decimals, so " 150000.00" fills it exactly.
    std::string amount;  // bytes of a number field
    std::string text;    // of the character field
  } cases[] = {
      {Bytes("김철수"), " 150000.00", "김철수"},
      {Bytes("  이영희  "), "    -12.50", "이영희"},
      {"\xA1\xA1" + Bytes("박") + "\xA1\xA1", "", "박"},  // ideographic spaces
      {"\t" + Bytes("최") + "\r\n", "0.00", "최"},
      {std::string("a\0b", 3), "", std::string("a\0b", 3)},
      {std::string("abc\0\0", 5), "", "abc"},
      {"\x80x", "", "\uFFFDx"},
      {"\xB0 x\xB0", "", "\uFFFD x\uFFFD"},  // lead bytes without their trail byte
      {"\xA1\xC6" "C \xA5\xE1", "", "\u00B0C \u03B1"},
      {Bytes("똠방각하"), "", "똠방각하"},
      {"=SUM(A1)", "", "=SUM(A1)"},
      {"", "", ""},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("ANM.DBF");
  ASSERT_TRUE(dbf::Table::Create(path.toStdString(),
                                 {{"SLM01", 'C', 20, 0, 0}, {"ANM06", 'N', 10, 2, 0}, {"SLM07", 'D', 8, 0, 0}}, {})
                  .ok());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::Open(path.toStdString(), {}, &t).ok());
  for (const Case& c : cases) {
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetText(0, c.name).ok() && t->SetText(1, c.amount).ok() && t->SetText(2, "20240305").ok());
    ASSERT_TRUE(t->Unlock(t->RecNo()).ok() && t->Commit().ok());
  }
  DbfSheetTable source(t.get());
  // NOSUCH is not a field of the table. It must read as empty and still hold its place, so that
  // position 3 in this list matches position 3 in the expected texts.
  const QStringList fields = {"SLM01", "ANM06", "SLM07", "NOSUCH"};
  // The columns are set before the walk begins, and textUtf8 then takes a position in this list
  // instead of a name.
  source.setColumns(fields);
  source.begin();
  // One string serves all the calls, so textUtf8 must replace its content; text left from the
  // previous cell would fail the comparison.
  std::string cell;
  for (const Case& c : cases) {
    ASSERT_FALSE(source.atEnd());
    // Only the padding goes; the decimals stay, so " 150000.00" is expected as "150000.00".
    const std::string amount = QString::fromLatin1(c.amount).trimmed().toStdString();
    const std::string expected[] = {c.text, amount, "20240305", ""};
    for (qsizetype k = 0; k < fields.size(); ++k) {
      source.textUtf8(k, &cell);
      EXPECT_EQ(cell, expected[k]) << c.text << " " << fields[k].toStdString();
      // Reading by name must give the same text as reading by position.
      EXPECT_EQ(cell, source.text(fields[k]).toUtf8().toStdString()) << c.text << " " << fields[k].toStdString();
    }
    source.next();
  }
  EXPECT_TRUE(source.atEnd());
  source.end();
}

TEST(DbfImportTable, EmptiesTheTableAndReopensItShared) {
  QTemporaryDir dir;
  auto t = MakeTable(dir.filePath("ANM.DBF"), CustomerFields(), {{"1", "김철수", "1"}, {"2", "이영희", "2"}});
  // The target is given the address of the unique_ptr and not the table, so it can put another
  // table object there. That is why t is tested for null before it is used again.
  DbfImportTable target(&t);
  ASSERT_TRUE(target.emptyExclusive().ok);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->exclusive());
  EXPECT_EQ(t->RecCount(), 0u);
}

TEST(DbfImportTable, TableOpenElsewhereIsLeftWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ANM.DBF");
  auto t = MakeTable(path, CustomerFields(), {{"1", "김철수", "1"}});
  // This second open of the file has to last through emptyExclusive, as it is what denies the
  // exclusive use.
  std::unique_ptr<dbf::Table> other;
  ASSERT_TRUE(dbf::Table::Open(path.toStdString(), {}, &other).ok());
  DbfImportTable target(&t);
  EXPECT_FALSE(target.emptyExclusive().ok);
  // After the refusal the caller must still hold an open table with its record in it.
  ASSERT_TRUE(t);
  EXPECT_EQ(t->RecCount(), 1u);
}

// Ten records in which SLM04 and SLM26 are filled while SLB0211 and SLB0212 stay blank, so a test
// can tell a changed list from an untouched one.
class PickListImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QList<QStringList> records;
    for (int i = 1; i <= 10; ++i) records.append({QStringLiteral("분류%1").arg(i), QStringLiteral("직책%1").arg(i)});
    table_ = MakeTable(dir_.filePath("SLWITH.DBF"),
                       {{"SLM04", 'C', 10, 0, 0}, {"SLM26", 'C', 14, 0, 0}, {"SLB0211", 'C', 12, 0, 0},
                        {"SLB0212", 'C', 4, 0, 0}},
                       records);
    store_ = MakeDbfPickListStore(table_.get());
  }
  // Moves the table and leaves it on the last record, so a test that needs a certain record goes
  // to it again afterwards.
  QStringList Column(const char* field) {
    QStringList out;
    for (uint32_t n = 1; n <= table_->RecCount(); ++n) {
      EXPECT_TRUE(table_->GoTo(n).ok());
      out.append(TextOf(*table_, field));
    }
    return out;
  }
  // Members are destroyed in reverse order: the store, which was made from a plain pointer to the
  // table, goes first, then the table closes its file, and last the folder is removed.
  QTemporaryDir dir_;
  std::unique_ptr<dbf::Table> table_;
  std::unique_ptr<PickListStore> store_;
};

TEST_F(PickListImportTest, TwoRowsReplaceTheWholeListOnly) {
  ASSERT_TRUE(PickListSheet::Import({{"VIP"}, {" 일반 "}}, store_.get(), "SLM04", QString(), nullptr).ok);
  // The two values fill records 1 and 2, with " 일반 " trimmed, and the other eight are blanked. No
  // record is removed, since the records also carry the other lists.
  EXPECT_EQ(Column("SLM04"), QStringList({"VIP", "일반", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(Column("SLM26").value(9), "직책10");  // other lists untouched
}

TEST_F(PickListImportTest, LongerSheetAppendsRecordsAndFillsBothColumns) {
  SheetRows rows;
  for (int i = 1; i <= 12; ++i) rows.append({QStringLiteral("적요%1").arg(i), i % 2 ? "수입" : "지출"});
  ASSERT_TRUE(PickListSheet::Import(rows, store_.get(), "SLB0211", "SLB0212", nullptr).ok);
  // Ten records take the first ten rows and two are appended for the rest.
  EXPECT_EQ(table_->RecCount(), 12u);
  EXPECT_EQ(Column("SLB0211").value(11), "적요12");
  EXPECT_EQ(Column("SLB0212").mid(0, 2), QStringList({"수입", "지출"}));
  // The appended records are blank in the other lists. The count checked above shows that record
  // 12 exists, since value(11) would also give an empty text for a missing one.
  EXPECT_EQ(Column("SLM04").value(11), "");
}

TEST_F(PickListImportTest, AValueTooLongOrUnstorableWritesNothing) {
  const QStringList before = Column("SLM04");
  const SheetOutcome tooLong =
      PickListSheet::Import({{"짧음"}, {"열바이트넘는분류"}}, store_.get(), "SLM04", QString(), nullptr);
  EXPECT_FALSE(tooLong.ok);
  EXPECT_TRUE(tooLong.message.contains("2행: 10바이트를 넘습니다")) << tooLong.message.toStdString();
  // An emoji has no code in CP949.
  const SheetOutcome unstorable = PickListSheet::Import({{"😀"}}, store_.get(), "SLM04", QString(), nullptr);
  EXPECT_FALSE(unstorable.ok);
  EXPECT_TRUE(unstorable.message.contains("1행: 저장할 수 없는 문자"));
  EXPECT_EQ(Column("SLM04"), before);
  // A field the table does not have is refused as well.
  EXPECT_FALSE(PickListSheet::Import({{"a"}}, store_.get(), "NOPE", QString(), nullptr).ok);
}

// Another dBASE program's tag over the list, which this program does not
// compute as that program does: the import is refused with the sentence the
// user reads, naming the tag, and the list stays as it was.
TEST_F(PickListImportTest, AListAnotherProgramsTagReadsIsRefusedInKorean) {
  const QStringList before = Column("SLM04");
  // Copied, because the table it comes from is destroyed before the path is used.
  const std::string path = table_->path();
  // The store goes before the table it points to, and the table is closed before the tag is added
  // to its files. The table is then opened anew, its index is attached, and only then is a new
  // store made from the new pointer.
  store_.reset();
  table_.reset();
  ASSERT_TRUE(AddPaddedTag(path, "PADDED", "SLM04", 12).ok());
  ASSERT_TRUE(dbf::Table::Open(path, dbf::OpenOptions(), &table_).ok());
  ASSERT_TRUE(dbf::NsxIndexSet::Attach(table_.get()).ok());
  store_ = MakeDbfPickListStore(table_.get());
  const SheetOutcome r = PickListSheet::Import({{"VIP"}, {"일반"}}, store_.get(), "SLM04", QString(), nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("SLWITH.DBF 파일의 색인 태그 PADDED은(는)"))) << r.message.toStdString();
  // The engine's English wording must not reach the user.
  EXPECT_FALSE(r.message.contains("Not supported")) << r.message.toStdString();
  EXPECT_EQ(Column("SLM04"), before);
}

TEST_F(PickListImportTest, AListExportedAndImportedBackIsUnchanged) {
  // The export's caption row is empty (the list's fields have no captions);
  // importing the file must not take it for a first, blank entry.
  ASSERT_TRUE(table_->GoTo(3).ok());
  // Record 3 ends up blank in both columns, since SetUp left SLB0212 blank too. It makes an empty
  // row in the middle of the sheet that has to survive the round trip.
  ASSERT_TRUE(table_->Lock(3).ok());
  ASSERT_TRUE(table_->SetText(table_->FieldIndex("SLB0211"), Bytes("")).ok());  // a blank entry stays one
  ASSERT_TRUE(table_->Unlock(3).ok());
  for (uint32_t n = 1; n <= table_->RecCount(); ++n) {
    if (n == 3) continue;
    ASSERT_TRUE(table_->GoTo(n).ok());
    ASSERT_TRUE(table_->Lock(n).ok());
    ASSERT_TRUE(table_->SetText(table_->FieldIndex("SLB0211"), Bytes(QStringLiteral("적요%1").arg(n))).ok());
    ASSERT_TRUE(table_->SetText(table_->FieldIndex("SLB0212"), Bytes(n % 2 ? "수입" : "지출")).ok());
    ASSERT_TRUE(table_->Unlock(n).ok());
  }
  const QStringList first = Column("SLB0211");
  const QStringList second = Column("SLB0212");

  DbfSheetTable source(table_.get());
  SheetExport ex;
  // These fields have empty captions, so the first row of the saved sheet is blank.
  ex.setTable(&source, PickListSheet::ExportFields("SLB0211", "SLB0212"));
  ASSERT_TRUE(ex.prepare().ok);
  const QString file = dir_.filePath("VORNIK-SLWITH.xlsx");
  ASSERT_TRUE(SheetExport::Save(file, ex.convert({}, nullptr), nullptr).ok);
  SheetRows rows;
  // Two columns are asked for, the two that were exported.
  ASSERT_TRUE(ReadFirstSheet(file, &rows, 2).ok);

  ASSERT_TRUE(PickListSheet::Import(rows, store_.get(), "SLB0211", "SLB0212", nullptr).ok);
  // Had the blank caption row been taken for an entry, there would be eleven records and each
  // value would sit one record too low.
  EXPECT_EQ(table_->RecCount(), 10u);
  EXPECT_EQ(Column("SLB0211"), first);
  EXPECT_EQ(Column("SLB0212"), second);
}

// One name gives one column, and a second name adds another.
TEST(PickListSheet, ExportFieldsHaveEmptyCaptions) {
  const auto one = PickListSheet::ExportFields("SLM04");
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].field, "SLM04");
  EXPECT_TRUE(one[0].caption.isEmpty());
  EXPECT_EQ(PickListSheet::ExportFields("SLB0211", "SLB0212").size(), 2);
}
