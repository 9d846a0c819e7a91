// info, dump, seek and query: commands that only read.
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "Tables.h"
#include "Text.h"
#include "dbf/Number.h"
#include "dbf/index/KeyEncoding.h"

namespace dbfutil {

namespace {

// Takes an optional minus, digits and at most one point, with at least one digit on either side of
// it: "-.5" and "5." pass, while "-", ".", "+5" and "1E5" do not. The whole text must be used up,
// so a blank anywhere also fails.
bool IsPlainDecimal(const std::string& t) {
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  return digits > 0 && i == t.size();
}

// A numeric field as plain decimal text: the stored digits when they are
// already that, else the value laid out with the field's decimals; blank
// stays empty.
std::string NumberText(const dbf::Table& t, int field) {
  const std::string text = t.Text(field);
  if (text.empty() || IsPlainDecimal(text)) return text;
  double v = 0;
  if (dbf::ParseNumber(text, &v)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(t.field(field).decimals), v);
    return buf;
  }
  // Text that is not a number either is shown as stored, so damaged contents stay visible in the
  // dump.
  return ToLine(text);
}

// One dump line of the current record (without the line break).
Outcome DumpLine(const dbf::Table& t, std::string* line) {
  *line = std::to_string(t.RecNo());
  for (int i = 0; i < t.FieldCount(); ++i) {
    *line += '\t';
    switch (t.field(i).type) {
      case 'N':
        *line += NumberText(t, i);
        break;
      case 'L':
        *line += t.Logical(i) ? 'T' : 'F';
        break;
      case 'M': {
        std::string memo;
        dbf::Status s = t.Memo(i, &memo);
        // The line is only partly built here; RunDump drops it and ends with this outcome.
        if (!s.ok())
          return FromStatus(t.path(), "record " + std::to_string(t.RecNo()) + " field " + t.field(i).name, s);
        *line += ToLine(memo);
        break;
      }
      default:  // C right-trimmed, D as its YYYYMMDD text
        *line += ToLine(t.Text(i));
        break;
    }
  }
  return Outcome::Ok();
}

// The bytes to seek for a key typed as text, by the tag's key type.
Outcome SeekKey(const dbf::TagInfo& tag, const std::string& typed, std::string* key) {
  std::string bytes;
  Outcome r = ArgToCp949(typed, "the key", &bytes);
  if (!r.ok()) return r;
  // Numeric and date keys are both sought as the 8 bytes EncodeNumberKey writes.
  uint8_t k[8];
  switch (tag.type) {
    case dbf::nsx::KeyType::kNumeric: {
      double v = 0;
      if (!dbf::ParseNumber(bytes, &v)) return Outcome::Usage("the key '" + typed + "' is not a number");
      dbf::nsx::EncodeNumberKey(v, k);
      key->assign(reinterpret_cast<const char*>(k), 8);
      return Outcome::Ok();
    }
    case dbf::nsx::KeyType::kDate: {
      // Trailing blanks go first, so a key of nothing but blanks counts as an empty date and is
      // sought as day 0. Because 0 stands for the empty date, a 0 computed from eight typed
      // characters is refused below instead of being sought.
      std::string t = bytes;
      while (!t.empty() && t.back() == ' ') t.pop_back();
      int64_t jd = 0;
      if (!t.empty()) {
        if (t.size() != 8) return Outcome::Usage("the key '" + typed + "' is not a date YYYYMMDD");
        // Only a pointer is passed, without a length, so the size of 8 has to be settled before
        // this call.
        jd = dbf::nsx::JulianDayOfField(reinterpret_cast<const uint8_t*>(t.data()));
        if (jd == 0) return Outcome::Usage("the key '" + typed + "' is not a date YYYYMMDD");
      }
      dbf::nsx::EncodeNumberKey(static_cast<double>(jd), k);
      key->assign(reinterpret_cast<const char*>(k), 8);
      return Outcome::Ok();
    }
    case dbf::nsx::KeyType::kLogical: {
      if (bytes == "T" || bytes == "t" || bytes == ".T." || bytes == "Y" || bytes == "y") {
        *key = "T";
      } else if (bytes == "F" || bytes == "f" || bytes == ".F." || bytes == "N" || bytes == "n") {
        *key = "F";
      } else {
        return Outcome::Usage("the key '" + typed + "' is not a logical value T or F");
      }
      return Outcome::Ok();
    }
    // Any other key type is sought with the converted bytes as typed, neither padded nor trimmed.
    default:
      *key = std::move(bytes);
      return Outcome::Ok();
  }
}

}  // namespace

// Prints tab-separated lines: first the table's totals and fields, then the index and its tags.
// The records are scanned before the first line, so an unreadable table prints nothing, while a
// failure in the index comes after the table's part is already out.
Outcome RunInfo(const CommandLine& cl, std::ostream& out) {
  std::unique_ptr<dbf::Table> t;
  Outcome r = OpenTable(cl, Access::kRead, &t);
  if (!r.ok()) return r;
  uint32_t deleted = 0;
  dbf::Status s = t->ScanRecords([&](uint32_t, const uint8_t* rec) {
    // The first byte of a raw record is its deleted flag, '*' when deleted. Returning true keeps
    // the scan going, so deleted records are counted whatever the show-deleted setting.
    if (rec[0] == '*') ++deleted;
    return true;
  });
  if (!s.ok()) return FromStatus(t->path(), "cannot read the records", s);
  out << "table\t" << FileName(t->path()) << "\n";
  out << "records\t" << t->RecCount() << "\n";
  out << "deleted\t" << deleted << "\n";
  out << "encrypted\t" << (t->encrypted() ? "yes" : "no") << "\n";
  out << "memo\t" << (t->memoPath().empty() ? std::string("none") : FileName(t->memoPath())) << "\n";
  for (int i = 0; i < t->FieldCount(); ++i) {
    const dbf::FieldDesc& f = t->field(i);
    out << "field\t" << i + 1 << "\t" << f.name << "\t" << f.type << "\t" << f.length << "\t"
        << static_cast<int>(f.decimals) << "\n";
  }
  bool attached = false;
  r = AttachIndex(t.get(), false, &attached);
  if (!r.ok()) {
    // Flushed so that the lines written so far come out before the caller prints the error.
    out.flush();
    return r;
  }
  if (!attached) {
    out << "index\tnone\n";
    return Outcome::Ok();
  }
  dbf::NsxIndexSet* set = dbf::NsxIndexSet::Of(*t);
  out << "index\t" << FileName(set->index().path()) << "\n";
  for (int tag = 1; tag <= set->TagCount(); ++tag) {
    const dbf::TagInfo info = set->Tag(tag);
    uint64_t keys = 0;
    // The set numbers its tags from 1, the index underneath from 0: tag 1 here is tag 0 there.
    s = set->index().KeyCount(tag - 1, &keys);
    if (!s.ok()) {
      out.flush();
      return FromStatus(set->index().path(), "cannot count the keys of tag " + info.name, s);
    }
    out << "tag\t" << tag << "\t" << info.name << "\t" << ToUtf8(info.keyExpr) << "\t"
        << (info.descending ? "descending" : "ascending") << "\t" << keys;
    if (!info.forExpr.empty()) out << "\tfor " << ToUtf8(info.forExpr);
    if (info.unique) out << "\tunique";
    out << "\n";
  }
  return Outcome::Ok();
}

// Walks the table in record order, or in the order of the tag given with --tag, and prints each
// line as soon as it is complete. On a failure the lines before it have therefore been printed.
Outcome RunDump(const CommandLine& cl, std::ostream& out) {
  std::unique_ptr<dbf::Table> t;
  Outcome r = OpenTable(cl, Access::kRead, &t);
  if (!r.ok()) return r;
  // An index is needed only when a tag is asked for; without --tag a table whose index is missing
  // or unusable can still be dumped.
  if (cl.HasValue("tag")) {
    bool attached = false;
    r = AttachIndex(t.get(), true, &attached);
    int tag = 0;
    if (r.ok()) r = FindTag(t.get(), cl.Value("tag"), &tag);
    if (!r.ok()) return r;
    dbf::Status s = t->SetOrder(tag);
    if (!s.ok()) return FromStatus(t->path(), "cannot select tag " + cl.Value("tag"), s);
  }
  // Set before GoTop, so that the choice already holds for the first record.
  t->SetShowDeleted(cl.Has("deleted"));
  std::string line;
  dbf::Status s = t->GoTop();
  // s carries the result of GoTop and then of each Skip, so the loop ends at the end of the table
  // or at the first failure; the check after it tells the two apart.
  while (s.ok() && !t->Eof()) {
    r = DumpLine(*t, &line);
    if (!r.ok()) {
      out.flush();
      return r;
    }
    line += '\n';
    out << line;
    s = t->Skip(1);
  }
  if (!s.ok()) {
    out.flush();
    return FromStatus(t->path(), "cannot read the record after " + std::to_string(t->RecNo()), s);
  }
  return Outcome::Ok();
}

Outcome RunSeek(const CommandLine& cl, std::ostream& out) {
  std::unique_ptr<dbf::Table> t;
  Outcome r = OpenTable(cl, Access::kRead, &t);
  if (!r.ok()) return r;
  bool attached = false;
  r = AttachIndex(t.get(), true, &attached);
  int tag = 0;
  if (r.ok()) r = FindTag(t.get(), cl.args[1], &tag);
  if (!r.ok()) return r;
  std::string key;
  // How the typed key is read depends on the tag's key type, so the index is attached and the tag
  // found first. An unknown tag is thus a failure with status 1, a key that does not fit the type
  // a usage error with status 2.
  r = SeekKey(dbf::NsxIndexSet::Of(*t)->Tag(tag), cl.args[2], &key);
  if (!r.ok()) return Outcome::Usage(t->path() + ": " + r.message);
  t->SetShowDeleted(cl.Has("deleted"));
  dbf::Status s = t->SetOrder(tag);
  bool found = false;
  if (s.ok()) s = cl.Has("exact") ? t->SeekExact(key, &found) : t->Seek(key, &found);
  if (!s.ok()) return FromStatus(t->path(), "seek on tag " + cl.args[1] + " failed", s);
  // A key that is not found is an answer, not a failure: it prints F and the exit status is still
  // 0.
  out << (found ? "T" : "F") << " " << t->RecNo() << "\n";
  return Outcome::Ok();
}

Outcome RunQuery(const CommandLine& cl, std::ostream& out) {
  std::unique_ptr<dbf::Table> t;
  Outcome r = OpenTable(cl, Access::kRead, &t);
  if (!r.ok()) return r;
  std::string expr;
  r = ArgToCp949(cl.args[1], t->path() + ": the expression", &expr);
  if (!r.ok()) return r;
  t->SetShowDeleted(cl.Has("deleted"));
  dbf::Status s = t->SetQuery(expr);
  // The last argument marks the expression as the user's input: a syntax error in it gives the
  // usage status 2, a read error stays 1.
  if (!s.ok()) return FromStatus(t->path(), "the query cannot run", s, true);
  // The count is printed ahead of the record numbers, so the hits are gathered first: records 3
  // and 7 print as 2, 3, 7 on three lines. A failure part-way prints no hits at all.
  std::string lines;
  uint32_t n = 0;
  for (s = t->GoTop(); s.ok() && !t->Eof(); s = t->Skip(1)) {
    lines += std::to_string(t->RecNo());
    lines += '\n';
    ++n;
  }
  if (!s.ok()) return FromStatus(t->path(), "cannot read the hits of the query", s);
  out << n << "\n" << lines;
  return Outcome::Ok();
}

}  // namespace dbfutil
