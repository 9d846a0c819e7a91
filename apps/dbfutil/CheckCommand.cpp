// check: the table, its memo file and every tag of its index agree.
#include <algorithm>
#include <set>
#include <vector>

#include "Commands.h"
#include "Tables.h"
#include "Text.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxFile.h"

namespace dbfutil {

namespace {

// Problem lines in the order found, each once.
class Problems {
 public:
  void Add(const std::string& line) {
    if (seen_.insert(line).second) lines_.push_back(line);
  }
  // A problem of a file: "<file name>: <what>", whatever form the detail
  // gave the file in.
  void AddFor(const std::string& path, std::string what) {
    const std::string name = FileName(path);
    // Given as a bare file name, the path is its own name: go on after each
    // replacement, never over it again.
    for (size_t p = 0; (p = what.find(path, p)) != std::string::npos; p += name.size())
      what.replace(p, path.size(), name);
    if (what.compare(0, name.size() + 1, name + ":") == 0) {
      Add(ToUtf8(what));
    } else {
      Add(name + ": " + ToUtf8(what));
    }
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::set<std::string> seen_;
  std::vector<std::string> lines_;
};

// The file's length against the header: records the header does not count
// yet, a record cut off part-way at the end.
void CheckLength(dbf::Table* t, Problems* problems) {
  const uint32_t n = t->RecCount();
  const uint32_t counted = t->HeaderRecordCount();
  if (counted < n)
    problems->AddFor(t->path(), "the header counts " + std::to_string(counted) + " records but the file holds " +
                                    std::to_string(n) + ": record" + (n - counted == 1 ? " " : "s ") +
                                    std::to_string(counted + 1) +
                                    (n - counted == 1 ? "" : "-" + std::to_string(n)) +
                                    " past the count (a writing open counts them)");
  if (counted > n)
    problems->AddFor(t->path(), "the header counts " + std::to_string(counted) + " records but the file holds " +
                                    std::to_string(n) + " (an append stopped before its record reached the "
                                    "disk; a writing open counts the records there)");
  if (t->ForeignTailFrom() > 0)
    problems->AddFor(t->path(), "bytes after record " + std::to_string(t->ForeignTailFrom() - 1) +
                                    " are no records (a deleted flag neither blank nor '*'); writing opens "
                                    "refuse the table until Orvane's system check copies it "
                                    "to BackUp and cuts them off");
  if (t->TornAppendFrom() > 0)
    problems->AddFor(t->path(), "records from " + std::to_string(t->TornAppendFrom()) +
                                    " on are what a power cut left of an append never finished (a writing open "
                                    "cuts them off)");
  if (t->TornTailBytes() > 0)
    problems->AddFor(t->path(), "the file ends with " + std::to_string(t->TornTailBytes()) +
                                    " bytes of a record cut off after record " + std::to_string(n));
}

// Every record readable, every memo pointer inside the memo file.
void CheckRecords(dbf::Table* t, Problems* problems, uint32_t* memos) {
  std::vector<int> memoFields;
  for (int i = 0; i < t->FieldCount(); ++i)
    if (t->field(i).type == 'M') memoFields.push_back(i);
  t->SetShowDeleted(true);
  const uint32_t n = t->RecCount();
  std::string text;
  for (uint32_t recno = 1; recno <= n; ++recno) {
    dbf::Status s = t->GoTo(recno);
    if (!s.ok()) {
      problems->AddFor(t->path(), "record " + std::to_string(recno) + ": " + s.ToString());
      continue;
    }
    for (int f : memoFields) {
      s = t->Memo(f, &text);
      if (!s.ok()) {
        problems->AddFor(t->path(), "record " + std::to_string(recno) + " field " + t->field(f).name +
                                        ": memo cannot be read: " + s.ToString());
      } else if (!text.empty()) {
        ++*memos;
      }
    }
  }
}

// What the check says of records whose key in a tag is the other engine's.
std::string ForeignText(const std::vector<uint32_t>& records) {
  constexpr size_t kNamed = 10;
  std::string list;
  for (size_t i = 0; i < records.size() && i < kNamed; ++i) {
    if (i > 0) list += i + 1 == records.size() ? " and " : ", ";
    list += std::to_string(records[i]);
  }
  if (records.size() > kNamed) list += " and " + std::to_string(records.size() - kNamed) + " more";
  if (records.size() == 1)
    return "record " + list +
           " holds a key that this program does not compute from it, and no other: the key the other engine "
           "gives it, which reads a number of more than 15 digits otherwise, taken for that engine's, not for damage";
  return "records " + list +
         " hold keys that this program does not compute from them, one each: the keys the other engine gives "
         "them, which reads numbers of more than 15 digits otherwise, taken for that engine's, not for damage";
}

// Every tag a sound tree holding exactly one key per record that belongs in
// it; the file's pages all accounted for. Records an append left deleted
// and blank at the end, in no tag yet, are an append stopped before its
// first write (or under way): said on `out`, not counted as keys missing.
// What the program that made a tag would say of it counts: a tag this
// program does not compute as that program is checked by its pages and
// the records its keys name, and a record whose only key is not the one
// computed here but the one the other engine gives it, where the two
// knowingly differ (a number of more than 15 digits), holds that engine's
// key; both are said on `out`, not counted as problems. Any other key a
// record does not give is damage.
// What the check could not look at goes to `unchecked`.
void CheckIndex(dbf::Table* t, Problems* problems, Problems* unchecked, std::ostream& out) {
  dbf::NsxIndexSet* set = dbf::NsxIndexSet::Of(*t);
  dbf::NsxIndex& index = set->index();
  const std::string& nsx = index.path();
  dbf::CheckReport file;
  dbf::Status s = dbf::CheckFile(index, &file);
  if (!s.ok()) unchecked->AddFor(nsx, "the check could not read the file: " + s.ToString());
  for (const std::string& p : file.problems) problems->AddFor(nsx, p);
  std::vector<uint32_t> stopped;
  s = set->StoppedAppends(&stopped);
  if (!s.ok()) unchecked->AddFor(nsx, "the check could not read the last records: " + s.ToString());
  for (auto r = stopped.rbegin(); r != stopped.rend(); ++r)
    out << FileName(t->path()) << ": record " << *r
        << " is an append stopped before its first write (deleted and blank, in no tag yet); the next "
           "writing open gives it its keys\n";
  const dbf::RecordWalk walk = [t, &stopped](const dbf::RecordVisitor& v) {
    return t->ScanRecords([&](uint32_t recno, const uint8_t* record) {
      return std::find(stopped.begin(), stopped.end(), recno) != stopped.end() || v(recno, record);
    });
  };
  for (int tag = 0; tag < index.TagCount(); ++tag) {
    const dbf::TagInfo info = index.Tag(tag);
    dbf::KeyList keys(info.keyLength);
    std::string why;
    if (!index.Computable(tag, &why)) {
      // Another program's tag this one does not compute as it does: its
      // tree, and the records its keys name.
      dbf::CheckOptions o;
      o.checkRecords = true;
      o.records = t->RecCount();
      o.everyRecord = info.forExpr.empty() && !info.unique && (info.updateFlags & 0x08) == 0;
      o.exempt = stopped;
      dbf::CheckReport rep;
      s = dbf::CheckTag(index, tag, nullptr, &rep, o);
      if (!s.ok()) unchecked->AddFor(nsx, "tag " + info.name + ": the check could not run: " + s.ToString());
      for (const std::string& p : rep.problems) problems->AddFor(nsx, p);
      out << FileName(nsx) << ": tag " << info.name
          << ": this program does not compute its keys as the program that made it (" << ToUtf8(why)
          << "): its pages and the records its keys name were checked, not the keys\n";
      continue;
    }
    s = index.CollectKeys(tag, walk, &keys);
    if (!s.ok()) {
      unchecked->AddFor(nsx, "tag " + info.name + ": the records' keys cannot be computed: " + s.ToString());
      continue;
    }
    // A record whose one key is not the one computed here but the one the
    // other engine gives it, where the two knowingly differ, holds that
    // engine's key; any other key is damage.
    dbf::CheckOptions o;
    std::vector<uint8_t> record;
    std::string other;
    o.foreignKeys = [&](uint32_t recno, std::string_view key) {
      return t->ReadStoredRecord(recno, &record).ok() && index.OtherEngineKey(tag, record.data(), &other) &&
             other == key;
    };
    dbf::CheckReport rep;
    s = dbf::CheckTag(index, tag, &keys, &rep, o);
    if (!s.ok()) unchecked->AddFor(nsx, "tag " + info.name + ": the check could not run: " + s.ToString());
    for (const std::string& p : rep.problems) problems->AddFor(nsx, p);
    if (!rep.foreign.empty()) out << FileName(nsx) << ": tag " << info.name << ": " << ForeignText(rep.foreign) << "\n";
  }
}

Outcome Found(const CommandLine& cl, const Problems& problems) {
  return Outcome::Failure(cl.args[0] + ": " + std::to_string(problems.lines().size()) + " problem" +
                          (problems.lines().size() == 1 ? "" : "s") + " found");
}

}  // namespace

// Exit status 0 only when every tag was checked and sound; 1 when problems
// were found; 2 when none were found but the table or some of its tags
// could not be checked (the table in use, the index busy with what a
// stopped writer left, files that could not be read).
Outcome RunCheck(const CommandLine& cl, std::ostream& out) {
  std::unique_ptr<dbf::Table> t;
  dbf::Status why;
  // Nothing is written, not even what a stopped writer left: that is told.
  Outcome r = OpenTable(cl, Access::kExclusiveLook, &t, &why);
  Problems problems, unchecked;
  if (!r.ok()) {
    // Damage that keeps the table from opening is a finding like any other;
    // anything else (in use, no such file, no password) leaves it unchecked.
    if (why.code() != dbf::Status::Code::kCorruption && why.code() != dbf::Status::Code::kNotSupported)
      return r.code == 1 ? Outcome::NotChecked(r.message) : r;
    problems.AddFor(cl.args[0], why.ToString());
    for (const std::string& line : problems.lines()) out << line << "\n";
    return Found(cl, problems);
  }
  uint32_t memos = 0;
  if (!t->MemoHeaderProblem().ok()) problems.AddFor(t->path(), t->MemoHeaderProblem().ToString());
  CheckLength(t.get(), &problems);
  CheckRecords(t.get(), &problems, &memos);
  std::vector<dbf::Table::SharedMemoRun> shared;
  if (t->MemoRunsFreeAndUsed(&shared).ok())
    for (const auto& r : shared)
      problems.AddFor(t->path(), "the free list and record " + std::to_string(r.recno) + " share memo blocks from " +
                                     std::to_string(r.block) + " (Orvane's system check takes them off the list)");

  bool exists = false;
  const std::string nsx = dbf::NsxIndexSet::PathFor(t->path(), &exists);
  int tags = 0;
  // What a stopped writer left in the journals: told as the next writing
  // open would settle it, and left for that open.
  for (const std::string& line : t->DescribeRecordJournal()) out << ToUtf8(line) << "\n";
  const std::vector<std::string> pending = exists ? dbf::NsxIndexSet::DescribeJournal(t.get()) : std::vector<std::string>();
  for (const std::string& line : pending) out << ToUtf8(line) << "\n";
  bool busy = false;
  if (exists) {
    dbf::Status s = dbf::NsxIndexSet::Attach(t.get());
    if (s.ok()) {
      tags = dbf::NsxIndexSet::Of(*t)->TagCount();
      CheckIndex(t.get(), &problems, &unchecked, out);
    } else if (!pending.empty() && dbf::nsx::NsxFile::MarkedBusy(nsx)) {
      // Marked busy by what the journal holds: its tags say what they will
      // once that is settled.
      busy = true;
    } else if (s.code() == dbf::Status::Code::kInUse || s.code() == dbf::Status::Code::kLocked ||
               s.code() == dbf::Status::Code::kIOError) {
      unchecked.AddFor(nsx, "the index file could not be checked: " + s.ToString());
    } else {
      problems.AddFor(nsx, "the index file cannot be used: " + s.ToString());
    }
  }
  for (const std::string& line : problems.lines()) out << line << "\n";
  for (const std::string& line : unchecked.lines()) out << line << "\n";
  if (!problems.lines().empty()) return Found(cl, problems);
  if (!unchecked.lines().empty())
    return Outcome::NotChecked(cl.args[0] + ": not checked whole: " + std::to_string(unchecked.lines().size()) +
                               (unchecked.lines().size() == 1 ? " part" : " parts") + " could not be read");
  const uint32_t records = t->RecCount();
  out << FileName(t->path()) << ": ok: " << records << (records == 1 ? " record, " : " records, ") << memos
      << (memos == 1 ? " memo, " : " memos, ")
      << (busy     ? "the tags of " + FileName(nsx) + " not checked until the next writing open has settled " +
                         FileName(dbf::nsx::NsxFile::JournalPathFor(nsx))
          : exists ? std::to_string(tags) + (tags == 1 ? " tag in " : " tags in ") + FileName(nsx)
                   : std::string("no index file"))
      << "\n";
  if (busy) return Outcome::NotChecked(cl.args[0] + ": the tags of " + FileName(nsx) + " were not checked");
  return Outcome::Ok();
}

}  // namespace dbfutil
