/*
 * Builds the identity a journal entry carries, turns it to bytes and back, and tests an entry
 * against the table as it stands. The mismatch tests answer with a reason, and an empty string
 * means no objection. They look at separate things (name and layout, the files, the place of a
 * region), so passing one says nothing of the others. A journal that fails is copied beside itself
 * by SetJournalAside, and AsideNotice puts the outcome into a line that ReadAsideNotice can take
 * apart again. No state is kept between calls.
 */
#include "dbf/table/TableIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "dbf/FileName.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/io/Leftovers.h"
#include "dbf/io/PosixFile.h"

namespace dbf::table {

namespace {

using io::GetLe;
using io::PutLe;

// Name length, name, header length, record length, field count, digest,
// file.
constexpr size_t kFixed = 1 + 2 + 2 + 2 + 8 + io::FileIdentity::kEncodedSize;

// Changes ASCII a to z and leaves other bytes as they are, so the result does not depend on the
// locale.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

TableIdentity TableIdentity::Of(const std::string& tablePath, uint16_t headerLength, const RecordLayout& layout,
                                int fd) {
  TableIdentity id;
  id.file = io::FileIdentity::Of(fd);
  std::string base = BaseName(tablePath);
  const size_t dot = base.rfind('.');
  // A dot in first place starts no extension: "anm.dbf" gives "ANM", while ".dbf" stays whole as
  // ".DBF".
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  // 255 bytes is the most the single length byte in AppendTo can tell.
  id.name = Upper(base.substr(0, 255));
  id.headerLength = headerLength;
  id.recordLength = static_cast<uint16_t>(layout.recordLength);
  id.fieldCount = static_cast<uint16_t>(layout.fields.size());
  // The digest runs over the fields in their order, so swapping two fields changes it. The zero
  // byte ends a name, which keeps its last letter from being read as the type that follows.
  // Changing these bytes makes entries already written fail Mismatch.
  std::vector<uint8_t> d;
  for (const FieldDesc& f : layout.fields) {
    d.insert(d.end(), f.name.begin(), f.name.end());
    d.push_back(0);
    d.push_back(static_cast<uint8_t>(f.type));
    PutLe(d, f.length, 2);
    d.push_back(f.decimals);
  }
  id.fields = io::Fnv1a(d.data(), d.size());
  return id;
}

// The order and widths here must stay those of Read. With the name "ANM", the file identity begins
// at byte 18: 1 + 3 + 2 + 2 + 2 + 8.
void TableIdentity::AppendTo(std::vector<uint8_t>& out) const {
  out.push_back(static_cast<uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  PutLe(out, headerLength, 2);
  PutLe(out, recordLength, 2);
  PutLe(out, fieldCount, 2);
  PutLe(out, fields, 8);
  file.AppendTo(out);
}

bool TableIdentity::Read(const uint8_t* p, size_t n, TableIdentity* out, size_t* used) {
  // The first test must come first: it makes sure there is a byte at p[0] before the second test
  // reads the name length from it.
  if (n < kFixed || n < kFixed + p[0]) return false;
  const size_t len = p[0];
  out->name.assign(reinterpret_cast<const char*>(p + 1), len);
  const uint8_t* q = p + 1 + len;
  out->headerLength = static_cast<uint16_t>(GetLe(q, 2));
  out->recordLength = static_cast<uint16_t>(GetLe(q + 2, 2));
  out->fieldCount = static_cast<uint16_t>(GetLe(q + 4, 2));
  out->fields = GetLe(q + 6, 8);
  // 14 is what lies between the name and the file identity: three numbers of 2 bytes and the
  // digest of 8.
  out->file = io::FileIdentity::Read(q + 14);
  *used = kFixed + len;
  return true;
}

// The file identity is not compared here; that is left to FilesMismatch. The numbers in the reason
// are those of the entry, and they can equal this table's when the digest alone differs.
std::string TableIdentity::Mismatch(const TableIdentity& written) const {
  if (written.name != name) return "it was written for table " + (written.name.empty() ? "(none)" : written.name);
  if (written.headerLength != headerLength || written.recordLength != recordLength ||
      written.fieldCount != fieldCount || written.fields != fields)
    return "it was written for a table of another layout (header " + std::to_string(written.headerLength) +
           " bytes, records of " + std::to_string(written.recordLength) + " bytes, " +
           std::to_string(written.fieldCount) + " fields)";
  return std::string();
}

// With a header of 97 bytes and records of 20, offsets 97 to 116 give 1 and 117 gives 2. There is
// no upper bound: an offset past the last record still gets a number.
uint64_t TableIdentity::RecordAt(uint64_t offset) const {
  if (recordLength == 0 || offset < headerLength) return 0;
  return (offset - headerLength) / recordLength + 1;
}

// The division drops a broken tail: header 97, records of 20 and a size of 142 give 2 records,
// with 5 bytes left over.
uint64_t TableIdentity::RecordsIn(uint64_t size) const {
  if (recordLength == 0 || size < headerLength) return 0;
  return (size - headerLength) / recordLength;
}

bool TableIdentity::InOneRecord(uint64_t offset, uint64_t length, uint64_t records) const {
  if (recordLength == 0 || headerLength < 32 || length == 0 || offset < headerLength) return false;
  const uint64_t record = RecordAt(offset);
  if (record > records) return false;
  const uint64_t start = headerLength + (record - 1) * recordLength;
  // Compared by subtraction, so that a huge length cannot wrap round. In records of 20 bytes, a
  // region starting at byte 5 may have at most 15.
  return offset - start < recordLength && length <= recordLength - (offset - start);
}

void EntryStamp::AppendTo(std::vector<uint8_t>& out) const {
  journal.AppendTo(out);
  PutLe(out, static_cast<uint64_t>(writtenNs), 8);
}

// There is no length to check against: the caller must have made sure that kEncodedSize bytes lie
// at p.
EntryStamp EntryStamp::Read(const uint8_t* p) {
  EntryStamp s;
  s.journal = io::FileIdentity::Read(p);
  s.writtenNs = static_cast<int64_t>(GetLe(p + io::FileIdentity::kEncodedSize, 8));
  return s;
}

std::string FilesMismatch(const char* what, const io::FileIdentity& named, const io::FileIdentity& now,
                          const EntryStamp& stamp, const io::FileIdentity& journalNow) {
  using Same = io::FileIdentity::Same;
  // A definite no is needed to go on. When the file system cannot tell, the entry gets no
  // objection from here.
  if (io::FileIdentity::Compare(named, now) != Same::kNo) return std::string();
  // Another file than the one the entry was written for: under the same
  // journal, it took that one's place since (a restore); beside a journal
  // made since, it was there before the entry (the journal was brought to
  // it). A copy of the whole folder made since holds new files only, and
  // is judged by what they hold.
  if (io::FileIdentity::Compare(stamp.journal, journalNow) == Same::kYes)
    return std::string("the ") + what + " file was replaced since it was written";
  // A negative birth time counts as unknown and skips the test. A file born at 100 is refused for
  // an entry written at 200; one born at 300 passes.
  if (now.birthNs >= 0 && now.birthNs < stamp.writtenNs)
    return std::string("it was written for another ") + what + " file: this one was there before it";
  return std::string();
}

namespace {

// A copy is written under a name of its own (the journal's with
// ".~aside<pid>"), locked from its making on, and renamed once whole and
// on the disk: a copy cut short lies under that name only, and the next
// set-aside of the journal removes it.
constexpr std::string_view kCopying = ".~aside";

// At least one character must follow the marker. "ANM.DBJ.~aside4711" matches for ANM.DBJ; a
// finished copy has ".aside-" without the tilde and does not.
bool IsCopyingName(const std::string& name, const std::string& journal) {
  return name.size() > journal.size() + kCopying.size() && name.compare(0, journal.size(), journal) == 0 &&
         name.compare(journal.size(), kCopying.size(), kCopying) == 0;
}

}  // namespace

// The journal itself is left unchanged and fd stays open, so wiping the entry is up to the caller,
// once this returned Ok. *asidePath is set on Ok alone.
Status SetJournalAside(int fd, const std::string& journalPath, std::string* asidePath) {
  const std::string name = BaseName(journalPath);
  struct stat sb;
  if (::fstat(fd, &sb) != 0) return Status::IOError(name + ": stat failed: " + std::strerror(errno));
  std::vector<uint8_t> bytes(static_cast<size_t>(sb.st_size));
  size_t got = 0;
  if (!io::PreadAll(fd, bytes.data(), bytes.size(), 0, &got))
    return Status::IOError(name + ": read failed: " + std::strerror(errno));
  bytes.resize(got);
  // A copy a stopped set-aside cut short (nobody holds its lock) goes.
  io::RemoveUnlockedFiles(FolderOf(journalPath), [&name](const std::string& n) { return IsCopyingName(n, name); });
  int out = -1;
  std::string copying;
  Status s = Status::IOError(name + ": cannot set it aside");
  // Goes on to the next name only when this one is taken; another error ends the loop. The first
  // name has the process id alone, the later ones "-1" to "-99" after it.
  for (int n = 0; out < 0 && n < 100; ++n) {
    copying = journalPath + std::string(kCopying) + std::to_string(::getpid()) + (n == 0 ? "" : "-" + std::to_string(n));
    bool taken = false;
    s = io::CreateLockedFile(copying, O_WRONLY | O_CREAT | O_EXCL, &out, &taken);
    if (!s.ok() && !taken) break;
  }
  if (out < 0) return Status::IOError(name + ": cannot set it aside: " + s.ToString());
  if (!io::PwriteAll(out, bytes.data(), bytes.size(), 0) || ::fsync(out) != 0)
    s = Status::IOError(BaseName(copying) + ": write failed: " + std::strerror(errno));
  // Named when whole, never over another file.
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string path;
  for (int n = 1; s.ok() && n < 1000; ++n) {
    path = journalPath + ".aside-" + stamp + (n == 1 ? std::string() : "-" + std::to_string(n));
    s = io::RenameNoReplace(copying, path);
    if (s.ok()) break;
    // Back to Ok, or the loop condition would stop here. The cleared path tells the check below
    // that no name was free.
    if (s.code() == Status::Code::kInvalidArgument) s = Status::Ok();  // the name is taken: the next one
    path.clear();
  }
  if (s.ok() && path.empty()) s = Status::IOError(name + ": cannot set it aside: every name is taken");
  if (!s.ok()) {
    ::unlink(copying.c_str());
    ::close(out);
    return s;
  }
  ::close(out);
  // The new name is on the disk only once the folder is synced. This must precede the Ok, on which
  // the caller may wipe the entry.
  s = io::SyncDirectoryOf(path);
  if (!s.ok()) return s;
  *asidePath = path;
  return Status::Ok();
}

namespace {
// AsideNotice writes these phrases and ReadAsideNotice searches for them, so both must go on using
// the same constants.
constexpr std::string_view kDoesNotBelong = ": an entry that does not belong to ";
constexpr std::string_view kSetAsideAs = " was set aside as ";
constexpr std::string_view kCannotBeSetAside = " cannot be set aside: ";
constexpr std::string_view kNothingApplied = "; nothing of it was applied";
}  // namespace

std::string AsideNotice(const std::string& journalPath, const char* belongsTo, const std::string& why,
                        const Status& setAside, const std::string& asidePath) {
  std::string line = BaseName(journalPath);
  line.append(kDoesNotBelong).append(belongsTo).append(" (").append(why).append(")");
  if (!setAside.ok()) line.append(kCannotBeSetAside).append(setAside.ToString());
  else line.append(kSetAsideAs).append(BaseName(asidePath));
  return line.append(kNothingApplied);
}

// names->journal may be filled even when the result is false, so the names count only after true.
bool ReadAsideNotice(const std::string& line, AsideNoticeNames* names) {
  const std::string_view l(line);
  const size_t head = l.find(kDoesNotBelong);
  if (head == std::string_view::npos || head == 0 || !l.ends_with(kNothingApplied)) return false;
  const std::string_view body = l.substr(0, l.size() - kNothingApplied.size());
  names->journal.assign(l.substr(0, head));
  // The copy's name is the journal's with a suffix: found from the end, so
  // that nothing the reason says can be taken for it.
  const size_t as = body.rfind(kSetAsideAs);
  if (as != std::string_view::npos) {
    const std::string_view copy = body.substr(as + kSetAsideAs.size());
    const std::string prefix = names->journal + ".aside-";
    // After the prefix only digits and hyphens may follow, as in
    // "ANM.DBJ.aside-20260712-101500-2". Anything else is not taken for a copy's name.
    if (copy.starts_with(prefix) && copy.find_first_not_of("0123456789-", prefix.size()) == std::string_view::npos) {
      names->copy.assign(copy);
      return true;
    }
  }
  names->copy.clear();
  return body.find(kCannotBeSetAside, head) != std::string_view::npos;
}

}  // namespace dbf::table
