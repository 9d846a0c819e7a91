// create, append, index and reindex: commands that write.
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "Commands.h"
#include "Tables.h"
#include "Text.h"
#include "dbf/FileName.h"
#include "dbf/Number.h"
#include "dbf/index/KeyEncoding.h"

namespace dbfutil {

namespace {

// An empty string, a sign or a space fails, so std::stoi in ParseFieldSpec is handed nothing but
// digits. The callers limit the digit count themselves to stay within int.
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Empty parts are kept and there is at least one part: "A::5" gives "A", "" and "5", and a
// separator at the end gives an empty last part. ParseFieldSpec relies on this to notice a missing
// piece.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return parts;
    start = p + 1;
  }
}

// "NAME:TYPE:LEN[:DEC]"; LEN may be left out for D, L and M fields.
Outcome ParseFieldSpec(const std::string& spec, dbf::FieldDesc* f) {
  const std::vector<std::string> p = Split(spec, ':');
  const std::string bad = "field definition '" + spec + "'";
  if (p.size() < 2 || p.size() > 4 || p[0].empty() || p[1].size() != 1)
    return Outcome::Usage(bad + " is not NAME:TYPE:LEN[:DEC]");
  f->name = p[0];
  // Lower-case types are accepted. The cast matters because std::toupper is undefined for a
  // negative char, which a non-ASCII byte may be.
  f->type = static_cast<char>(std::toupper(static_cast<unsigned char>(p[1][0])));
  // Zero doubles as the mark for a type whose length must be given, here C or N.
  const int fixed = f->type == 'D' ? 8 : f->type == 'L' ? 1 : f->type == 'M' ? 10 : 0;
  if (f->type != 'C' && f->type != 'N' && fixed == 0)
    return Outcome::Usage(bad + ": the type must be C, N, D, L or M");
  if (p.size() < 3 && fixed == 0) return Outcome::Usage(bad + ": the length is missing");
  int length = fixed;
  if (p.size() >= 3) {
    // At most five digits keeps std::stoi far from overflow; the real range of 1 to 255 is checked
    // further down.
    if (!AllDigits(p[2]) || p[2].size() > 5) return Outcome::Usage(bad + ": the length is not a number");
    length = std::stoi(p[2]);
  }
  // A length may be written for a fixed type if it is the right one: "BORN:D:8" passes,
  // "BORN:D:10" does not.
  if (fixed != 0 && length != fixed)
    return Outcome::Usage(bad + ": a " + std::string(1, f->type) + " field has the length " + std::to_string(fixed));
  int decimals = 0;
  if (p.size() == 4) {
    if (!AllDigits(p[3]) || p[3].size() > 3) return Outcome::Usage(bad + ": the decimals are not a number");
    decimals = std::stoi(p[3]);
    if (decimals != 0 && f->type != 'N') return Outcome::Usage(bad + ": only N fields have decimals");
  }
  if (length < 1 || length > 255) return Outcome::Usage(bad + ": the length must be 1 to 255");
  // The 2 stands for the point and one digit before it. With length 5, 3 decimals fit as in 9.999,
  // and 4 are refused; with length 1, a single decimal is already too many, as 1 > -1.
  if (f->type == 'N' && (length > 20 || (decimals > 0 && decimals > length - 2)))
    return Outcome::Usage(bad + ": an N field has at most 20 digits and room for its point and decimals");
  // The checks above make both narrowing casts lossless: length is at most 255 and decimals at
  // most 18. On an earlier return f may already hold a name and type, so a caller must not use it
  // after a failure.
  f->length = static_cast<uint16_t>(length);
  f->decimals = static_cast<uint8_t>(decimals);
  return Outcome::Ok();
}

// Checks a value (CP949 bytes) against its field before anything is written.
Outcome CheckValue(const dbf::FieldDesc& f, const std::string& typed, const std::string& bytes) {
  const std::string what = "the value for " + f.name + " ('" + typed + "')";
  // Strips spaces at both ends, and nothing but spaces gives an empty string. The D and L cases
  // use it, and both accept that empty result as a blank value.
  auto trimmed = [&] {
    size_t a = bytes.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return bytes.substr(a, bytes.find_last_not_of(' ') - a + 1);
  };
  switch (f.type) {
    case 'C':
      // The width counts CP949 bytes, not characters: a field of 5 holds two Hangul syllables of 2
      // bytes each, while three need 6 and are refused.
      if (bytes.size() > f.length)
        return Outcome::Usage(what + " has " + std::to_string(bytes.size()) + " bytes; the field holds " +
                              std::to_string(f.length));
      return Outcome::Ok();
    case 'N': {
      // A trial run of the formatting: the scratch result is thrown away and just the status is
      // used, to tell a number that is too wide from text that is no number.
      std::vector<char> scratch(f.length);
      dbf::Status s = dbf::FormatNumberText(bytes, f.length, f.decimals, scratch.data());
      if (s.code() == dbf::Status::Code::kValueTooWide)
        return Outcome::Usage(what + " does not fit the field (width " + std::to_string(f.length) + ", " +
                              std::to_string(f.decimals) + " decimals)");
      if (!s.ok()) return Outcome::Usage(what + " is not a number");
      return Outcome::Ok();
    }
    case 'D': {
      const std::string t = trimmed();
      if (t.empty()) return Outcome::Ok();
      // The order matters: JulianDayOfField gets a bare pointer without a length, so the text must
      // first be known to be eight digits. Its result 0 is taken as no such date.
      if (t.size() != 8 || !AllDigits(t) || dbf::nsx::JulianDayOfField(reinterpret_cast<const uint8_t*>(t.data())) == 0)
        return Outcome::Usage(what + " is not a date YYYYMMDD");
      return Outcome::Ok();
    }
    case 'L': {
      const std::string t = trimmed();
      for (const char* ok : {"", "T", "t", "Y", "y", ".T.", ".t.", "F", "f", "N", "n", ".F.", ".f."})
        if (t == ok) return Outcome::Ok();
      return Outcome::Usage(what + " is not a logical value T or F");
    }
    default:
      return Outcome::Ok();
  }
}

}  // namespace

// Parses the whole field list and the password before it looks for or creates the table, so a
// mistake in the arguments leaves nothing on disk.
Outcome RunCreate(const CommandLine& cl, std::ostream& out) {
  const std::string& path = cl.args[0];
  std::vector<dbf::FieldDesc> fields;
  for (size_t i = 1; i < cl.args.size(); ++i) {
    dbf::FieldDesc f;
    Outcome r = ParseFieldSpec(cl.args[i], &f);
    if (!r.ok()) return Outcome::Usage(path + ": " + r.message);
    fields.push_back(f);
  }
  dbf::CreateOptions o;
  if (cl.HasValue("password")) {
    // The password is converted to CP949 like other text arguments. An empty one is refused here,
    // so giving the option without a value does not pass as giving no option.
    Outcome r = ArgToCp949(cl.Value("password"), path + ": the password", &o.password);
    if (!r.ok()) return r;
    if (o.password.empty()) return Outcome::Usage(path + ": the password is empty");
  }
  if (!dbf::FindPathNoCase(path).empty()) return Outcome::Failure(path + ": the table already exists");
  dbf::Status s = dbf::Table::Create(path, fields, o);
  // This code is put down to the arguments and reported as a usage error; other failures go
  // through FromStatus.
  if (s.code() == dbf::Status::Code::kNotSupported) return Outcome::Usage(path + ": " + Describe(s));
  if (!s.ok()) return FromStatus(path, "cannot create the table", s, true);
  out << FileName(path) << ": created with " << fields.size() << " fields\n";
  return Outcome::Ok();
}

// Works in three stages: check the arguments, attach the index, then add the record and fill it.
// The first two return directly on error; once AppendBlank has succeeded, an error up to the
// commit must go through the cleanup below.
Outcome RunAppend(const CommandLine& cl, std::ostream& out) {
  std::unique_ptr<dbf::Table> t;
  Outcome r = OpenTable(cl, Access::kWrite, &t);
  if (!r.ok()) return r;
  // Every value is checked before the record is added: nothing half-written.
  std::vector<std::pair<int, std::string>> values;
  // Marked by field index and not by the typed name, so two spellings that FieldIndex resolves to
  // one field still count as a duplicate.
  std::vector<bool> given(static_cast<size_t>(t->FieldCount()), false);
  for (size_t i = 1; i < cl.args.size(); ++i) {
    const std::string& a = cl.args[i];
    // The first '=' splits the argument, so "NOTE=a=b" stores "a=b" and "NOTE=" gives an empty
    // value.
    const size_t eq = a.find('=');
    if (eq == std::string::npos || eq == 0) return Outcome::Usage(t->path() + ": '" + a + "' is not FIELD=VALUE");
    const std::string name = a.substr(0, eq);
    const int field = t->FieldIndex(name);
    if (field < 0) return Outcome::Usage(t->path() + ": the table has no field " + name);
    if (given[static_cast<size_t>(field)])
      return Outcome::Usage(t->path() + ": the field " + name + " is given twice");
    given[static_cast<size_t>(field)] = true;
    std::string bytes;
    r = ArgToCp949(a.substr(eq + 1), t->path() + ": the value for " + t->field(field).name, &bytes);
    if (!r.ok()) return r;
    r = CheckValue(t->field(field), a.substr(eq + 1), bytes);
    if (!r.ok()) return Outcome::Usage(t->path() + ": " + r.message);
    values.emplace_back(field, std::move(bytes));
  }
  bool attached = false;
  // Comes before AppendBlank, so an index that cannot be attached ends the command before a record
  // is added.
  r = AttachIndex(t.get(), false, &attached);
  if (!r.ok()) return r;

  dbf::Status s = t->AppendBlank();
  if (!s.ok()) return FromStatus(t->path(), "cannot add a record", s);
  // Kept in a variable because the unlock, the cleanup and the messages all need this number
  // later.
  const uint32_t recno = t->RecNo();
  for (const auto& [field, bytes] : values) {
    s = t->SetText(field, bytes);
    if (!s.ok()) break;
  }
  // Each step runs only if the one before it succeeded, so s ends up holding the first failure.
  if (s.ok()) s = t->Unlock(recno);
  if (s.ok()) s = t->Commit();
  if (!s.ok()) {
    // Leave no blank or half-filled record among the live ones.
    t->DiscardChanges();
    // The chain stops at the first step that fails, and the message says "marked deleted" only if
    // all three succeeded. Their results do not go into s, which still carries the original error
    // to report.
    const bool hidden = t->GoTo(recno).ok() && t->Lock(recno).ok() && t->Delete().ok();
    t->UnlockAll();
    return FromStatus(t->path(),
                      "record " + std::to_string(recno) + " could not be written" +
                          (hidden ? " and was marked deleted" : ""),
                      s);
  }
  // Closing can fail too, so success is printed only after it.
  s = t->Close();
  if (!s.ok()) return FromStatus(t->path(), "cannot close the table", s);
  out << FileName(cl.args[0]) << ": appended record " << recno << "\n";
  return Outcome::Ok();
}

// Adds one tag, by one of two routes: into the index set that AttachIndex found, or into a new one
// made by NsxIndexSet::Create. Both leave their result in s and share the error handling and the
// key count after it.
Outcome RunIndex(const CommandLine& cl, std::ostream& out) {
  std::unique_ptr<dbf::Table> t;
  Outcome r = OpenTable(cl, Access::kExclusive, &t);
  if (!r.ok()) return r;
  dbf::TagDef def;
  def.name = cl.args[1];
  // The name is used as typed, without the CP949 conversion the key expression gets, hence ASCII
  // only. Where char is signed, the comparison would never be true without the cast.
  for (char c : def.name)
    if (static_cast<unsigned char>(c) >= 0x80)
      return Outcome::Usage(t->path() + ": the tag name " + def.name + " is not ASCII");
  r = ArgToCp949(cl.args[2], t->path() + ": the key expression", &def.keyExpr);
  if (!r.ok()) return r;
  def.descending = cl.Has("descending");
  bool attached = false;
  r = AttachIndex(t.get(), false, &attached);
  if (!r.ok()) return r;
  dbf::Status s;
  if (attached) {
    dbf::NsxIndexSet* set = dbf::NsxIndexSet::Of(*t);
    // The scan callback reads through t, so the table has to stay open while the tag is being
    // built.
    s = set->index().CreateTags({def}, t->RecCount(),
                                [&t](const dbf::RecordVisitor& v) { return t->ScanRecords(v); });
    // The flag is set only once the tag exists, and left alone if the table already has it.
    if (s.ok() && !t->hasStructuralIndexFlag()) s = t->SetStructuralIndexFlag(true);
  } else {
    dbf::IndexAttachOptions o;
    o.syncWrites = true;
    s = dbf::NsxIndexSet::Create(t.get(), {def}, o);
  }
  if (!s.ok()) {
    // These three codes blame the name or expression the user typed and become a usage error;
    // anything else is a failure of the operation.
    const bool input = s.code() == dbf::Status::Code::kSyntax || s.code() == dbf::Status::Code::kNotSupported ||
                       s.code() == dbf::Status::Code::kInvalidArgument;
    const std::string m = t->path() + ": cannot create tag " + def.name + ": " + Describe(s);
    return input ? Outcome::Usage(m) : Outcome::Failure(m);
  }
  // Fetched again because the set may have come from either branch.
  dbf::NsxIndexSet* set = dbf::NsxIndexSet::Of(*t);
  // FindTag counts from 1 and KeyCount from 0: tag 1 is asked for as KeyCount(0), while Tag()
  // takes the number unchanged.
  const int tag = set->FindTag(def.name);
  const std::string name = set->Tag(tag).name;
  uint64_t keys = 0;
  s = set->index().KeyCount(tag - 1, &keys);
  if (s.ok()) s = t->Close();
  if (!s.ok()) return FromStatus(t->path(), "after creating tag " + name, s);
  out << "tag " << name << ": " << keys << " keys\n";
  return Outcome::Ok();
}

// Reads the tag definitions from the present index file first, then has NsxIndexSet::Create build
// them again. The definitions must be in memory before the build, since they come from the very
// file being replaced.
Outcome RunReindex(const CommandLine& cl, std::ostream& out) {
  std::unique_ptr<dbf::Table> t;
  Outcome r = OpenTable(cl, Access::kExclusive, &t);
  if (!r.ok()) return r;
  // The tags to build are those of the present file, read from its tag
  // headers: also when the file cannot be used any more (an update left
  // half written, damaged key pages).
  bool exists = false;
  const std::string nsx = dbf::NsxIndexSet::PathFor(t->path(), &exists);
  if (!exists) return Outcome::Failure(t->path() + ": the table has no index file " + FileName(nsx));
  std::vector<dbf::TagDef> defs;
  dbf::Status s = dbf::NsxIndexSet::ReadTagDefs(t->path(), &defs);
  if (!s.ok())
    return FromStatus(nsx,
                      "even its tag table is unreadable, so its tags cannot be rebuilt (delete the file and "
                      "create the tags again with index)",
                      s);
  // The tags are written into a new file beside the old one, which stays as
  // it is until the new one is complete.
  // The keys are counted as the tags are written, not by walking them again.
  std::vector<uint64_t> counts;
  // Create fills counts and kept through the pointers in o, so both must outlive that call.
  std::vector<dbf::KeptTag> kept;
  dbf::IndexAttachOptions o;
  o.syncWrites = true;
  o.keyCounts = &counts;
  o.kept = &kept;
  s = dbf::NsxIndexSet::Create(t.get(), defs, o);
  // A tag another program computes otherwise is never built into one that
  // program reads as wrong: the whole file stays as it is.
  if (s.cause() == dbf::Status::Cause::kUncomputableTag)
    return FromStatus(nsx, "not rebuilt, the old file is left as it was", s);
  // Must stay after the test for kUncomputableTag, which is also a failure and would otherwise get
  // this more general message.
  if (!s.ok()) return FromStatus(nsx, "rebuilding failed; the old file is left as it was", s);
  s = t->Close();
  if (!s.ok()) return FromStatus(nsx, "after rebuilding", s);
  out << FileName(nsx) << ": rebuilt " << defs.size() << " tags\n";
  // counts is read by the position of the tag in defs, while kept is searched by name because it
  // lists just some of the tags.
  for (size_t i = 0; i < defs.size(); ++i) {
    out << "tag " << defs[i].name << ": " << counts[i] << " keys";
    // Another program's tag: its keys as that program computed them.
    for (const dbf::KeptTag& k : kept)
      if (k.name == defs[i].name)
        out << ", kept as the program that made it computed it (" << ToUtf8(k.why) << ")";
    out << "\n";
  }
  return Outcome::Ok();
}

}  // namespace dbfutil
