// dbfutil check on arbitrary files: a table, its memo file and its index
// made from one input ([table length][memo length] as two 32-bit numbers,
// then the three files' bytes). The check must report, never crash, hang or
// read out of bounds; a table it passes must then open, walk and read every
// memo, and a repairing open of what it refused must leave files a second
// look can handle.
//
// The index module and the check command are compiled into this harness.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "tests/support/fuzz/FuzzFiles.h"
#include "apps/dbfutil/CheckCommand.cpp"
#include "apps/dbfutil/Tables.cpp"
#include "apps/dbfutil/Text.cpp"
#include "dbf/index/KeyBuilder.cpp"
#include "dbf/index/KeyEncoding.cpp"
#include "dbf/index/KeyList.cpp"
#include "dbf/index/KeyRuns.cpp"
#include "dbf/index/NsxBuild.cpp"
#include "dbf/index/NsxCheck.cpp"
#include "dbf/index/NsxCursor.cpp"
#include "dbf/index/NsxFile.cpp"
#include "dbf/index/NsxFormat.cpp"
#include "dbf/index/NsxIndex.cpp"
#include "dbf/index/NsxIndexSet.cpp"
#include "dbf/index/NsxKeyScan.cpp"
#include "dbf/index/NsxRecords.cpp"
#include "dbf/index/NsxTree.cpp"
#include "dbf/index/NsxTreeUpdate.cpp"
#include "dbf/index/StoppedUpdate.cpp"

namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

dbfutil::Outcome Check(const std::string& path) {
  dbfutil::CommandLine cl;
  cl.command = "check";
  cl.args = {path};
  std::ostringstream out;
  return dbfutil::RunCheck(cl, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  size_t dbfLen = std::min<size_t>(Le32(data), size - 8);
  size_t smtLen = std::min<size_t>(Le32(data + 4), size - 8 - dbfLen);
  const uint8_t* p = data + 8;
  const std::string dir = fuzzfiles::ScratchDir();
  const std::string path = dir + "/FUZZ.DBF";
  fuzzfiles::WriteFile(path, p, dbfLen);
  fuzzfiles::WriteFile(dir + "/FUZZ.SMT", p + dbfLen, smtLen);
  fuzzfiles::WriteFile(dir + "/FUZZ.NSX", p + dbfLen + smtLen, size - 8 - dbfLen - smtLen);

  const dbfutil::Outcome r = Check(path);
  if (r.ok()) {
    // What the check passed, the other commands can use.
    dbf::OpenOptions o;
    o.readOnly = true;
    o.engine.lockTimeout = std::chrono::milliseconds(0);
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open(path, o, &t).ok()) abort();
    t->SetShowDeleted(true);
    std::string m;
    for (uint32_t recno = 1; recno <= t->RecCount(); ++recno) {
      if (!t->GoTo(recno).ok()) abort();
      for (int f = 0; f < t->FieldCount(); ++f)
        if (t->field(f).type == 'M' && !t->Memo(f, &m).ok()) abort();
    }
    return 0;
  }
  // The system check's repairing open, then a second look.
  dbf::OpenOptions o;
  o.exclusive = true;
  o.repair = true;
  o.engine.lockTimeout = std::chrono::milliseconds(0);
  std::unique_ptr<dbf::Table> t;
  if (dbf::Table::Open(path, o, &t).ok()) {
    (void)t->Pack();
    (void)t->Close();
    (void)Check(path);
  }
  return 0;
}
