// Writing records: the write protocol, field layouts, appends in both
// modes, byte-for-byte agreement with files of other dBASE programs.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "dbf/Table.h"

using dbf::FieldDesc;
using dbf::OpenOptions;
using dbf::Status;
using dbf::Table;
using dbftest::Cp949;
using dbftest::TempDir;

namespace {

OpenOptions Exclusive() {
  OpenOptions o;
  o.exclusive = true;
  return o;
}

std::unique_ptr<Table> OpenTable(const std::string& path, const OpenOptions& o = {}) {
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, o, &t);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return t;
}

}  // namespace

// The loop puts each stored value back through SetText, so padding, blank fields and number layout
// must all survive a round trip. Any stray byte in the header, the records or the end of the file
// fails the final comparison.
TEST(TableWrite, RewritingEveryCustomerWithItsOwnValuesLeavesTheFileIdentical) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const auto before = dbftest::ReadBytes(path);
  {
    OpenOptions o;
    // With deleted records hidden, the loop would pass over them and their rewriting would go
    // untested.
    o.engine.hideDeleted = false;
    auto t = OpenTable(path, o);
    for (t->GoTop(); !t->Eof(); t->Skip()) {
      const uint32_t r = t->RecNo();
      ASSERT_TRUE(t->Lock(r).ok());
      for (int f = 0; f < t->FieldCount(); ++f) {
        // A memo field's bytes in the record only refer to text kept in the memo file, so they are
        // not a value to hand back to SetText.
        if (t->field(f).type == 'M') continue;
        std::string value(t->Raw(f));
        ASSERT_TRUE(t->SetText(f, value).ok()) << "record " << r << " field " << f;
      }
      ASSERT_TRUE(t->Unlock(r).ok());
      ASSERT_TRUE(t->Commit().ok());
    }
    // Closing explicitly lets the test see the status, and the file is read back only after the
    // table has let go of it.
    ASSERT_TRUE(t->Close().ok());
  }
  EXPECT_EQ(dbftest::WithoutDate(dbftest::ReadBytes(path)), dbftest::WithoutDate(before));
}

TEST(TableWrite, ChangedRecordsChangeOnlyTheirOwnBytes) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  auto expected = dbftest::ReadBytes(path);
  {
    auto t = OpenTable(path);
    ASSERT_TRUE(t->GoTo(1).ok());
    ASSERT_TRUE(t->Lock(1).ok());
    ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), Cp949("김민수")).ok());
    ASSERT_TRUE(t->SetDouble(t->FieldIndex("BALANCE"), -12.345).ok());
    ASSERT_TRUE(t->SetLogical(t->FieldIndex("VIP"), true).ok());
    ASSERT_TRUE(t->SetText(t->FieldIndex("BIRTH"), "20240229").ok());
    ASSERT_TRUE(t->SetInt(t->FieldIndex("AGE"), 7).ok());
    ASSERT_TRUE(t->Unlock(1).ok());
    ASSERT_TRUE(t->Commit().ok());
  }
  // The record is spelled out byte by byte: the deletion flag (blank), then the fields at full
  // width. Each Korean syllable takes two bytes in CP949, so the three-syllable name fills 6 of 20
  // bytes and 14 blanks follow. The age 7 is right-aligned in 3 bytes, and -12.345 is rounded to
  // two decimals and right-aligned in 10 as "    -12.35".
  std::string rec = " " + Cp949("김민수") + std::string(14, ' ') + Cp949("창원") +
                    std::string(6, ' ') + "  7    -12.3520240229T010-6785-1187";
  // Record 1 starts at offset 290, right behind the header. Only the bytes spelled out above are
  // replaced; the rest of the record and the file keep their old content, so a write that spills
  // over shows up.
  std::memcpy(&expected[290], rec.data(), rec.size());
  EXPECT_EQ(dbftest::WithoutDate(dbftest::ReadBytes(path)), dbftest::WithoutDate(expected));
}

// Text that is too long is cut, but a number that is too wide is refused, since dropping digits
// would change its value. A refused call must leave the field as it was.
TEST(TableWrite, FieldValuesAreCutPaddedOrRefused) {
  TempDir dir;
  const std::string path = dir.File("T.DBF");
  ASSERT_TRUE(Table::Create(path,
                            {{"C5", 'C', 5, 0, 0}, {"N52", 'N', 5, 2, 0}, {"D", 'D', 8, 0, 0},
                             {"L", 'L', 1, 0, 0}},
                            {})
                  .ok());
  auto t = OpenTable(path, Exclusive());
  // The table is open exclusively, so the writes below need no record lock.
  ASSERT_TRUE(t->AppendBlank().ok());
  // The cases run in order on one record. After a refused call, `stored` is therefore what the
  // last accepted case left: "123.4" would need the six characters of "123.40", so "-9.99" stays.
  // Cutting respects two-byte characters: "ab" plus two syllables is 6 bytes, and cutting at 5
  // would split the second syllable, so it is dropped and a blank fills the gap. "1.005" must give
  // 1.01 although the nearest double lies slightly below 1.005.
  struct Case {
    const char* field;
    std::string value;
    Status::Code code;
    std::string stored;  // after the call
  } cases[] = {
      {"C5", "abc", Status::Code::kOk, "abc  "},
      {"C5", "abcdefg", Status::Code::kOk, "abcde"},
      {"C5", Cp949("가나다"), Status::Code::kOk, Cp949("가나") + " "},
      {"C5", "a" + Cp949("가나"), Status::Code::kOk, "a" + Cp949("가나")},
      {"C5", "ab" + Cp949("가나"), Status::Code::kOk, "ab" + Cp949("가") + " "},
      {"N52", "1.005", Status::Code::kOk, " 1.01"},
      {"N52", "-9.99", Status::Code::kOk, "-9.99"},
      {"N52", "123.4", Status::Code::kValueTooWide, "-9.99"},
      {"N52", "x", Status::Code::kInvalidArgument, "-9.99"},
      {"D", "20241231", Status::Code::kOk, "20241231"},
      {"D", "2024.12.31", Status::Code::kInvalidArgument, "20241231"},
      {"D", "", Status::Code::kOk, "        "},
      {"L", "y", Status::Code::kOk, "T"},
      {"L", "maybe", Status::Code::kInvalidArgument, "T"},
      {"L", "", Status::Code::kOk, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.value);
    int f = t->FieldIndex(c.field);
    EXPECT_EQ(t->SetText(f, c.value).code(), c.code);
    EXPECT_EQ(t->Raw(f), c.stored);
  }
  const int n = t->FieldIndex("N52");
  // The declared decimals count towards the width: 1000 becomes "1000.00" and -100 becomes
  // "-100.00", seven characters each for a field of five.
  EXPECT_EQ(t->SetDouble(n, 1000).code(), Status::Code::kValueTooWide);
  EXPECT_EQ(t->SetInt(n, -100).code(), Status::Code::kValueTooWide);
  EXPECT_EQ(t->Raw(n), "-9.99");
  EXPECT_EQ(t->SetInt(t->FieldIndex("C5"), 1).code(), Status::Code::kInvalidArgument);
  EXPECT_EQ(t->SetText(99, "x").code(), Status::Code::kInvalidArgument);
}

// The fixture's layout is reproduced twice, once copied from the open table and once from a list
// of definitions. In that list the date and memo fields have width 0, and Create must supply the
// widths these types have.
TEST(TableWrite, CreatingTheEmptyFixtureAnewGivesItsBytes) {
  TempDir dir;
  std::unique_ptr<Table> fixture = OpenTable(dir.CopyTable("EMPTY"));
  dbf::CreateOptions o;
  o.structuralIndex = true;
  ASSERT_TRUE(fixture->CopyStructure(dir.File("NEW.DBF"), o).ok());
  EXPECT_EQ(dbftest::WithoutDate(dbftest::ReadBytes(dir.File("NEW.DBF"))),
            dbftest::WithoutDate(dbftest::ReadBytes(dir.File("EMPTY.DBF"))));
  EXPECT_EQ(dbftest::ReadBytes(dir.File("NEW.SMT")), dbftest::ReadBytes(dir.File("EMPTY.SMT")));

  // The same from plain field definitions; lower-case names are upper-cased.
  ASSERT_TRUE(Table::Create(dir.File("NEW2.DBF"),
                            {{"name", 'C', 20, 0, 0}, {"Age", 'N', 3, 0, 0}, {"BIRTH", 'D', 0, 0, 0},
                             {"NOTE", 'M', 0, 0, 0}},
                            o)
                  .ok());
  EXPECT_EQ(dbftest::WithoutDate(dbftest::ReadBytes(dir.File("NEW2.DBF"))),
            dbftest::WithoutDate(dbftest::ReadBytes(dir.File("EMPTY.DBF"))));

  // Without memo fields: type 0x03 and no memo file.
  ASSERT_TRUE(Table::Create(dir.File("PLAIN.DBF"), {{"A", 'C', 1, 0, 0}}, {}).ok());
  auto plain = dbftest::ReadBytes(dir.File("PLAIN.DBF"));
  EXPECT_EQ(plain[0], 0x03);
  // Byte 28 of a dBASE header flags a production index; this table is created without the
  // structuralIndex option.
  EXPECT_EQ(plain[28], 0x00);
  // The sum is the fixed header, one field descriptor, the two bytes that close the header, and
  // the end-of-file marker.
  EXPECT_EQ(plain.size(), 32u + 32u + 2u + 1u);
  EXPECT_FALSE(std::filesystem::exists(dir.File("PLAIN.SMT")));
}

TEST(TableWrite, CreateRefusesBadDefinitionsAndExistingTables) {
  TempDir dir;
  dir.Copy("CUST.DBF", "cust.dbf");
  // Each case has its own file name, so one refused definition cannot hide behind the leftovers of
  // another. The duplicate "A" and "a" collide because names are upper-cased. A width of 3 with 2
  // decimals leaves no room for a digit before the point.
  struct Case {
    const char* what;
    std::string name;
    std::vector<FieldDesc> fields;
  } cases[] = {
      {"exists in other case", "CUST.DBF", {{"A", 'C', 1, 0, 0}}},
      {"no fields", "A.DBF", {}},
      {"name too long", "B.DBF", {{"ABCDEFGHIJK", 'C', 1, 0, 0}}},
      {"name with blank", "C.DBF", {{"A B", 'C', 1, 0, 0}}},
      {"twice", "D.DBF", {{"A", 'C', 1, 0, 0}, {"a", 'N', 2, 0, 0}}},
      {"unknown type", "E.DBF", {{"A", 'F', 8, 2, 0}}},
      {"width 0", "F.DBF", {{"A", 'C', 0, 0, 0}}},
      {"decimals too many", "G.DBF", {{"A", 'N', 3, 2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Status s = Table::Create(dir.File(c.name), c.fields, {});
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.detail().empty());
  }
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  // The one file is the cust.dbf copied at the start; a refused Create must not leave a partly
  // made table or memo file.
  EXPECT_EQ(files, 1u) << "nothing left behind";
}

TEST(TableWrite, ExclusiveAppendsEndWithTheMarkerSharedAppendsDoNotAddOne) {
  TempDir dir;
  const std::string path = dir.CopyTable("NOEOF");
  // The sizes of this fixture's header and of one record, deletion flag included. The offsets
  // below are computed from them.
  const size_t header = 130, record = 37;
  {
    auto t = OpenTable(path, Exclusive());
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetText(0, "eight").ok());
    ASSERT_TRUE(t->Commit().ok());
    EXPECT_EQ(t->RecNo(), 8u);
  }
  auto bytes = dbftest::ReadBytes(path);
  // Eight records end at 130 + 8 * 37 = 426, and the marker makes it 427 bytes.
  ASSERT_EQ(bytes.size(), header + 8 * record + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  // The record count is stored from byte 4 on, lowest byte first, so this one byte is enough for
  // small counts.
  EXPECT_EQ(bytes[4], 8);
  {
    auto t = OpenTable(path);
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetText(0, "nine").ok());
    // No Lock call came before: in shared mode AppendBlank already holds the lock on the record it
    // adds.
    ASSERT_TRUE(t->Unlock(9).ok());
    ASSERT_TRUE(t->Commit().ok());
  }
  bytes = dbftest::ReadBytes(path);
  // The ninth record starts at offset 426, where the marker stood, and overwrites it. The file
  // then ends with the record at 130 + 9 * 37 = 463.
  ASSERT_EQ(bytes.size(), header + 9 * record);
  EXPECT_EQ(bytes[4], 9);
  // The extra 1 steps over the deletion flag to the first field.
  EXPECT_EQ(std::string(bytes.begin() + header + 8 * record + 1, bytes.begin() + header + 8 * record + 5),
            "nine");
}

TEST(TableWrite, SharedWritesNeedTheRecordLock) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const auto before = dbftest::ReadBytes(path);
  auto t = OpenTable(path);
  ASSERT_TRUE(t->GoTo(3).ok());
  EXPECT_EQ(t->SetText(0, "x").code(), Status::Code::kInvalidArgument);
  EXPECT_EQ(t->Delete().code(), Status::Code::kInvalidArgument);
  // A lock on the whole file stands in for the lock on the single record.
  ASSERT_TRUE(t->LockFile().ok());
  ASSERT_TRUE(t->SetText(0, "file lock").ok());
  // Releasing the lock writes the pending change out: no Commit follows, yet the second open below
  // reads the new value.
  ASSERT_TRUE(t->UnlockFile().ok());
  EXPECT_EQ(t->Text(0), "file lock");
  EXPECT_EQ(t->SetText(0, "y").code(), Status::Code::kInvalidArgument);

  OpenOptions ro;
  ro.readOnly = true;
  std::unique_ptr<Table> r;
  ASSERT_TRUE(Table::Open(dir.File("CUST.DBF"), ro, &r).ok());
  ASSERT_TRUE(r->GoTo(3).ok());
  EXPECT_EQ(r->Text(0), "file lock");
  EXPECT_EQ(r->Lock(3).code(), Status::Code::kInvalidArgument);
  EXPECT_EQ(r->AppendBlank().code(), Status::Code::kInvalidArgument);
}

// A change stays pending in the current record until something writes it. Here moving with Skip,
// GoTo or GoTop does so, while DiscardChanges goes back to the last written value.
TEST(TableWrite, MovingAwayWritesPendingChangesDiscardDropsThem) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  auto t = OpenTable(path);
  ASSERT_TRUE(t->GoTo(1).ok());
  ASSERT_TRUE(t->Lock(1).ok());
  ASSERT_TRUE(t->SetText(1, "moved").ok());
  ASSERT_TRUE(t->Skip().ok());
  ASSERT_TRUE(t->GoTo(1).ok());
  EXPECT_EQ(t->Text(1), "moved");
  // The lock taken on record 1 outlasts the moves, so no second Lock is needed.
  ASSERT_TRUE(t->SetText(1, "dropped").ok());
  t->DiscardChanges();
  EXPECT_EQ(t->Text(1), "moved");
  ASSERT_TRUE(t->Delete().ok());
  ASSERT_TRUE(t->GoTop().ok());
  // Deleted records are hidden by default, so GoTop lands on record 2. GoTo still reaches record 1
  // by number, which is what makes Recall possible.
  EXPECT_EQ(t->RecNo(), 2u);
  ASSERT_TRUE(t->GoTo(1).ok());
  ASSERT_TRUE(t->Recall().ok());
  ASSERT_TRUE(t->GoTop().ok());
  EXPECT_EQ(t->RecNo(), 1u);
}

TEST(TableWrite, FullCommitWritesThrough) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  OpenOptions o;
  o.commit = dbf::CommitLevel::kFull;
  auto t = OpenTable(path, o);
  ASSERT_TRUE(t->AppendBlank().ok());
  ASSERT_TRUE(t->SetText(0, "full").ok());
  ASSERT_TRUE(t->SetMemo(t->FieldIndex("NOTE"), "memo").ok());
  ASSERT_TRUE(t->Unlock(301).ok());
  ASSERT_TRUE(t->Commit().ok());
  // Visible to a second open at once.
  auto other = OpenTable(path);
  ASSERT_TRUE(other->GoTo(301).ok());
  EXPECT_EQ(other->Text(0), "full");
  std::string m;
  ASSERT_TRUE(other->Memo(other->FieldIndex("NOTE"), &m).ok());
  EXPECT_EQ(m, "memo");
}

// A write the system refuses half way (here: the file size limit) leaves
// no half record visible, and the table refuses further writes.
TEST(TableWrite, AFailedWriteLeavesNoHalfRecordAndSticks) {
  TempDir dir;
  const std::string path = dir.CopyTable("NOEOF");
  const auto before = dbftest::ReadBytes(path);
  // The size limit and the ignored signal apply to a whole process, so they are set in a child. It
  // reports by exit code and leaves through _exit, which runs no destructors: the table is not
  // closed, and the folder stays for the parent.
  pid_t pid = fork();
  if (pid == 0) {
    // By default this signal ends the process; ignored, the write past the limit fails with an
    // error that the table can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim;
    // A record takes 37 bytes, so an append can get at most 20 of them into the file.
    lim.rlim_cur = lim.rlim_max = before.size() + 20;  // half a record more
    setrlimit(RLIMIT_FSIZE, &lim);
    std::unique_ptr<Table> t;
    if (!Table::Open(path, OpenOptions{}, &t).ok()) _exit(2);
    Status s = t->AppendBlank();
    if (s.code() != Status::Code::kIOError) _exit(3);
    // Record 1 lies well inside the limit, so an error here comes from the earlier failure being
    // remembered and not from a new write.
    if (t->GoTo(1).ok() && t->Lock(1).code() != Status::Code::kIOError) _exit(4);
    if (t->AppendBlank().code() != Status::Code::kIOError) _exit(5);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  auto t = OpenTable(path);
  EXPECT_EQ(t->RecCount(), 7u);
  auto after = dbftest::ReadBytes(path);
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + before.size()), before);
  // Part of the refused record may remain at the end, but never a whole one; the count of 7 above
  // keeps it out of sight.
  EXPECT_LT(after.size(), before.size() + 37);
}

// A writer killed at any moment leaves every committed record whole; a
// record appended but not yet committed is blank or deleted, never half
// filled. A record that spans two pages of the file is the hard case: the
// kernel copies a write page by page and a killed process stops between
// two. The wide table spans pages with every record, with full commit or
// without.
struct KilledWriterCase {
  const char* name;
  // The number of text fields besides SEQ, each `width` bytes wide.
  int fields;
  uint8_t width;
  dbf::CommitLevel commit;
  // How often a writer is started and killed, each time on the same file.
  int rounds;
};

// GoogleTest finds this by argument lookup and shows the case name where it would otherwise dump
// the raw bytes of the struct.
void PrintTo(const KilledWriterCase& c, std::ostream* os) { *os << c.name; }

class KilledWriter : public ::testing::TestWithParam<KilledWriterCase> {};

// A child process appends records without end and reports each committed one through a pipe. The
// parent kills it at a random moment, then opens the table and checks every visible record. The
// table is created once, so later rounds also recheck what earlier ones left.
TEST_P(KilledWriter, LeavesCommittedRecordsWholeAndNoneHalfFilled) {
  const KilledWriterCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("KILL.DBF");
  std::vector<FieldDesc> fields{{"SEQ", 'N', 8, 0, 0}};
  for (int f = 1; f <= c.fields; ++f) fields.push_back({"F" + std::to_string(f), 'C', c.width, 0, 0});
  ASSERT_TRUE(Table::Create(path, fields, {}).ok());
  // The letter follows from record and field: seq 1, field 1 gives 'C', field 2 gives 'D'.
  // Neighbouring fields and records differ, so bytes that are missing or belong elsewhere are
  // noticed.
  auto fill = [&](int seq, int field) {
    return std::string(c.width, static_cast<char>('A' + (seq + field) % 26));
  };
  OpenOptions options;
  options.commit = c.commit;
  std::mt19937 rng(std::random_device{}());
  for (int round = 0; round < c.rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::unique_ptr<Table> t;
      if (!Table::Open(path, options, &t).ok()) _exit(2);
      // Counting starts at 1 in each round, so a SEQ of 0 can only mean a record that was never
      // filled.
      for (int seq = 1;; ++seq) {
        if (!t->AppendBlank().ok() || !t->SetInt(0, seq).ok()) _exit(3);
        for (int f = 1; f <= c.fields; ++f)
          if (!t->SetText(f, fill(seq, f)).ok()) _exit(3);
        if (!t->Unlock(t->RecNo()).ok() || !t->Commit().ok()) _exit(3);
        uint32_t committed = t->RecNo();
        // The number is sent only after Commit has succeeded. A pipe write this small is atomic,
        // so the kill cannot leave half a number.
        if (write(fds[1], &committed, sizeof committed) != sizeof committed) _exit(4);
      }
    }
    // While the parent held this end open, the reading loop after the kill would never see the end
    // of the pipe and would hang.
    close(fds[1]);
    // The kill comes a while after the first commit, however long the
    // writer took to start on a busy machine.
    uint32_t lastCommitted = 0, r = 0;
    // This blocks until the first commit. If the child fails before that, the read returns 0 and
    // the check on lastCommitted below fails.
    if (read(fds[0], &r, sizeof r) == sizeof r) lastCommitted = r;
    // Between 1 and about 31 milliseconds, different in each run.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + rng() % 30000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], &r, sizeof r) == sizeof r) lastCommitted = r;
    close(fds[0]);
    ASSERT_GT(lastCommitted, 0u);

    auto t = OpenTable(path);
    // There may be more records than reported, as the kill can fall between an append or commit
    // and its report.
    ASSERT_GE(t->RecCount(), lastCommitted);
    int blanks = 0;
    for (t->GoTop(); !t->Eof(); t->Skip()) {
      int64_t seq = 0;
      ASSERT_TRUE(t->Int(0, &seq).ok());
      if (seq == 0) {  // appended, not filled when killed: blank, at most one per kill
        for (int f = 1; f <= c.fields; ++f) ASSERT_EQ(t->Text(f), "") << "record " << t->RecNo();
        EXPECT_LE(++blanks, round + 1);
        continue;
      }
      for (int f = 1; f <= c.fields; ++f)
        ASSERT_EQ(std::string(t->Raw(f)), fill(static_cast<int>(seq), f))
            << "record " << t->RecNo() << " of " << t->RecCount() << ", field " << f << "; committed up to "
            << lastCommitted;
    }
  }
}

// A wide record is 1 + 8 + 20 * 250 = 5009 bytes, more than a 4096-byte page, so each one crosses
// a page boundary; a narrow one is 409 bytes. The last argument makes the case name part of the
// test name.
INSTANTIATE_TEST_SUITE_P(
    Tables, KilledWriter,
    ::testing::Values(KilledWriterCase{"Narrow", 2, 200, dbf::CommitLevel::kNormal, 3},
                      KilledWriterCase{"WideAcrossPages", 20, 250, dbf::CommitLevel::kNormal, 25},
                      KilledWriterCase{"WideAcrossPagesFullCommit", 20, 250, dbf::CommitLevel::kFull, 10}),
    [](const auto& info) { return std::string(info.param.name); });
