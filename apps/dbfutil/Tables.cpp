/*
 * Turns the engine's results for opening a table, attaching its index and finding a tag into
 * outcomes whose message names the file. The calls build on each other: OpenTable gives the table,
 * AttachIndex gives it its index set, and FindTag looks in that set. Texts from the engine are
 * converted to UTF-8 on the way out, typed arguments to CP949 on the way in.
 */
#include "Tables.h"

#include <iostream>

#include "Text.h"
#include "dbf/FileName.h"

namespace dbfutil {

std::string Describe(const dbf::Status& s) { return ToUtf8(s.ToString()); }

Outcome FromStatus(const std::string& file, const std::string& doing, const dbf::Status& s, bool inputFault) {
  // Even with inputFault only these three codes count as usage errors; an I/O error during a
  // query, say, remains a failure with status 1.
  const bool usage = inputFault && (s.code() == dbf::Status::Code::kSyntax ||
                                    s.code() == dbf::Status::Code::kInvalidArgument ||
                                    s.code() == dbf::Status::Code::kValueTooWide);
  std::string m = file + ": " + doing + ": " + Describe(s);
  return usage ? Outcome::Usage(m) : Outcome::Failure(m);
}

std::string FileName(const std::string& path) { return dbf::BaseName(path); }

// OpenTable starts at 0 and AttachIndex at the count it took before attaching, so no notice is
// told twice.
void TellJournalNotices(const dbf::Table& table, size_t from) {
  const std::vector<std::string>& lines = table.JournalNotices();
  for (size_t i = from; i < lines.size(); ++i) std::cerr << "dbfutil: " << ToUtf8(lines[i]) << "\n";
}

Outcome ArgToCp949(const std::string& utf8, const std::string& what, std::string* out) {
  std::string error;
  if (!ToCp949(utf8, out, &error)) return Outcome::Usage(what + ": " + error);
  return Outcome::Ok();
}

Outcome OpenTable(const CommandLine& cl, Access access, std::unique_ptr<dbf::Table>* out, dbf::Status* why) {
  const std::string& path = cl.args.at(0);
  dbf::OpenOptions o;
  const bool look = access == Access::kExclusiveLook;
  // kWrite sets neither exclusive nor readOnly, which makes it the shared, writable open.
  o.exclusive = access == Access::kExclusive || access == Access::kExclusiveRead || look;
  o.readOnly = access == Access::kRead || access == Access::kExclusiveRead || look;
  o.commit = o.readOnly ? dbf::CommitLevel::kNormal : dbf::CommitLevel::kFull;
  o.settleStoppedWrites = !look;
  // An administrator's tool should not hang on a table someone keeps locked.
  o.engine.lockTimeout = std::chrono::milliseconds(10000);
  if (cl.HasValue("password")) {
    Outcome r = ArgToCp949(cl.Value("password"), path + ": the password", &o.password);
    if (!r.ok()) return r;
    // An empty password is refused here, before the table is touched.
    if (o.password.empty()) return Outcome::Usage(path + ": the password is empty");
  }
  dbf::Status s = dbf::Table::Open(path, o, out);
  // The password errors above return before this, so *why then keeps the caller's value.
  if (why) *why = s;
  if (s.ok()) {
    TellJournalNotices(**out, 0);
    return Outcome::Ok();
  }
  switch (s.code()) {
    case dbf::Status::Code::kNotFound:
      return Outcome::Failure(path + ": no such table file");
    case dbf::Status::Code::kInUse:
      return Outcome::Failure(path + ": the table is open in another program" +
                              (o.exclusive ? " (this command needs it to itself)" : ""));
    case dbf::Status::Code::kEncrypted:
      return Outcome::Failure(path + ": the table is encrypted: give its password with --password");
    default:
      return FromStatus(path, "cannot open the table", s);
  }
}

Outcome AttachIndex(dbf::Table* table, bool required, bool* attached) {
  *attached = false;
  bool exists = false;
  const std::string nsx = dbf::NsxIndexSet::PathFor(table->path(), &exists);
  if (!exists) {
    if (required) return Outcome::Failure(table->path() + ": the table has no index file " + FileName(nsx));
    return Outcome::Ok();
  }
  dbf::IndexAttachOptions o;
  // Follows how the table was opened: index writes are synced only when the table is writable.
  o.syncWrites = !table->readOnly();
  const size_t told = table->JournalNotices().size();
  dbf::Status s = dbf::NsxIndexSet::Attach(table, o);
  // Told before the status is looked at, so the notices come out even when attaching failed.
  TellJournalNotices(*table, told);
  if (s.code() == dbf::Status::Code::kInUse)
    return Outcome::Failure(nsx + ": the index file is open in another program");
  if (!s.ok()) return FromStatus(nsx, "the index file cannot be used (rebuild it with reindex)", s);
  *attached = true;
  return Outcome::Ok();
}

Outcome FindTag(dbf::Table* table, const std::string& name, int* tag) {
  *tag = 0;
  dbf::NsxIndexSet* set = dbf::NsxIndexSet::Of(*table);
  // With no index attached there is no set; the tag stays 0 and gives the same message as an
  // unknown name.
  if (set) *tag = set->FindTag(name);
  if (*tag <= 0) return Outcome::Failure(table->path() + ": the index has no tag " + name);
  return Outcome::Ok();
}

}  // namespace dbfutil
