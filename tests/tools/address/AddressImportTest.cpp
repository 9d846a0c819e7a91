/*
 * Runs the two address imports on made-up source folders and reads back what they wrote. The
 * fixture lays out the folders, WritePostOffice and WriteMatching fill them with CP949 files, and
 * Rows opens a resulting table and returns chosen fields in record order. Both write helpers make
 * the complete set of files, since the imports refuse a folder that lacks one; the tests of that
 * refusal write everything first and then remove one file. Tables that should survive or be
 * replaced are put in the program folder before the import starts.
 */
#include "tools/address/AddressImport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "../support/AddressTables.h"
#include "library/address/ZipFromAddress.h"
#include "library/text/Cp949.h"
#include "../../support/Utf8.h"

namespace {


// A matching line of `count` fields with the given ones set (numbered from 1).
QString MatchingLine(std::initializer_list<std::pair<int, const char*>> set, int count = 23) {
  // The list starts with count empty strings, so fields that aren't set keep their place between
  // the bars. A number in set must lie between 1 and count to be a valid index.
  QStringList f(count);
  for (const auto& [n, value] : set) f[n - 1] = u(value);
  return f.join('|');
}

// A source folder with its "우편번호" and "매칭자료" folders.
class ImportSource : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(AddressImport::PostOfficeFolder(source.path()));
    QDir().mkpath(AddressImport::MatchingFolder(source.path()));
    QDir().mkpath(home.file("ZIPCODE"));
  }

  void Write(const QString& path, const QStringList& lines) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& line : lines) f.write(Cp949::Encode(line) + "\r\n");
  }
  // Every post-office file, `lines` in the first (서울), the others empty.
  void WritePostOffice(const QStringList& lines) {
    const QStringList files = AddressImport::PostOfficeFiles();
    for (int i = 0; i < files.size(); ++i)
      Write(AddressImport::PostOfficeFolder(source.path()) + "/" + files[i], i == 0 ? lines : QStringList());
  }
  void WriteMatching(const QMap<QString, QStringList>& byTable) {
    // A table that byTable doesn't mention gets an empty file, not none: value() returns an empty
    // list, and Write still creates the file.
    for (const AddressImport::MatchingFile& m : AddressImport::MatchingFiles())
      Write(AddressImport::MatchingFolder(source.path()) + "/" + m.file, byTable.value(m.table));
  }

  static QList<QMap<QString, QString>> Rows(const QString& name, const QStringList& fields) {
    Dataset t;
    t.setTableName(name);
    const DbResult r = name == "ZIPCODE.DBF" ? OpenZIPCODETable(QString(), t, false, false)
                                             : OpenZipProvinceTable(Paths::ProgramFolder(), t, false, false);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    QList<QMap<QString, QString>> rows;
    // Order 0 is the plain record order, so the rows come back in the order in which they were
    // added and a test can number them like its source lines.
    t.setOrder(0);
    for (t.first(); !t.eof(); t.next()) {
      QMap<QString, QString> row;
      for (const QString& f : fields) row.insert(f, t.text(f));
      rows << row;
    }
    return rows;
  }

  TempProgramFolder home;
  QTemporaryDir source;
};

TEST(ImportLines, FieldsAreCutAtBarsTrimmedAndLimited) {
  QStringList twenty;
  for (int i = 1; i <= 20; ++i) twenty << QStringLiteral(" f%1 ").arg(i);
  // Twenty fields against a limit of 15: f16 to f20 must vanish, not be left joined to f15. The
  // last two checks show that empty fields count, and that an empty line is one empty field, not
  // none.
  const QStringList f = AddressImport::SplitLine(twenty.join('|'), 15);
  ASSERT_EQ(f.size(), 15);
  EXPECT_EQ(f.first(), "f1");
  EXPECT_EQ(f.last(), "f15");
  EXPECT_EQ(AddressImport::SplitLine("a||b", 15), QStringList({"a", "", "b"}));
  EXPECT_EQ(AddressImport::SplitLine("", 15), QStringList({""}));
}

TEST_F(ImportSource, PostOfficeLinesBecomeRoadRecordsWithoutRepeatingARoad) {
  MakeAddressTable(home, "ZIPCODE.DBF", {RoadRow("999-999", "old", "old", "", "old", "", "", "000", "old")});
  QStringList extra;
  for (int i = 16; i <= 20; ++i) extra << QStringLiteral("x%1").arg(i);
  WritePostOffice({
      u("135080|1|서울특별시|강남구||111|테헤란로|a|b|c|한빛빌딩|d|역삼동|e|f|") + extra.join('|'),
      u("135080|1|서울특별시|강남구||111|테헤란로|a|b|c|한빛빌딩|d|역삼동|e|f"),  // the same road: skipped
      u("135081|1|서울특별시|강남구||111|테헤란로|a|b|c||d|삼성동|e|f"),         // another neighbourhood
      u("135082|1|서울특별시|강남구||111|테헤란로|a|b|c||d||e|f"),               // shorter text, still new
      u("477813|1|경기도|가평군|청평면|222|북한강로|a|b|c||d||e|f"),
      u("423010|1|경기도|광명시|   |333|오리로|a|b|c||d|철산동|e|f"),
  });
  std::vector<QString> heads;
  AddressImport::Progress progress;
  progress.onFile = [&](int n, int count, const QString& file) { heads.push_back(QStringLiteral("%1/ %2 %3").arg(n).arg(count).arg(file)); };
  const DbResult r = AddressImport::ImportPostOffice(AddressImport::PostOfficeFolder(source.path()), progress);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  ASSERT_EQ(heads.size(), 13u);
  EXPECT_EQ(heads[0], u("1/ 13 20120119_서울특별시.txt"));
  const auto rows = Rows("ZIPCODE.DBF", {"ZIPCODE", "SIDO", "GUGUN", "DONG", "DCODE", "DNAME", "DR", "BNAME", "DDD", "ETC"});
  ASSERT_EQ(rows.size(), 5);  // the old record went with the emptying
  EXPECT_EQ(rows[0]["ZIPCODE"], "135-080");
  EXPECT_EQ(rows[0]["ETC"], u("강남구 테헤란로 (역삼동,한빛빌딩)"));
  EXPECT_EQ(rows[0]["DR"], u("한빛빌딩"));
  EXPECT_EQ(rows[0]["BNAME"], u("역삼동"));
  EXPECT_EQ(rows[0]["DCODE"], "111");
  EXPECT_EQ(rows[0]["DDD"], "02");
  EXPECT_EQ(rows[1]["ETC"], u("강남구 테헤란로 (삼성동)"));
  // This text is the beginning of both texts before it, which go on with a bracket. A test for
  // repeats that accepted a partial match would have dropped the record.
  EXPECT_EQ(rows[2]["ETC"], u("강남구 테헤란로"));
  EXPECT_EQ(rows[3]["ETC"], u("가평군 청평면 북한강로"));
  EXPECT_EQ(rows[3]["DDD"], "031");
  EXPECT_EQ(rows[4]["DDD"], "02");  // 광명시
  EXPECT_EQ(rows[4]["DONG"], "");
  // The index was made: the lookup finds by post code and by address.
  Dataset t;
  ASSERT_TRUE(OpenZIPCODETable(QString(), t, false, false).ok);
  ASSERT_TRUE(t.setOrder("ETC").ok);
  bool found = false;
  ASSERT_TRUE(t.seekExact(u("가평군 청평면 북한강로"), &found).ok);
  EXPECT_TRUE(found);
}

// A folder that lacks one of the 13 files (a wrong folder, a file not
// downloaded): the file is named and the road names stay as they were.
TEST_F(ImportSource, AMissingPostOfficeFileIsNamedBeforeAnythingChanges) {
  MakeAddressTable(home, "ZIPCODE.DBF", {{{"ETC", "keep"}}});
  WritePostOffice({u("135080|1|서울특별시|강남구||111|테헤란로|||||||")});
  // The sixth file is the one removed. The first is there and has a usable line, so an import that
  // checked each file only on reaching it would already have emptied the table.
  const QString missing = AddressImport::PostOfficeFolder(source.path()) + "/" + AddressImport::PostOfficeFiles()[5];
  QFile::remove(missing);
  const DbResult r = AddressImport::ImportPostOffice(AddressImport::PostOfficeFolder(source.path()), {});
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.message, u("파일누락 : ") + QDir::toNativeSeparators(missing));
  const auto rows = Rows("ZIPCODE.DBF", {"ETC"});
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].value("ETC"), "keep");
}

TEST_F(ImportSource, MatchingLinesFillTheProvinceTablesThatTheLookUpReads) {
  MakeAddressTable(home, "ZIPSW.DBF", {{{"ETC", "old"}, {"SIDO", "old"}}});
  // 23+ fields: 1 code, 2 SIDO, 3 GUGUN, 4 DONG, 5 RI, 6 SAN, 7 GBON, 8 GBU,
  // 9 -, 10 DNAME, 11 SUB, 12 KBON, 13 KBU, 14 KNAME, 15-19 -, 20 ZIPCODE.
  WriteMatching({{"ZIPSW.DBF",
                  {MatchingLine({{2, "서울특별시"}, {3, "강남구"}, {4, "역삼1동"}, {6, "0"}, {7, "123"}, {8, "4"},
                                 {10, "테헤란로"}, {11, "0"}, {12, "100"}, {13, "0"}, {14, "한빛빌딩"}, {20, "135080"},
                                 {24, "x"}, {25, "y"}},
                                25),
                   MatchingLine({{2, "서울특별시"}, {3, "강남구"}, {4, "역삼1동"}, {7, "123"}, {8, "4"},
                                 {10, "테헤란로"}, {12, "100"}, {13, "0"}, {20, "135080"}})}},
                 {"ZIPGG.DBF",
                  {MatchingLine({{2, "경기도"}, {3, "가평군"}, {4, "청평면"}, {5, "대성리"}, {7, "55"}, {8, "0"},
                                 {10, "북한강로"}, {12, "1530"}, {13, "3"}, {20, "477813"}})}}});
  const DbResult r =
      AddressImport::ImportMatching(AddressImport::MatchingFolder(source.path()), Paths::ProgramFolder(), {});
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  const auto seoul = Rows("ZIPSW.DBF", {"SIDO", "GUGUN", "DONG", "RI", "GBON", "GBU", "DNAME", "KBON", "KBU", "KNAME", "ZIPCODE", "ETC"});
  ASSERT_EQ(seoul.size(), 2);  // no duplicate test for matching lines
  // The 1 in 역삼1동 is dropped on import. The look-up below is given 역삼1동 as well and still finds
  // the record.
  EXPECT_EQ(seoul[0]["DONG"], u("역삼동"));
  // Main and sub number are joined by a blank, and a sub number of 0 stays in the text, as 55 0
  // shows below.
  EXPECT_EQ(seoul[0]["ETC"], u("강남구 역삼동 123 4"));
  EXPECT_EQ(seoul[0]["ZIPCODE"], "135080");
  EXPECT_EQ(seoul[0]["KNAME"], u("한빛빌딩"));
  EXPECT_EQ(Rows("ZIPGG.DBF", {"ETC"}).first()["ETC"], u("가평군 청평면 대성리 55 0"));
  EXPECT_TRUE(Rows("ZIPJJ.DBF", {"ETC"}).isEmpty());  // made, empty

  // The address look-up finds the road address on the tables just built.
  ZipAddress found;
  ASSERT_TRUE(xZipFromAddress(Paths::ProgramFolder(), u("서울 강남구 역삼1동 123-4"), &found));
  // KBU is 0 here, so only 100 is shown; with KBU 3 the second address becomes 1530-3. That one is
  // asked for as 55 alone and matches the record whose sub number is 0.
  EXPECT_EQ(found.roadAddress1, u("서울특별시 강남구 테헤란로 100"));
  EXPECT_EQ(found.zipCode, "135-080");
  ASSERT_TRUE(xZipFromAddress(Paths::ProgramFolder(), u("경기 가평군 청평면 대성리 55"), &found));
  EXPECT_EQ(found.roadAddress1, u("경기도 가평군 북한강로 1530-3"));
}

TEST_F(ImportSource, AMissingMatchingFileIsNamedBeforeAnythingChanges) {
  MakeAddressTable(home, "ZIPSW.DBF", {{{"ETC", "keep"}}});
  WriteMatching({});
  const QString missing = AddressImport::MatchingFolder(source.path()) + "/" + u("제주_대표지번(우편번호포함).txt");
  QFile::remove(missing);
  const DbResult r =
      AddressImport::ImportMatching(AddressImport::MatchingFolder(source.path()), Paths::ProgramFolder(), {});
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.message, u("파일누락 : ") + QDir::toNativeSeparators(missing));
  EXPECT_EQ(Rows("ZIPSW.DBF", {"ETC"}).size(), 1);
}

// A second program holding one province table open: the import says the
// tables are in use and empties none of them.
TEST_F(ImportSource, AProvinceTableInUseElsewhereStopsTheImportBeforeAnyTableIsEmptied) {
  for (const AddressImport::MatchingFile& m : AddressImport::MatchingFiles())
    MakeAddressTable(home, m.table.toLatin1().constData(), {{{"ETC", "keep"}}});
  WriteMatching({{"ZIPSW.DBF", {MatchingLine({{2, "서울특별시"}, {3, "강남구"}, {4, "역삼동"}, {20, "135080"}})}}});
  // The first pipe carries one byte from the child once it has the table open, the second tells it
  // to let go. They fix the order: child opens, parent imports, child ends.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must drop its own copy of the write end, or its read would wait for ever: a pipe
  // ends only when all copies are closed. It leaves through _exit, so the copied test run is
  // neither continued nor cleaned up twice, and each failing step has its own exit code.
  if (child == 0) {
    close(release[1]);  // the read below ends when the parent closes its end
    Dataset held;
    held.setTableName("ZIPKB.DBF");
    if (!OpenZipProvinceTable(Paths::ProgramFolder(), held, false, false).ok) _exit(2);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(3);
    if (read(release[0], &c, 1) < 0) _exit(4);
    _exit(0);
  }
  close(release[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // The options are static to Dataset, so the short wait of 300 ms is set for the import alone and
  // taken back before the tables are read again.
  const dbf::EngineOptions saved = Dataset::Environment();
  dbf::EngineOptions quick = saved;
  quick.lockTimeout = std::chrono::milliseconds(300);
  Dataset::SetEnvironment(quick);
  const DbResult r =
      AddressImport::ImportMatching(AddressImport::MatchingFolder(source.path()), Paths::ProgramFolder(), {});
  Dataset::SetEnvironment(saved);
  // Closing the pipe ends the child's read with 0 bytes, and so the child. It is waited for before
  // the result is asserted, so a failed test leaves no process behind, and the table is free again
  // when Rows opens it.
  close(release[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.message, u("ZIPDATA 데이타베이스 전체삭제가 실패하였습니다\r원인은 파일이 사용중입니다"));
  for (const AddressImport::MatchingFile& m : AddressImport::MatchingFiles())
    EXPECT_EQ(Rows(m.table, {"ETC"}).size(), 1) << m.table.toStdString();
}

}  // namespace
