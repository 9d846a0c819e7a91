#include "library/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "library/files/WholeFiles.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

QByteArray trimmed(QByteArrayView v) {
  qsizetype a = 0, b = v.size();
  while (a < b && isBlank(v[a])) ++a;
  while (b > a && isBlank(v[b - 1])) --b;
  return v.sliced(a, b - a).toByteArray();
}

// ASCII-only case folding: section and key names of these files are ASCII,
// and two-byte characters must never be changed half-way.
bool sameName(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// The file as lines, with what is needed to write it back unchanged.
struct Lines {
  bool utf8 = false;           // the file started with a UTF-8 byte order mark
  QByteArray eol = "\r\n";     // line end used when lines are added
  std::vector<QByteArray> lines;  // without their line ends
  bool finalNewline = true;

  // Index of the "[section]" line, or -1.
  qsizetype findSection(QByteArrayView section) const {
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
      if (auto name = sectionName(lines[i]); name && sameName(*name, section)) return i;
    }
    return -1;
  }
  // End of the section that starts at line `start` (index of the next header or size).
  qsizetype sectionEnd(qsizetype start) const {
    qsizetype i = start + 1;
    while (i < qsizetype(lines.size()) && !sectionName(lines[i])) ++i;
    return i;
  }
  // Index of the key's line in the section starting at `start`, or -1.
  qsizetype findKey(qsizetype start, QByteArrayView key) const {
    const qsizetype end = sectionEnd(start);
    for (qsizetype i = start + 1; i < end; ++i) {
      if (auto k = keyOf(lines[i]); k && sameName(*k, key)) return i;
    }
    return -1;
  }

  static std::optional<QByteArray> sectionName(const QByteArray& line) {
    const QByteArray t = trimmed(line);
    if (!t.startsWith('[')) return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0) return std::nullopt;
    return trimmed(QByteArrayView(t).sliced(1, close - 1));
  }
  static std::optional<QByteArray> keyOf(const QByteArray& line) {
    const QByteArray t = trimmed(line);
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('[')) return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq < 0) return std::nullopt;
    return trimmed(QByteArrayView(t).first(eq));
  }
  static QByteArray valueOf(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    QByteArray v = trimmed(QByteArrayView(line).sliced(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.sliced(1, v.size() - 2);
    return v;
  }
};

Lines parse(const QByteArray& raw) {
  Lines out;
  QByteArrayView data(raw);
  if (data.startsWith(QByteArrayView(kBom, 3))) {
    out.utf8 = true;
    data = data.sliced(3);
  }
  if (data.isEmpty()) return out;
  const qsizetype firstLf = data.indexOf('\n');
  out.eol = (firstLf > 0 && data[firstLf - 1] == '\r') || firstLf < 0 ? QByteArray("\r\n") : QByteArray("\n");
  out.finalNewline = data.endsWith('\n');
  qsizetype start = 0;
  while (start < data.size()) {
    qsizetype lf = data.indexOf('\n', start);
    if (lf < 0) lf = data.size();
    QByteArrayView line = data.sliced(start, lf - start);
    if (line.endsWith('\r')) line.chop(1);
    out.lines.push_back(line.toByteArray());
    start = lf + 1;
  }
  return out;
}

QByteArray serialize(const Lines& l) {
  QByteArray out;
  if (l.utf8) out.append(kBom, 3);
  for (size_t i = 0; i < l.lines.size(); ++i) {
    out.append(l.lines[i]);
    if (i + 1 < l.lines.size() || l.finalNewline) out.append(l.eol);
  }
  return out;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::path() const { return Paths::Resolve(path_); }

namespace {

std::optional<Lines> load(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return parse(f.readAll());
}

// The file as a save changes it: empty when there is none yet. False (with
// *error set) when it is there but cannot be read, so that a save never
// writes a file holding only its own entries over the others.
bool loadForSave(const QString& path, Lines* l, QString* error) {
  if (auto read = load(path)) {
    *l = std::move(*read);
    return true;
  }
  if (!QFileInfo::exists(path)) return true;
  if (error) *error = QStringLiteral("설정 파일을 읽을 수 없어 저장하지 않았습니다: %1").arg(path);
  return false;
}

QByteArray encodeFor(const Lines& l, const QString& text, bool* ok) {
  if (l.utf8) {
    *ok = true;
    return text.toUtf8();
  }
  return Cp949::Encode(text, ok);
}

QString decodeFrom(const Lines& l, QByteArrayView bytes) {
  return l.utf8 ? QString::fromUtf8(bytes) : Cp949::Decode(bytes);
}

// Saves of two programs at once (Orvane and Ringwatch share LOG/*.INI, and
// some INI files live in the shared data folder) keep each other's entries:
// every save loads, changes and writes the file under SaveLock.
//
// Held while one save loads, changes and writes an INI file: a record lock
// on "<file>.lock" beside it excludes the other processes (on this PC and,
// over the shared folder, on the others), a mutex the other threads of this
// one (record locks belong to the process). A holder that does not let go
// within kLockWaitMs fails the save with a message.
class SaveLock {
 public:
  static constexpr int kLockWaitMs = 10000;

  explicit SaveLock(const QString& path) : guard_(Mutex()) {
    const QString dir = QFileInfo(path).absolutePath();
    QDir().mkpath(dir);
    const QByteArray name = QFile::encodeName(path + QStringLiteral(".lock"));
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      error_ = QStringLiteral("설정 파일을 잠글 수 없어 저장하지 않았습니다: %1").arg(path);
      return;
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    while (::fcntl(fd_, F_SETLK, &lock) != 0) {
      if ((errno != EACCES && errno != EAGAIN && errno != EINTR) || std::chrono::steady_clock::now() > until) {
        error_ = QStringLiteral("다른 프로그램이 설정 파일을 저장하고 있어 저장하지 않았습니다: %1").arg(path);
        ::close(fd_);
        fd_ = -1;
        return;
      }
      QThread::msleep(5);
    }
  }
  ~SaveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the record lock go
  }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // False (with *error set) when the lock could not be had.
  bool held(QString* error) const {
    if (fd_ >= 0) return true;
    if (error) *error = error_;
    return false;
  }

 private:
  static std::recursive_mutex& Mutex() {
    static std::recursive_mutex m;
    return m;
  }
  std::unique_lock<std::recursive_mutex> guard_;
  int fd_ = -1;
  QString error_;
};

// The whole file, written so that a full disk or a power cut leaves the old
// file or the new one, never a part of either.
bool store(const QString& path, const Lines& l, QString* error) {
  const QString dir = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(dir)) {
    if (error) *error = QStringLiteral("설정 파일의 폴더를 만들 수 없습니다: %1").arg(dir);
    return false;
  }
  return xSaveBytes(serialize(l), path, error);
}

}  // namespace

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
  const auto l = load(path());
  if (!l) return def;
  bool ok = true;
  const QByteArray s = encodeFor(*l, section, &ok);
  const QByteArray k = encodeFor(*l, key, &ok);
  const qsizetype sec = l->findSection(s);
  if (sec < 0) return def;
  const qsizetype line = l->findKey(sec, k);
  if (line < 0) return def;
  return decodeFrom(*l, Lines::valueOf(l->lines[line]));
}

int IniFile::readInt(const QString& section, const QString& key, int def) const {
  static const QString kAbsent = QStringLiteral("\x01absent\x01");
  const QString v = readString(section, key, kAbsent);
  if (v == kAbsent) return def;
  const QString t = v.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
  long long n = 0;
  qsizetype digits = 0;
  for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 0x80; ++i, ++digits) {
    n = n * 10 + (t[i].unicode() - '0');
    if (n > 0x7FFFFFFFLL) return 0;
  }
  if (digits == 0) return 0;
  return static_cast<int>(negative ? -n : n);
}

namespace {

// Sets one entry in `l`; false (with *error set) when the names or the
// value cannot be stored.
bool setEntry(Lines& l, const QString& section, const QString& key, const QString& value, QString* error) {
  // A line break would end the entry early and start lines of its own (new
  // keys, new sections): a name holding one is refused, a value has each
  // line break turned into one blank.
  static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
  // A key holding "=" would be read back as a shorter key with the rest in
  // its value.
  if (key.contains(QLatin1Char('='))) {
    if (error) *error = QStringLiteral("설정 이름에 = 문자가 있어 저장할 수 없습니다: [%1] %2").arg(section, key);
    return false;
  }
  if (section.contains(breaks) || key.contains(breaks) || section.contains(QChar(0)) || key.contains(QChar(0))) {
    if (error) *error = QStringLiteral("설정 이름에 줄바꿈 문자가 있어 저장할 수 없습니다: [%1] %2")
                            .arg(QString(section).replace(breaks, QStringLiteral(" ")),
                                 QString(key).replace(breaks, QStringLiteral(" ")));
    return false;
  }
  QString oneLine = value;
  oneLine.replace(breaks, QStringLiteral(" "));
  oneLine.remove(QChar(0));
  bool okS = true, okK = true, okV = true;
  const QByteArray s = encodeFor(l, section, &okS);
  const QByteArray k = encodeFor(l, key, &okK);
  const QByteArray v = encodeFor(l, oneLine, &okV);
  if (!okS || !okK || !okV) {
    if (error) *error = QStringLiteral("설정 값에 저장할 수 없는 문자가 있습니다: %1").arg(value);
    return false;
  }
  const QByteArray entry = k + '=' + v;
  qsizetype sec = l.findSection(s);
  if (sec < 0) {
    l.lines.push_back('[' + s + ']');
    l.lines.push_back(entry);
    l.finalNewline = true;
  } else if (qsizetype line = l.findKey(sec, k); line >= 0) {
    // Keep the key's own spelling and leading blanks; replace only the value.
    const QByteArray& old = l.lines[line];
    l.lines[line] = old.left(old.indexOf('=') + 1) + v;
  } else {
    // After the last non-blank line of the section.
    qsizetype at = l.sectionEnd(sec);
    while (at > sec + 1 && trimmed(l.lines[at - 1]).isEmpty()) --at;
    l.lines.insert(l.lines.begin() + at, entry);
  }
  return true;
}

}  // namespace

bool IniFile::writeString(const QString& section, const QString& key, const QString& value, QString* error) {
  const QString file = path();
  const SaveLock lock(file);
  if (!lock.held(error)) return false;
  Lines l;
  return loadForSave(file, &l, error) && setEntry(l, section, key, value, error) && store(file, l, error);
}

bool IniFile::writeEntries(const QList<Entry>& entries, QString* error) {
  const QString file = path();
  const SaveLock lock(file);
  if (!lock.held(error)) return false;
  Lines l;
  if (!loadForSave(file, &l, error)) return false;
  for (const Entry& e : entries)
    if (!setEntry(l, e.section, e.key, e.value, error)) return false;
  return store(file, l, error);
}

bool IniFile::writeInt(const QString& section, const QString& key, int value, QString* error) {
  return writeString(section, key, QString::number(value), error);
}

bool IniFile::removeKey(const QString& section, const QString& key, QString* error) {
  const QString file = path();
  const SaveLock lock(file);
  if (!lock.held(error)) return false;
  auto l = load(file);
  if (!l) return true;
  bool ok = true;
  const qsizetype sec = l->findSection(encodeFor(*l, section, &ok));
  if (sec < 0) return true;
  const qsizetype line = l->findKey(sec, encodeFor(*l, key, &ok));
  if (line < 0) return true;
  l->lines.erase(l->lines.begin() + line);
  return store(file, *l, error);
}

bool IniFile::removeSection(const QString& section, QString* error) {
  const QString file = path();
  const SaveLock lock(file);
  if (!lock.held(error)) return false;
  auto l = load(file);
  if (!l) return true;
  bool ok = true;
  const qsizetype sec = l->findSection(encodeFor(*l, section, &ok));
  if (sec < 0) return true;
  l->lines.erase(l->lines.begin() + sec, l->lines.begin() + l->sectionEnd(sec));
  return store(file, *l, error);
}

QStringList IniFile::sections() const {
  QStringList out;
  const auto l = load(path());
  if (!l) return out;
  for (const QByteArray& line : l->lines)
    if (auto name = Lines::sectionName(line)) out << decodeFrom(*l, *name);
  return out;
}

QStringList IniFile::keys(const QString& section) const {
  QStringList out;
  const auto l = load(path());
  if (!l) return out;
  bool ok = true;
  const qsizetype sec = l->findSection(encodeFor(*l, section, &ok));
  if (sec < 0) return out;
  const qsizetype end = l->sectionEnd(sec);
  for (qsizetype i = sec + 1; i < end; ++i)
    if (auto k = Lines::keyOf(l->lines[i])) out << decodeFrom(*l, *k);
  return out;
}
