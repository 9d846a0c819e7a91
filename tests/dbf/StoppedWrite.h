// A write of ours stopped in the middle, as the engine tests make one: a
// full-commit write of the name and the memo text of one record of CUST,
// made in a folder of its own, gives the files before and after it; Leave
// puts what the stopped writer left into another folder, each file written
// in place (handles open there see it): the record and its memo text
// written, the index as before the write or as after it, and the journal
// holding the write's entry as its wipe found it (or other journal bytes).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/index/NsxFormat.h"
#include "dbf/index/NsxIndexSet.h"
#include "index_test_util.h"

namespace dbftest {

struct StoppedWrite {
  // Where the writer stopped.
  enum class At {
    kRecordWritten,   // the index marked busy, its pages as before
    kPagesWritten,    // the index's pages written too, its mark not yet cleared
    kOnlyWipeMissing  // the index whole and its mark cleared; the entry not wiped
  };

  uint32_t record = 2;
  std::string name = "STOPPED WRITE";
  std::string memo = "STOPPED WRITE MEMO";
  std::map<std::string, std::vector<uint8_t>> before, after;

  void Make() {
    TempDir work;
    const std::string path = work.CopyTable("CUST");
    before = Files(work);
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::Open(path, FullCommit(std::chrono::milliseconds(2000)), &t).ok());
    dbf::IndexAttachOptions ia;
    ia.syncWrites = true;
    ASSERT_TRUE(dbf::NsxIndexSet::Attach(t.get(), ia).ok());
    ASSERT_TRUE(t->GoTo(record).ok());
    ASSERT_TRUE(t->Lock(record).ok());
    ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), name).ok());
    ASSERT_TRUE(t->SetMemo(t->FieldIndex("NOTE"), memo).ok());
    ASSERT_TRUE(t->Commit().ok());
    ASSERT_TRUE(t->UnlockAll().ok());
    after = Files(work);  // the journal goes with its last user
    ASSERT_GE(after["CUST.NSJ"].size(), 1024u);
    std::memcpy(after["CUST.NSJ"].data(), nsxtest::kUpdateEntryMagic, 8);  // the entry as its wipe found it
  }

  // `journal`: the journal's bytes instead of the entry (empty: none).
  void Leave(const TempDir& dir, At at, const std::vector<uint8_t>* journal = nullptr) {
    WriteBytes(dir.File("CUST.DBF"), after["CUST.DBF"]);
    WriteBytes(dir.File("CUST.SMT"), after["CUST.SMT"]);
    std::vector<uint8_t> index = at == At::kRecordWritten ? before["CUST.NSX"] : after["CUST.NSX"];
    index[1] = at == At::kOnlyWipeMissing ? 0 : dbf::nsx::kFlagsWriteInProgress;
    WriteBytes(dir.File("CUST.NSX"), index);
    if (!journal) journal = &after["CUST.NSJ"];
    if (journal->empty())
      std::filesystem::remove(dir.File("CUST.NSJ"));
    else
      WriteBytes(dir.File("CUST.NSJ"), *journal);
  }

 private:
  static std::map<std::string, std::vector<uint8_t>> Files(const TempDir& dir) {
    std::map<std::string, std::vector<uint8_t>> f;
    for (const char* n : {"CUST.DBF", "CUST.SMT", "CUST.NSX", "CUST.NSJ"}) f[n] = ReadBytes(dir.File(n));
    return f;
  }
};

}  // namespace dbftest
