/*
 * Finds the memo files that hold all the given keywords and pairs each with its owner's record.
 * Search() opens the owner table, lists the folder and puts the files through the cheap tests
 * first: a search of the raw bytes, then LinesOf() and Matches() on the decoded text, and last a
 * table seek with the number from OwnerNumber(). One read buffer and one path string serve all
 * files, so a view into the buffer holds only for one turn of the loop. MarkedHtml() later turns a
 * hit's lines into rich text with the same keywords.
 */
#include "tools/memosearch/MemoSearch.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "library/data/Dataset.h"
#include "library/text/Cp949.h"
#include "library/text/Cp949Chars.h"
#include "platform/Paths.h"

namespace MemoSearch {

QStringList Keywords(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  QStringList pieces = trimmed.split(QLatin1Char(','));
  if (pieces.size() > kMaxKeywords) pieces = pieces.mid(0, kMaxKeywords);
  return pieces;
}

bool Matches(const QString& text, const QStringList& keywords) {
  // Without this test an empty list would pass the loop below and match every text.
  if (keywords.isEmpty()) return false;
  // QString::contains() finds an empty string in any text, so an empty keyword has to be refused
  // by its own test.
  for (const QString& k : keywords)
    if (k.isEmpty() || !text.contains(k, Qt::CaseSensitive)) return false;
  return true;
}

QString OwnerNumber(const QString& fileName) {
  const QString name = fileName.trimmed();
  // "ANM-123.TXT" has 11 characters: from index 4, 11 - 8 = 3 are taken, giving "123" behind seven
  // spaces. The max() keeps the length from going negative, which mid() would take as "up to the
  // end"; a name of eight characters or fewer gives ten spaces.
  return name.mid(4, std::max<qsizetype>(0, name.size() - 8)).rightJustified(10, QLatin1Char(' '));
}

QStringList MemoLines(const QString& path, bool* readable) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *readable = false;
    return {};
  }
  // readAll() returns what it got even when a read fails, so the error state is asked afterwards
  // and the lines may be partial when *readable is false.
  const QByteArray bytes = f.readAll();
  *readable = f.error() == QFile::NoError;
  return LinesOf(bytes);
}

namespace {

// The memo files of a folder whose names match "<prefix>-*.TXT" in any
// case, in name order ignoring case, as their bytes: the folder is read
// without looking at each file (its kind comes with the listing; only an
// entry of unknown kind or a link is looked at).
std::vector<std::string> ListMemoFiles(const QByteArray& folder, const QString& prefix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return names;
  const QByteArray head = (prefix + QStringLiteral("-")).toLower().toUtf8();
  const auto lowerEquals = [](const char* text, const QByteArray& lower) {
    for (qsizetype i = 0; i < lower.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    return true;
  };
  const QByteArray tail(".txt");
  while (const dirent* e = ::readdir(dir)) {
    const size_t n = std::strlen(e->d_name);
    // A name shorter than both parts together is dropped first, so that the two comparisons stay
    // inside the name and never overlap. With "anm-" and ".txt" the shortest name let through has
    // 8 bytes.
    if (n < size_t(head.size() + tail.size())) continue;
    if (!lowerEquals(e->d_name, head) || !lowerEquals(e->d_name + n - tail.size(), tail)) continue;
    bool file = e->d_type == DT_REG;
    // stat() follows links, so a link to a regular file counts as a memo and a dangling one does
    // not.
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st {};
      const std::string path = folder.toStdString() + "/" + e->d_name;
      file = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (file) names.emplace_back(e->d_name, n);
  }
  ::closedir(dir);
  const auto lowered = [](const std::string& s) {
    std::string l(s);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
  };
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  // The lowered copy is complete before the pair takes over the name, since std::move() by itself
  // moves nothing.
  for (std::string& name : names) keyed.emplace_back(lowered(name), std::move(name));
  // Pairs compare by the lowered name and then by the original one, so names differing only in
  // case still get a fixed order.
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& k : keyed) names.push_back(std::move(k.second));
  return names;
}

// Reads the whole file into `buffer` (kept between files) with as few
// reads as it takes; false when it cannot be opened or read.
bool ReadWhole(const char* path, std::vector<char>& buffer, size_t* size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t used = 0;
  bool ok = true;
  for (;;) {
    // The buffer must have room before each read: a read of 0 bytes returns 0, which would look
    // like the end of the file. A file of exactly 64 KiB fills the buffer, which doubles to 128
    // KiB, and the next read then finds the true end.
    if (used == buffer.size()) buffer.resize(std::max<size_t>(buffer.size() * 2, 64 * 1024));
    const ssize_t got = ::read(fd, buffer.data() + used, buffer.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  ::close(fd);
  *size = used;
  return ok;
}

// True when `key` occurs in `bytes` starting where a character starts, as
// Cp949::Decode() walks the bytes, so never inside a double-byte character.
bool HasAtCharacter(QByteArrayView bytes, const QByteArray& key) {
  if (key.isEmpty()) return false;
  const char* base = bytes.data();
  const size_t n = static_cast<size_t>(bytes.size());
  size_t from = 0;
  // `boundary` only moves forward and is kept from one hit to the next, so the characters are
  // walked at most once per call.
  qsizetype boundary = 0;
  while (from + static_cast<size_t>(key.size()) <= n) {
    const void* hit = ::memmem(base + from, n - from, key.constData(), static_cast<size_t>(key.size()));
    if (!hit) return false;
    const qsizetype at = static_cast<const char*>(hit) - base;
    while (boundary < at) boundary += Cp949::CharBytesAt(bytes, boundary);
    if (boundary == at) return true;
    // The hit began inside a character, so the search resumes one byte on. In B0 A1 B0 A1 the key
    // A1 B0 is found at 1, but the boundary steps from 0 to 2; from 2 on there is no further hit,
    // so the result is false.
    from = static_cast<size_t>(at) + 1;
  }
  return false;
}

}  // namespace

QStringList LinesOf(QByteArrayView bytes) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  // The loop runs one step past the last byte so that a last line without a line end is also
  // taken. Cutting before decoding is sound because no second byte of a CP949 character is CR or
  // LF.
  for (qsizetype i = 0; i <= n; ++i) {
    if (i < n && bytes[i] != '\r' && bytes[i] != '\n') continue;
    const QByteArrayView line(bytes.data() + start, i - start);
    // Trimming only decides whether the line is blank; a kept line is decoded with its outer
    // spaces.
    if (!line.trimmed().isEmpty()) lines.append(Cp949::Decode(line));
    if (i + 1 < n && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

Result Search(const Request& run, const QStringList& keywords) {
  Result result;
  if (keywords.isEmpty() || run.keyFields.isEmpty() || !run.open) return result;
  Dataset table;
  result.status = run.open(run.dataFolder, table);
  // The order must be set before the loop, as seekExact() looks the owner numbers up in it.
  if (result.status) result.status = table.setOrder(run.keyFields.first());
  if (!result.status) {
    table.close();
    return result;
  }
  // The keywords as CP949 bytes, looked for in the file's bytes before
  // anything is decoded. A keyword that has no exact CP949 form or holds a
  // line break is matched on the decoded text only.
  std::vector<QByteArray> keyBytes;
  bool byBytes = true;
  // One such keyword turns the byte test off for the whole search. A line break cannot be sought
  // in the bytes because the decoded lines are joined with LF alone, while the file may hold CR LF
  // or blank lines between them.
  for (const QString& k : keywords) {
    bool exact = true;
    keyBytes.push_back(Cp949::Encode(k, &exact));
    if (!exact || k.contains(QLatin1Char('\n')) || k.contains(QLatin1Char('\r'))) byBytes = false;
  }
  const QString folder = Paths::Resolve(Paths::Join(run.dataFolder, QStringLiteral("MEMO")));
  const QByteArray folderBytes = QFile::encodeName(folder);
  const std::vector<std::string> files = ListMemoFiles(folderBytes, run.prefix);
  result.files = static_cast<int>(files.size());
  std::vector<char> buffer(64 * 1024);
  std::string path = folderBytes.toStdString() + "/";
  const size_t folderLength = path.size();
  for (int i = 0; i < result.files; ++i) {
    if (run.progress && !run.progress(i, result.files)) {
      result.stopped = true;
      break;
    }
    // Reaching the limit ends the loop without setting `stopped`, which is kept for a refusal by
    // the caller.
    if (result.hits.size() >= kMaxRows) break;
    path.resize(folderLength);
    path += files[size_t(i)];
    size_t size = 0;
    const bool readable = ReadWhole(path.c_str(), buffer, &size);
    if (readable && size == 0) continue;  // an empty memo holds nothing
    const QByteArrayView bytes(buffer.data(), static_cast<qsizetype>(size));
    // Passing this test is not enough for a hit: a keyword of one space may occur only in a blank
    // line, which LinesOf() drops, so the decoded text is checked as well.
    if (readable && byBytes) {
      bool all = true;
      for (const QByteArray& k : keyBytes)
        if (!HasAtCharacter(bytes, k)) {
          all = false;
          break;
        }
      if (!all) continue;
    }
    const QStringList lines = readable ? LinesOf(bytes) : QStringList();
    // An unreadable memo is listed so that the user learns of it.
    if (readable && !Matches(lines.join(QLatin1Char('\n')), keywords)) continue;
    const QString name = QFile::decodeName(QByteArray::fromStdString(files[size_t(i)]));
    bool found = false;
    // The seek also places the table on the owner's record, which the field and record number
    // reads below rely on. An unreadable memo needs a living owner too.
    if (!table.seekExact(OwnerNumber(name), &found) || !found) continue;
    Hit hit;
    hit.lines = lines;
    hit.unreadable = !readable;
    for (const QString& field : run.keyFields) hit.values.append(table.text(field));
    hit.recNo = table.recNo();
    hit.fileName = name;
    result.hits.append(std::move(hit));
  }
  table.close();
  return result;
}

QString MarkedHtml(const QStringList& lines, const QStringList& keywords) {
  const QString text = lines.join(QLatin1Char('\n'));
  // Which characters belong to a keyword's first occurrence.
  std::vector<bool> red(static_cast<size_t>(text.size()), false);
  // Marks are set on the plain text, before escaping changes any position. Overlapping keywords
  // merge: "ab" and "bc" in "abc" mark all three characters as one red run.
  for (const QString& k : keywords) {
    if (k.isEmpty()) continue;
    const qsizetype at = text.indexOf(k);
    if (at < 0) continue;
    for (qsizetype i = at; i < at + k.size(); ++i) red[static_cast<size_t>(i)] = true;
  }
  QString html;
  html.reserve(text.size() * 2);
  bool open = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool r = red[static_cast<size_t>(i)];
    if (r != open) {
      html += r ? QStringLiteral("<span style=\"color:#FF0000\">") : QStringLiteral("</span>");
      open = r;
    }
    const QChar c = text.at(i);
    if (c == QLatin1Char('\n'))
      html += QStringLiteral("<br>");
    else if (c == QLatin1Char('<'))
      html += QStringLiteral("&lt;");
    else if (c == QLatin1Char('>'))
      html += QStringLiteral("&gt;");
    else if (c == QLatin1Char('&'))
      html += QStringLiteral("&amp;");
    else
      html += c;
  }
  // A keyword that ends the text leaves its span open after the loop.
  if (open) html += QStringLiteral("</span>");
  return html;
}

}  // namespace MemoSearch
