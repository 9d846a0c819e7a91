// A pack renumbers the records, so the index made for the old numbers must
// never be found over the packed table: the system check stopped (killed)
// at any moment of its pack and rebuild leaves either a correct index or
// none, which the next open builds. A seek by key then stands on the right
// record. Temporary files of a stopped pack go with the next writing open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/io/PosixFile.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

std::vector<dbf::TagDef> FixtureTags() {
  std::unique_ptr<dbf::NsxIndex> fixture;
  EXPECT_TRUE(dbf::NsxIndex::Open(dbftest::FixturePath("CUST.NSX"), nsxtest::Options(false, true), &fixture).ok());
  std::vector<dbf::TagDef> defs;
  for (int tag = 0; fixture && tag < fixture->TagCount(); ++tag) defs.push_back(nsxtest::DefOf(fixture->Tag(tag)));
  return defs;
}

dbf::OpenOptions Exclusive() {
  dbf::OpenOptions o;
  o.exclusive = true;
  return o;
}

struct StopCase {
  const char* name;
  // Run in a process that is killed where the case says.
  std::function<void(const std::string& path)> work;
};

class StoppedPack : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedPack, NextOpenFindsACorrectIndexOrBuildsOne) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const pid_t pid = ::fork();
  if (pid == 0) {
    GetParam().work(path);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the work was to be stopped";

  // What an opener does: attach the index, or build it when there is none.
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, Exclusive(), &t).ok());
  Status s = NsxIndexSet::Attach(t.get());
  if (s.code() == Status::Code::kNotFound) s = NsxIndexSet::Create(t.get(), FixtureTags());
  ASSERT_TRUE(s.ok()) << s.ToString();
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  // A seek by each record's number (AGE) and name stands on that record's key.
  NsxIndexSet* set = NsxIndexSet::Of(*t);
  for (const char* tagName : {"AGE", "NAME"}) {
    const int tag = set->FindTag(tagName);
    ASSERT_GT(tag, 0);
    ASSERT_TRUE(t->SetOrder(tag).ok());
    for (uint32_t r = 1; r <= t->RecCount(); r += 7) {
      ASSERT_TRUE(t->GoTo(r).ok());
      if (t->Deleted()) continue;
      std::string key;
      bool in = false;
      ASSERT_TRUE(set->KeyOf(tag, reinterpret_cast<const uint8_t*>(t->RecordBytes().data()), &key, &in).ok());
      const std::string want(t->RecordBytes());
      bool found = false;
      ASSERT_TRUE(t->SeekExact(key, &found).ok());
      ASSERT_TRUE(found) << tagName << " record " << r;
      std::string got;
      ASSERT_TRUE(set->KeyOf(tag, reinterpret_cast<const uint8_t*>(t->RecordBytes().data()), &got, &in).ok());
      EXPECT_EQ(got, key) << tagName << " record " << r << " found record " << t->RecNo();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StoppedPack,
    ::testing::Values(
        // The system check: table held without its index, packed, tags built.
        StopCase{"DuringTheRebuildAfterThePack",
                 [](const std::string& path) {
                   std::unique_ptr<Table> t;
                   if (!Table::Open(path, Exclusive(), &t).ok() || !t->Pack().ok()) ::_exit(2);
                   dbf::IndexAttachOptions o;
                   o.progress = [](uint32_t, uint32_t) {
                     ::raise(SIGKILL);
                     return true;
                   };
                   (void)NsxIndexSet::Create(t.get(), FixtureTags(), o);
                 }},
        StopCase{"BetweenThePackAndTheRebuild",
                 [](const std::string& path) {
                   std::unique_ptr<Table> t;
                   if (!Table::Open(path, Exclusive(), &t).ok() || !t->Pack().ok()) ::_exit(2);
                   ::raise(SIGKILL);
                 }},
        // A pack with the index attached builds it again itself.
        StopCase{"RightAfterAPackWithTheIndex",
                 [](const std::string& path) {
                   std::unique_ptr<Table> t;
                   if (!Table::Open(path, Exclusive(), &t).ok() || !NsxIndexSet::Attach(t.get()).ok() ||
                       !t->Pack().ok())
                     ::_exit(2);
                   ::raise(SIGKILL);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The temporary copy of the table a pack stopped part-way left goes with
// the next open that may write, once proven a stopped pack's: nobody holds
// its lock (a pack holds its copy's from the moment it makes it). One a
// pack holds, of a process of this or another PC, stays; a read-only open
// (a check) changes nothing.
struct LeftoverCase {
  const char* name;
  bool exclusive, readOnly;
  bool held;  // a pack at work holds the copy
  bool gone;
};

class StoppedPackLeftover : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(StoppedPackLeftover, GoesWithTheNextWritingOpenOnlyWhenNoPackHoldsIt) {
  const LeftoverCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const std::string leftover = path + ".~pack4242";
  dbftest::WriteBytes(leftover, dbftest::ReadBytes(path));
  const std::string unrelated = path + ".~pack42x";
  dbftest::WriteBytes(unrelated, {1, 2, 3});
  dbf::io::PosixFile packer;
  if (c.held) {
    ASSERT_TRUE(packer.Open(leftover, true).ok());
    ASSERT_TRUE(packer.ShareLock(true).ok());
  }
  dbf::OpenOptions o;
  o.exclusive = c.exclusive;
  o.readOnly = c.readOnly;
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, o, &t).ok());
  EXPECT_EQ(std::filesystem::exists(leftover), !c.gone);
  EXPECT_TRUE(std::filesystem::exists(unrelated));
  EXPECT_EQ(t->RecCount(), 300u);
}

INSTANTIATE_TEST_SUITE_P(
    Opens, StoppedPackLeftover,
    ::testing::Values(LeftoverCase{"SharedOpen", false, false, false, true},
                      LeftoverCase{"ExclusiveOpen", true, false, false, true},
                      LeftoverCase{"ReadOnlyOpen", false, true, false, false},
                      LeftoverCase{"ExclusiveReadOnlyOpen", true, true, false, false},
                      LeftoverCase{"SharedOpenBesideAPackAtWork", false, false, true, false},
                      LeftoverCase{"ExclusiveOpenBesideAPackAtWork", true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The temporary copy of a pack killed part-way is removed by the next pack;
// a pack of a table opened without its index removes the index file, which
// described the old record numbers.
TEST(StoppedPack, LeftoversGoAndAnUnattachedIndexIsNotLeftStale) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const std::string leftover = path + ".~pack99999";
  dbftest::WriteBytes(leftover, std::vector<uint8_t>(4096, 'x'));
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, Exclusive(), &t).ok());
  ASSERT_TRUE(t->Pack().ok());
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_FALSE(std::filesystem::exists(dir.File("CUST.NSX")));
  ASSERT_TRUE(NsxIndexSet::Create(t.get(), FixtureTags()).ok());
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
}

}  // namespace
