// The writer of the crash-state test: runs one write path of the table
// engine on a table, under the file-call recorder, and marks in the
// recorder's log each moment it reports a write done. Exits 0 when every
// step succeeded; otherwise prints the failure and exits with the number of
// the step that failed.
//
//   crash_state_driver OPERATION TABLE.DBF index|noindex full|normal
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using dbf::Status;
using dbf::Table;

void Mark(const std::string& what) {
  using MarkFn = void (*)(const char*);
  static MarkFn mark = reinterpret_cast<MarkFn>(::dlsym(RTLD_DEFAULT, "orvane_file_call_mark"));
  if (mark) mark(what.c_str());
}

struct Writer {
  std::unique_ptr<Table> t;
  bool indexed = false;
  bool full = true;

  Status Open(const std::string& path, bool exclusive, bool repair) {
    dbf::OpenOptions o;
    o.exclusive = exclusive;
    o.repair = repair;
    o.commit = full ? dbf::CommitLevel::kFull : dbf::CommitLevel::kNormal;
    o.engine.lockTimeout = std::chrono::milliseconds(5000);
    Status s = Table::Open(path, o, &t);
    if (s.ok() && indexed) {
      dbf::IndexAttachOptions ia;
      ia.syncWrites = full;
      s = dbf::NsxIndexSet::Attach(t.get(), ia);
    }
    return s;
  }
  int F(const char* name) const { return t->FieldIndex(name); }
  // The character field the first tag keys on: NAME in CUST, TXT in LONGKEY.
  int Key() const { return F("NAME") >= 0 ? F("NAME") : F("TXT"); }

  // Locks record recno, lets `change` set its fields, writes it.
  Status Change(uint32_t recno, const std::function<Status()>& change) {
    Status s = t->GoTo(recno);
    if (s.ok()) s = t->Lock(recno);
    if (s.ok()) s = change();
    if (s.ok()) s = t->Commit();
    if (s.ok()) s = t->Unlock(recno);
    return s;
  }
  Status Append(const std::string& name, const std::string& memo) {
    Status s = t->AppendBlank();
    const uint32_t recno = t->RecNo();
    if (s.ok()) s = t->SetText(Key(), name);
    if (s.ok() && F("CITY") >= 0) s = t->SetText(F("CITY"), "CRASHCITY");
    if (s.ok()) s = t->SetMemo(F("NOTE"), memo);
    if (s.ok()) s = t->Commit();
    if (s.ok()) s = t->Unlock(recno);
    return s;
  }
};

using Step = std::function<Status(Writer&)>;

std::vector<Step> StepsOf(const std::string& op) {
  auto text = [](uint32_t recno, const char* field, std::string value) -> Step {
    return [=](Writer& w) { return w.Change(recno, [&] { return w.t->SetText(w.F(field), value); }); };
  };
  auto memo = [](uint32_t recno, std::string value) -> Step {
    return [=](Writer& w) { return w.Change(recno, [&] { return w.t->SetMemo(w.F("NOTE"), value); }); };
  };
  auto flag = [](uint32_t recno, bool deleted) -> Step {
    return [=](Writer& w) {
      return w.Change(recno, [&] { return deleted ? w.t->Delete() : w.t->Recall(); });
    };
  };
  if (op == "append")
    return {[](Writer& w) { return w.Append("CRASH APPEND ONE", std::string(300, 'a')); },
            [](Writer& w) { return w.Append("CRASH APPEND TWO", std::string(900, 'b')); }};
  // Record 51 of CUST (a deleted one) spans a page boundary of the table
  // file, inside its NAME (bytes 4090-4165): a kill can fall between the
  // two pages of its write.
  if (op == "update-key")
    return {text(12, "NAME", "CRASH KEY TWELVE"), text(30, "CITY", "CRASHTOWN"), text(51, "NAME", "CRASH PAGE SPAN")};
  // LONGKEY: 216-byte records, most of which span a page boundary (record
  // 19: bytes 4018-4233), 200-byte keys in three-level trees.
  if (op == "update-long-key")
    return {text(12, "TXT", std::string(150, 'K')), text(19, "TXT", "CRASH PAGE SPAN " + std::string(100, 'S'))};
  // The same record twice, its key and memo each time.
  if (op == "update-twice") {
    auto both = [](std::string name, char fill) -> Step {
      return [=](Writer& w) {
        return w.Change(12, [&] {
          Status s = w.t->SetText(w.F("NAME"), name);
          return s.ok() ? w.t->SetMemo(w.F("NOTE"), std::string(450, fill)) : s;
        });
      };
    };
    return {both("CRASH TWICE ONE", 'u'), both("CRASH TWICE TWO", 'v')};
  }
  if (op == "update-nokey") return {text(12, "PHONE", "010-0000-0012"), text(13, "PHONE", "010-0000-0013")};
  if (op == "update-key-memo")
    return {[](Writer& w) {
      return w.Change(12, [&] {
        Status s = w.t->SetText(w.F("NAME"), "CRASH KEY MEMO");
        return s.ok() ? w.t->SetMemo(w.F("NOTE"), std::string(700, 'k')) : s;
      });
    }};
  // Grown (new blocks), shrunk (in place), rewritten, emptied (blocks freed).
  if (op == "update-memo")
    return {memo(2, std::string(1500, 'm')), memo(11, "x"), memo(20, std::string(200, 'n')), memo(3, "")};
  if (op == "delete") return {flag(12, true), flag(13, true)};
  if (op == "recall") return {flag(7, false), flag(24, false)};
  if (op == "mixed")
    return {[](Writer& w) {
              return w.Change(12, [&] {
                Status s = w.t->SetText(w.F("NAME"), "CRASH MIXED");
                return s.ok() ? w.t->SetMemo(w.F("NOTE"), std::string(400, 'q')) : s;
              });
            },
            flag(12, true), memo(20, std::string(600, 'r')),
            [](Writer& w) { return w.Append("CRASH MIXED APPEND", std::string(250, 's')); }};
  // The open settles what a stopped writer left; a lock then looks again.
  if (op == "settle")
    return {[](Writer& w) {
      Status s = w.t->GoTo(3);
      if (s.ok()) s = w.t->Lock(3);
      if (s.ok()) s = w.t->Unlock(3);
      return s;
    }};
  // The open of a program (with its index, as the case says) after a
  // crash: what it mends of what the crash left is its work, reported
  // done when the open returns.
  if (op == "open") return {[](Writer&) { return Status::Ok(); }};
  if (op == "pack") return {[](Writer& w) { return w.t->Pack(); }};
  if (op == "zap") return {[](Writer& w) { return w.t->Zap(); }};
  // A batch: two records changed (one with its memo), one deleted, one
  // appended, reaching the disk together.
  if (op == "batch") {
    auto batch = [](uint32_t first, std::string name) -> Step {
      return [=](Writer& w) {
        Table* t = w.t.get();
        Status s = Table::BeginBatch({t});
        if (s.ok()) s = Table::JournalBatch({{t, {first, first + 1, first + 2}}});
        if (s.ok())
          s = w.Change(first, [&] {
            Status c = t->SetText(w.F("NAME"), name);
            return c.ok() ? t->SetMemo(w.F("NOTE"), std::string(500, 'c')) : c;
          });
        if (s.ok()) s = w.Change(first + 1, [&] { return t->SetText(w.F("CITY"), "BATCHTOWN"); });
        if (s.ok()) s = w.Change(first + 2, [&] { return t->Delete(); });
        if (s.ok()) s = w.Append(name + " APPEND", std::string(200, 'd'));
        if (s.ok()) s = Table::EndBatch({t});
        return s;
      };
    };
    return {batch(12, "CRASH BATCH ONE"), batch(40, "CRASH BATCH TWO")};
  }
  // A batch whose one change moves a key within its leaf: the index file
  // does not grow, and nothing but the batch marks it busy.
  if (op == "batch-in-place")
    return {[](Writer& w) {
      Table* t = w.t.get();
      Status s = Table::BeginBatch({t});
      if (s.ok()) s = Table::JournalBatch({{t, {12}}});
      if (s.ok())
        s = w.Change(12, [&] {
          const std::string age(t->Raw(w.F("AGE")));
          return t->SetText(w.F("AGE"), std::to_string(std::atoi(age.c_str()) + 1));
        });
      if (s.ok()) s = Table::EndBatch({t});
      return s;
    }};
  // WIDE (tests/dbf/WideTable.h): 647-byte records, each across a sector.
  // Record 41's CITY and BALANCE in one write, with a sector boundary
  // between them; record 7's CITY across a page boundary; record 9's
  // 598-byte TEXT alone.
  auto plusOne = [](Writer& w, uint32_t recno) {
    return w.t->SetInt(w.F("BALANCE"), std::atoll(std::string(w.t->Raw(w.F("BALANCE"))).c_str()) + 1);
  };
  if (op == "wide-update")
    return {[=](Writer& w) {
              return w.Change(41, [&] {
                Status s = w.t->SetText(w.F("CITY"), "CRASH CITY");
                return s.ok() ? plusOne(w, 41) : s;
              });
            },
            text(7, "CITY", "PAGE SPAN C"), text(9, "TEXT", "CRASH TEXT " + std::string(580, 'x'))};
  // Record 41's BALANCE alone (no key): 510 becomes 1001, a sector
  // boundary before its last digit.
  if (op == "wide-balance") return {[](Writer& w) { return w.Change(41, [&] { return w.t->SetInt(w.F("BALANCE"), 1001); }); }};
  // WIDE with tags whose keys read two fields (StoppedWriteKeysTest.cpp):
  // record 41's CITY and BALANCE, a sector boundary between them, and
  // record 7's NAME and TEXT, a page boundary between them, each changed
  // so that the key over both fields stays the same.
  if (op == "wide-two-fields")
    return {[](Writer& w) {
              return w.Change(41, [&] {
                Status s = w.t->SetText(w.F("CITY"), "X");
                return s.ok() ? w.t->SetInt(w.F("BALANCE"), 5101) : s;
              });
            },
            [](Writer& w) {
              return w.Change(7, [&] {
                Status s = w.t->SetText(w.F("NAME"), "WIDE 14");
                return s.ok() ? w.t->SetText(w.F("TEXT"), "ttt") : s;
              });
            }};
  // A batch on WIDE naming records 3, 5 and 11: 3's NAME (its keys
  // change), 5's TEXT (no key), then records it did not name: 7's NAME
  // (across a page), 9's TEXT; 11's BALANCE last; and an append.
  if (op == "wide-batch")
    return {[=](Writer& w) {
      Table* t = w.t.get();
      Status s = Table::BeginBatch({t});
      if (s.ok()) s = Table::JournalBatch({{t, {3, 5, 11}}});
      if (s.ok()) s = w.Change(3, [&] { return t->SetText(w.F("NAME"), "BATCH THREE"); });
      if (s.ok()) s = w.Change(5, [&] { return t->SetText(w.F("TEXT"), "BATCH FIVE " + std::string(500, 'f')); });
      if (s.ok()) s = w.Change(7, [&] { return t->SetText(w.F("NAME"), "BATCH SEVEN"); });
      if (s.ok()) s = w.Change(9, [&] { return t->SetText(w.F("TEXT"), "BATCH NINE " + std::string(500, 'n')); });
      if (s.ok()) s = w.Change(11, [&] { return plusOne(w, 11); });
      if (s.ok()) s = w.Append("BATCH APPEND", std::string(300, 'e'));
      if (s.ok()) s = Table::EndBatch({t});
      return s;
    }};
  if (op == "reindex")
    return {[](Writer& w) {
      std::vector<dbf::TagDef> defs;
      Status s = dbf::NsxIndexSet::ReadTagDefs(w.t->path(), &defs);
      dbf::IndexAttachOptions o;
      o.syncWrites = true;
      if (s.ok()) s = dbf::NsxIndexSet::Create(w.t.get(), defs, o);
      return s;
    }};
  // The system check's rebuild of a table: a repairing exclusive open
  // without the index, the pack, then the tags built anew beside the old
  // index file (with the build's own options, no syncs asked for).
  if (op == "rebuild")
    return {[](Writer& w) {
      std::vector<dbf::TagDef> defs;
      Status s = dbf::NsxIndexSet::ReadTagDefs(w.t->path(), &defs);
      const bool tags = s.ok();
      if (s.code() == Status::Code::kNotFound) s = Status::Ok();  // a table without an index
      if (s.ok()) s = w.t->Pack();
      if (s.ok() && tags) s = dbf::NsxIndexSet::Create(w.t.get(), defs);
      return s;
    }};
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: crash_state_driver OPERATION TABLE.DBF index|noindex full|normal\n");
    return 100;
  }
  const std::string op = argv[1], path = argv[2];
  const std::vector<Step> steps = StepsOf(op);
  if (steps.empty()) {
    std::fprintf(stderr, "unknown operation %s\n", op.c_str());
    return 100;
  }
  Writer w;
  // Reindex and the rebuild open without the index: the build makes it.
  w.indexed = std::string(argv[3]) == "index" && op != "reindex" && op != "rebuild";
  // After a crash the index may be gone (a pack or a rebuild stopped): the
  // table is then opened alone, and the next open of the programs builds it.
  bool indexThere = false;
  dbf::NsxIndexSet::PathFor(path, &indexThere);
  if (op == "open") w.indexed = w.indexed && indexThere;
  w.full = std::string(argv[4]) == "full";
  const bool exclusive = op == "pack" || op == "zap" || op == "reindex" || op == "rebuild";
  Status s = w.Open(path, exclusive, op == "rebuild");
  if (!s.ok()) {
    std::fprintf(stderr, "open: %s\n", s.ToString().c_str());
    return 101;
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    s = steps[i](w);
    if (!s.ok()) {
      std::fprintf(stderr, "step %zu: %s\n", i + 1, s.ToString().c_str());
      return static_cast<int>(i + 1);
    }
    Mark(op + " step " + std::to_string(i + 1));
  }
  s = w.t->Close();
  if (!s.ok()) {
    std::fprintf(stderr, "close: %s\n", s.ToString().c_str());
    return 102;
  }
  return 0;
}
