/*
 * Turns the bytes of a compound document into a flat list of named streams, and lays such a list
 * out as a new document. Reading goes in a fixed order: the header gives the sector size and the
 * starting points, the FAT is gathered next, the directory and the mini stream follow their chains
 * through it, and a walk from the root entry collects the streams. Writing plans every sector in
 * the FAT list first, so all start numbers and the file size are known before the buffer is made
 * and filled. The two class identifier functions stand apart and share no state with either side.
 */
#include "library/files/CompoundFile.h"

#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <functional>

namespace {

// Markers that stand in a table slot where a sector number could be; they lie above the regular
// numbers, so a range check against the sector count rejects them.
constexpr quint32 kFree = 0xFFFFFFFFu;
constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kFatSector = 0xFFFFFFFDu;
constexpr quint32 kDifatSector = 0xFFFFFFFCu;
// The same value as kFree, but used for directory links (entry numbers), not for sectors.
constexpr quint32 kNoStream = 0xFFFFFFFFu;
constexpr quint32 kMaxRegular = 0xFFFFFFFAu;
constexpr int kHeaderSize = 512;
constexpr int kSector = 512;  // what Write uses
constexpr int kMiniSector = 64;
constexpr quint32 kMiniCutoff = 4096;
constexpr int kEntrySize = 128;
// FAT sector numbers held in the header itself: from offset 76, 109 numbers of 4 bytes end at 512,
// the end of the header.
constexpr int kHeaderDifat = 109;

enum EntryType : quint8 { kUnused = 0, kStorage = 1, kStreamEntry = 2, kRoot = 5 };

// These four helpers check no bounds: the caller must know that the 2 or 4 bytes at `at` lie
// within the array.
quint16 U16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void Put16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void Put32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

QString Damaged(const QString& what) { return QStringLiteral("손상된 복합 문서입니다 (%1).").arg(what); }

struct DirEntry {
  QString name;
  quint8 type = kUnused;
  // Links are indexes into the directory's entry list: left and right lead to siblings, child to
  // the top of the tree inside a storage.
  quint32 left = kNoStream, right = kNoStream, child = kNoStream;
  QByteArray clsid;
  // A FAT sector number or a mini sector number, depending on how size compares with the cutoff;
  // for the root entry, the first sector of the mini stream.
  quint32 start = 0;
  quint64 size = 0;
};

// The order of siblings in a directory tree: shorter names first, then by
// the upper-cased characters.
int CompareNames(const QString& a, const QString& b) {
  // Length decides before any letter does: "ZZ" comes before "AAA".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const QString ua = a.toUpper(), ub = b.toUpper();
  for (qsizetype i = 0; i < ua.size(); ++i)
    if (ua[i] != ub[i]) return ua[i].unicode() < ub[i].unicode() ? -1 : 1;
  return 0;
}

// Parses one document, once: the lists only grow, so a second run on the same object would append
// to the first.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : b_(bytes) {}

  // The order of the four steps matters: each uses fields that an earlier one filled, and the
  // first failure stops the rest with *error set. On a failure during the walk, *streams may
  // already hold some entries.
  bool run(QByteArray* rootClass, QList<CompoundFile::Stream>* streams, QString* error) {
    if (!header(error) || !fat(error) || !directory(error) || !miniStream(error)) return false;
    *rootClass = entries_[0].clsid;
    // The root counts as visited, so a link that leads back to entry 0 is reported as damage.
    QSet<quint32> seen{0};
    return walk(entries_[0].child, QString(), streams, &seen, 0, error);
  }

 private:
  bool header(QString* error) {
    // The size test also covers the fixed offsets read below, which all lie within the first 512
    // bytes.
    if (b_.size() < kHeaderSize || !b_.startsWith(CompoundFile::Signature())) {
      *error = QStringLiteral("복합 문서가 아닙니다.");
      return false;
    }
    if (U16(b_, 28) != 0xFFFE) return fail(error, QStringLiteral("바이트 순서"));
    const int shift = U16(b_, 30);
    // The size is stored as a power of two: 9 gives 512 bytes, 12 gives 4096.
    if (shift != 9 && shift != 12) return fail(error, QStringLiteral("섹터 크기"));
    sector_ = 1 << shift;
    // 2 to the power 6 is 64, which must agree with kMiniSector.
    if (U16(b_, 32) != 6) return fail(error, QStringLiteral("작은 섹터 크기"));
    fatCount_ = U32(b_, 44);
    dirStart_ = U32(b_, 48);
    cutoff_ = U32(b_, 56);
    miniFatStart_ = U32(b_, 60);
    difatStart_ = U32(b_, 68);
    difatCount_ = U32(b_, 72);
    // The sectors the file can hold; the last one may be cut short.
    sectorCount_ = quint32((b_.size() - sector_ + sector_ - 1) / sector_);
    // A table cannot have more sectors than the file holds. The test also bounds the lists that
    // fat() builds from this count.
    if (fatCount_ > sectorCount_) return fail(error, QStringLiteral("할당표 크기"));
    return true;
  }

  // Returns false so that a check can set the message and leave in one statement.
  bool fail(QString* error, const QString& what) {
    *error = Damaged(what);
    return false;
  }

  // Sector 0 starts one whole sector into the file, after the header's sector: at 512 or at 4096.
  // A last sector that is cut short is filled with zeros, so callers can index the full length.
  // The caller checks s against sectorCount_ beforehand.
  QByteArray sectorBytes(quint32 s) const {
    QByteArray out = b_.mid(qsizetype(s + 1) * sector_, sector_);
    out.resize(sector_, '\0');
    return out;
  }

  // Collects the numbers of the FAT sectors, from the header and then from the DIFAT chain, and
  // joins their contents in that order. The order matters because the slot index is the sector
  // number: with 512-byte sectors, sector 200 is slot 72 of the second FAT sector.
  bool fat(QString* error) {
    QList<quint32> fatSectors;
    for (int i = 0; i < kHeaderDifat && quint32(fatSectors.size()) < fatCount_; ++i) {
      const quint32 s = U32(b_, 76 + 4 * i);
      // In the header a free slot ends the list, while in a DIFAT sector below it is only skipped.
      if (s == kFree) break;
      fatSectors.append(s);
    }
    quint32 next = difatStart_;
    QSet<quint32> seen;
    // The last slot of a DIFAT sector links to the next one, which leaves 127 numbers in 512 bytes
    // or 1023 in 4096.
    const int perDifat = sector_ / 4 - 1;
    while (quint32(fatSectors.size()) < fatCount_ && next <= kMaxRegular) {
      // DIFAT sectors are linked by their own last slot, not through the FAT, so this loop needs
      // its own guard against a circle.
      if (next >= sectorCount_ || seen.contains(next)) return fail(error, QStringLiteral("확장 할당표"));
      seen.insert(next);
      const QByteArray d = sectorBytes(next);
      for (int i = 0; i < perDifat && quint32(fatSectors.size()) < fatCount_; ++i) {
        const quint32 s = U32(d, 4 * i);
        if (s == kFree) continue;
        fatSectors.append(s);
      }
      next = U32(d, 4 * perDifat);
    }
    // The list may hold fewer sectors than fatCount_ says; the table is then shorter, and chain()
    // refuses numbers past its end.
    fat_.reserve(fatSectors.size() * (sector_ / 4));
    for (quint32 s : fatSectors) {
      if (s >= sectorCount_) return fail(error, QStringLiteral("할당표 위치"));
      const QByteArray d = sectorBytes(s);
      for (int i = 0; i < sector_ / 4; ++i) fat_.append(U32(d, 4 * i));
    }
    return true;
  }

  // The sectors of a chain in `table`, checked against `limit` sectors.
  bool chain(const QList<quint32>& table, quint32 start, quint32 limit, QList<quint32>* out, QString* error,
             const QString& what) const {
    out->clear();
    quint32 s = start;
    while (s != kEndOfChain) {
      // The length test ends a circular chain: one without repeats cannot have more than `limit`
      // sectors. A free or FAT marker in the middle of a chain fails the range tests.
      if (s >= limit || s >= quint32(table.size()) || quint32(out->size()) > limit) {
        *error = Damaged(what);
        return false;
      }
      out->append(s);
      s = table[s];
    }
    return true;
  }

  // Reads `size` bytes along a FAT chain. The chain may be longer than needed, but not shorter:
  // 5000 bytes need 10 sectors of 512, and the last 120 bytes are cut off.
  bool readChain(quint32 start, quint64 size, QByteArray* out, QString* error, const QString& what) const {
    QList<quint32> sectors;
    // An empty stream may have no chain at all, which is not damage.
    if (size == 0 && (start == kEndOfChain || start == kFree)) {
      out->clear();
      return true;
    }
    if (!chain(fat_, start, sectorCount_, &sectors, error, what)) return false;
    // Tested before the reserve below, so a damaged size field cannot ask for more memory than the
    // chain accounts for.
    if (quint64(sectors.size()) * sector_ < size) {
      *error = Damaged(what);
      return false;
    }
    out->clear();
    out->reserve(qsizetype(size));
    for (quint32 s : sectors) {
      if (quint64(out->size()) >= size) break;
      out->append(sectorBytes(s));
    }
    out->truncate(qsizetype(size));
    return true;
  }

  // Reads the whole directory into entries_, in file order, without following any tree link yet.
  bool directory(QString* error) {
    QList<quint32> sectors;
    if (!chain(fat_, dirStart_, sectorCount_, &sectors, error, QStringLiteral("목록"))) return false;
    for (quint32 s : sectors) {
      const QByteArray d = sectorBytes(s);
      for (int at = 0; at + kEntrySize <= sector_; at += kEntrySize) {
        DirEntry e;
        // A name is at most 31 characters and its terminating zero.
        const int nameBytes = U16(d, at + 64);
        // 64 bytes are 31 characters of two bytes and the zero; an odd count would split a
        // character.
        if (nameBytes > 64 || nameBytes % 2) return fail(error, QStringLiteral("항목 이름"));
        for (int i = 0; i + 1 < nameBytes; i += 2) {
          const QChar c(U16(d, at + i));
          if (c.isNull()) break;
          e.name.append(c);
        }
        e.type = quint8(d[at + 66]);
        e.left = U32(d, at + 68);
        e.right = U32(d, at + 72);
        e.child = U32(d, at + 76);
        e.clsid = d.mid(at + 80, 16);
        e.start = U32(d, at + 116);
        e.size = U32(d, at + 120);
        // The upper half of the size is read only with 4096-byte sectors; with 512-byte sectors
        // that field is ignored.
        if (sector_ == 4096) e.size |= quint64(U32(d, at + 124)) << 32;
        // Unused entries are kept too, since links count every slot; dropping one would shift all
        // later numbers.
        entries_.append(e);
      }
    }
    // miniStream() and run() use entries_[0] without a further test and rely on this one.
    if (entries_.isEmpty() || entries_[0].type != kRoot) return fail(error, QStringLiteral("루트 항목"));
    return true;
  }

  bool miniStream(QString* error) {
    const DirEntry& root = entries_[0];
    // Read through the FAT whatever its size, so streamData() with its cutoff test would be wrong
    // here.
    if (!readChain(root.start, root.size, &mini_, error, QStringLiteral("작은 스트림"))) return false;
    QList<quint32> sectors;
    // Without a mini table miniFat_ stays empty; a small stream that is not empty then fails in
    // chain().
    if (miniFatStart_ == kEndOfChain || miniFatStart_ == kFree) return true;
    if (!chain(fat_, miniFatStart_, sectorCount_, &sectors, error, QStringLiteral("작은 할당표"))) return false;
    for (quint32 s : sectors) {
      const QByteArray d = sectorBytes(s);
      for (int i = 0; i < sector_ / 4; ++i) miniFat_.append(U32(d, 4 * i));
    }
    return true;
  }

  // Picks the table by size: with a cutoff of 4096, a stream of 4096 bytes is read through the
  // FAT, one of 4095 from 64 mini sectors.
  bool streamData(const DirEntry& e, QByteArray* out, QString* error) const {
    const QString what = QStringLiteral("스트림 %1").arg(e.name);
    if (e.size >= cutoff_) return readChain(e.start, e.size, out, error, what);
    out->clear();
    if (e.size == 0) return true;
    QList<quint32> sectors;
    // Rounded down, so every mini sector that passes the check lies whole inside mini_.
    const quint32 miniCount = quint32(mini_.size() / kMiniSector);
    if (!chain(miniFat_, e.start, miniCount, &sectors, error, what)) return false;
    if (quint64(sectors.size()) * kMiniSector < e.size) {
      *error = Damaged(what);
      return false;
    }
    for (quint32 s : sectors) out->append(mini_.mid(qsizetype(s) * kMiniSector, kMiniSector));
    out->truncate(qsizetype(e.size));
    return true;
  }

  // Collects the streams of the sibling tree under `node` (in name order).
  bool walk(quint32 node, const QString& prefix, QList<CompoundFile::Stream>* streams, QSet<quint32>* seen,
            int depth, QString* error) const {
    if (node == kNoStream) return true;
    // `seen` is shared by the whole walk, so an entry reached twice, by a circle or from two
    // parents, is damage. Depth grows with sibling and child links alike and caps the recursion.
    if (node >= quint32(entries_.size()) || seen->contains(node) || depth > 256)
      return *error = Damaged(QStringLiteral("목록 연결")), false;
    seen->insert(node);
    const DirEntry& e = entries_[node];
    // Left subtree, the entry itself, then the right subtree: this is what yields name order.
    if (!walk(e.left, prefix, streams, seen, depth + 1, error)) return false;
    const QString path = prefix + e.name;
    if (e.type == kStreamEntry) {
      CompoundFile::Stream s{path, {}};
      if (!streamData(e, &s.data, error)) return false;
      streams->append(s);
    } else if (e.type == kStorage) {
      // A storage adds no item of its own, only its name and "/" in front of the paths below it.
      if (!walk(e.child, path + QLatin1Char('/'), streams, seen, depth + 1, error)) return false;
    }
    return walk(e.right, prefix, streams, seen, depth + 1, error);
  }

  // Only a reference: the caller's bytes must outlive the Reader.
  const QByteArray& b_;
  int sector_ = 512;
  quint32 sectorCount_ = 0, fatCount_ = 0, dirStart_ = 0, cutoff_ = kMiniCutoff;
  quint32 miniFatStart_ = kEndOfChain, difatStart_ = kEndOfChain, difatCount_ = 0;
  QList<quint32> fat_, miniFat_;
  // Indexed by directory entry number; the root is entry 0.
  QList<DirEntry> entries_;
  QByteArray mini_;
};

// ---- Writing ------------------------------------------------------------------------------

int SectorsFor(qsizetype bytes, int size) { return int((bytes + size - 1) / size); }

// Sibling links of a balanced tree over entries first..last (sorted by
// name): the middle one is the parent. Entries on the deepest level of an
// incomplete tree are red, all others black, which keeps it a red-black tree.
int BuildTree(QList<int>& order, int lo, int hi, int depth, QList<quint32>& left, QList<quint32>& right,
              QList<int>& depthOf) {
  // -1 stands for an empty range; the caller turns it into kNoStream, or into a root without
  // children.
  if (lo > hi) return -1;
  // Rounds up, so the left half gets the extra entry. Four entries: position 2 is the top, 1 and 3
  // are below it, and 0 alone is on the third level.
  const int mid = (lo + hi + 1) / 2;
  const int node = order[mid];
  // left, right and depthOf are indexed by directory entry number, not by position in `order`.
  depthOf[node] = depth;
  const int l = BuildTree(order, lo, mid - 1, depth + 1, left, right, depthOf);
  const int r = BuildTree(order, mid + 1, hi, depth + 1, left, right, depthOf);
  left[node] = l < 0 ? kNoStream : quint32(l);
  right[node] = r < 0 ? kNoStream : quint32(r);
  return node;
}

}  // namespace

const QByteArray& CompoundFile::Signature() {
  static const QByteArray s = QByteArray::fromHex("D0CF11E0A1B11AE1");
  return s;
}

// The Reader fills `file` directly; on failure the half-filled object is dropped. `dummy` takes
// the message when the caller wants none, so the Reader can write *error without a test.
std::optional<CompoundFile> CompoundFile::Read(const QByteArray& bytes, QString* error) {
  QString dummy;
  CompoundFile file;
  Reader reader(bytes);
  if (!reader.run(&file.rootClass_, &file.streams_, error ? error : &dummy)) return std::nullopt;
  return file;
}

QStringList CompoundFile::streamNames() const {
  QStringList names;
  for (const Stream& s : streams_) names.append(s.name);
  return names;
}

// Goes through the streams in directory order and returns the first match, so of two paths that
// differ only in case the earlier one wins.
std::optional<QByteArray> CompoundFile::stream(const QString& path) const {
  for (const Stream& s : streams_)
    if (s.name.compare(path, Qt::CaseInsensitive) == 0) return s.data;
  return std::nullopt;
}

QByteArray CompoundFile::Write(const QByteArray& rootClass, const QList<Stream>& streams) {
  const int n = int(streams.size());
  // The mini stream and its table.
  QByteArray mini;
  QList<quint32> miniFat;
  // One start per stream: a mini sector number for small streams, a FAT sector number for large
  // ones, and kEndOfChain for empty ones.
  QList<quint32> starts(n, kEndOfChain);
  for (int i = 0; i < n; ++i) {
    const QByteArray& d = streams[i].data;
    if (d.isEmpty() || quint32(d.size()) >= kMiniCutoff) continue;
    const int first = int(mini.size() / kMiniSector);
    const int count = SectorsFor(d.size(), kMiniSector);
    starts[i] = quint32(first);
    // The mini sectors of a stream lie in a row, each pointing to the next: 150 bytes from mini
    // sector 5 take three, with the entries 6, 7 and end.
    for (int k = 0; k < count; ++k) miniFat.append(k + 1 < count ? quint32(first + k + 1) : kEndOfChain);
    QByteArray padded = d;
    // Filling up to whole mini sectors keeps mini.size() a multiple of 64, on which `first` of the
    // next stream depends.
    padded.resize(qsizetype(count) * kMiniSector, '\0');
    mini += padded;
  }
  // Sector plan: mini stream, large streams, directory, mini table, FAT, DIFAT.
  QList<quint32> fat;
  // Reserves `count` sectors in a row at the end of the plan and returns the first. Zero sectors
  // reserve nothing and give kEndOfChain. The order of the calls is the order of the parts in the
  // file.
  auto place = [&fat](int count) {
    const int first = int(fat.size());
    for (int k = 0; k < count; ++k) fat.append(k + 1 < count ? quint32(first + k + 1) : kEndOfChain);
    return count ? quint32(first) : kEndOfChain;
  };
  const quint32 miniStart = place(SectorsFor(mini.size(), kSector));
  for (int i = 0; i < n; ++i)
    if (quint32(streams[i].data.size()) >= kMiniCutoff) starts[i] = place(SectorsFor(streams[i].data.size(), kSector));
  const int entryCount = n + 1;
  // Four entries fit in a sector: five streams and the root make six entries, so two sectors.
  const int dirSectors = SectorsFor(qsizetype(entryCount) * kEntrySize, kSector);
  const quint32 dirStart = place(dirSectors);
  const int miniFatSectors = SectorsFor(qsizetype(miniFat.size()) * 4, kSector);
  const quint32 miniFatStart = place(miniFatSectors);
  const int used = int(fat.size());
  int fatSectors = 1, difatSectors = 0;
  // The FAT also has to describe its own sectors and the DIFAT sectors, so its size is found by
  // growing it until it fits. With 127 sectors used, one FAT sector is enough (128 slots for 128
  // sectors); with 128 used it takes two.
  for (;;) {
    difatSectors = fatSectors > kHeaderDifat ? SectorsFor(qsizetype(fatSectors - kHeaderDifat) * 4, kSector - 4) : 0;
    if (qsizetype(fatSectors) * (kSector / 4) >= used + fatSectors + difatSectors) break;
    ++fatSectors;
  }
  const quint32 fatStart = quint32(fat.size());
  // FAT and DIFAT sectors carry markers instead of chain links; a reader finds them through the
  // header.
  for (int k = 0; k < fatSectors; ++k) fat.append(kFatSector);
  const quint32 difatStart = difatSectors ? quint32(fat.size()) : kEndOfChain;
  for (int k = 0; k < difatSectors; ++k) fat.append(kDifatSector);
  // Taken before the table is padded: the free slots added next stand for sectors that are not in
  // the file.
  const int total = int(fat.size());
  fat.resize(qsizetype(fatSectors) * (kSector / 4), kFree);

  // One sector more than planned, for the header. The zeros also serve as padding after each part
  // and as the header fields not set below.
  QByteArray out(qsizetype(total + 1) * kSector, '\0');
  auto at = [](quint32 s) { return qsizetype(s + 1) * kSector; };
  // Header.
  out.replace(0, 8, Signature());
  Put16(out, 24, 0x003E);
  Put16(out, 26, 0x0003);
  Put16(out, 28, 0xFFFE);
  Put16(out, 30, 9);
  Put16(out, 32, 6);
  Put32(out, 44, quint32(fatSectors));
  Put32(out, 48, dirStart);
  Put32(out, 56, kMiniCutoff);
  Put32(out, 60, miniFatSectors ? miniFatStart : kEndOfChain);
  Put32(out, 64, quint32(miniFatSectors));
  Put32(out, 68, difatStart);
  Put32(out, 72, quint32(difatSectors));
  for (int i = 0; i < kHeaderDifat; ++i) Put32(out, 76 + 4 * i, i < fatSectors ? fatStart + i : kFree);
  // DIFAT sectors: 127 FAT sector numbers and the next DIFAT sector each.
  for (int d = 0; d < difatSectors; ++d) {
    const qsizetype base = at(difatStart + d);
    for (int i = 0; i < kSector / 4 - 1; ++i) {
      // Goes on counting where the header stopped: the first slot of the second DIFAT sector is
      // number 109 + 127 = 236.
      const int k = kHeaderDifat + d * (kSector / 4 - 1) + i;
      Put32(out, base + 4 * i, k < fatSectors ? fatStart + k : kFree);
    }
    Put32(out, base + kSector - 4, d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
  }
  // The FAT sectors lie in a row and the padded table fills them exactly, so one running offset
  // covers them all.
  for (int k = 0; k < fat.size(); ++k) Put32(out, at(fatStart) + 4 * k, fat[k]);
  // Mini stream, large streams, mini table.
  if (!mini.isEmpty()) out.replace(at(miniStart), mini.size(), mini);
  for (int i = 0; i < n; ++i)
    if (quint32(streams[i].data.size()) >= kMiniCutoff)
      out.replace(at(starts[i]), streams[i].data.size(), streams[i].data);
  // Without small streams both sizes are 0 and the loop below never uses miniFatStart, which is
  // then kEndOfChain.
  miniFat.resize(qsizetype(miniFatSectors) * (kSector / 4), kFree);
  for (int k = 0; k < miniFat.size(); ++k) Put32(out, at(miniFatStart) + 4 * k, miniFat[k]);
  // Directory: the root, then the streams as siblings of one tree.
  QList<int> order;
  // Entry numbers start at 1 because the root is entry 0; hence the a - 1 when looking up a
  // stream.
  for (int i = 1; i <= n; ++i) order.append(i);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return CompareNames(streams[a - 1].name, streams[b - 1].name) < 0; });
  QList<quint32> left(entryCount, kNoStream), right(entryCount, kNoStream);
  QList<int> depthOf(entryCount, 0);
  const int top = BuildTree(order, 0, n - 1, 0, left, right, depthOf);
  int maxDepth = 0;
  for (int i = 1; i <= n; ++i) maxDepth = std::max(maxDepth, depthOf[i]);
  // True when every level is full, that is when n + 1 is a power of two: 3 streams give 4 & 3 = 0,
  // 4 streams give 5 & 4 = 4. In a full tree the deepest level stays black too.
  const bool perfect = ((n + 1) & n) == 0;
  const qsizetype dirBase = at(dirStart);
  // Runs over every slot of the directory sectors: those past the last entry get empty links too,
  // and otherwise stay zero, which is type kUnused.
  for (int e = 0; e < dirSectors * (kSector / kEntrySize); ++e) {
    const qsizetype base = dirBase + qsizetype(e) * kEntrySize;
    Put32(out, base + 68, kNoStream);
    Put32(out, base + 72, kNoStream);
    Put32(out, base + 76, kNoStream);
    if (e >= entryCount) continue;
    // Cut to 31 characters so that the name and its zero fit the 64-byte field.
    const QString name = e == 0 ? QStringLiteral("Root Entry") : streams[e - 1].name.left(31);
    for (int i = 0; i < name.size(); ++i) Put16(out, base + 2 * i, name[i].unicode());
    // Counted in bytes with the terminating zero: "Root Entry" has 10 characters and gives 22.
    Put16(out, base + 64, quint16((name.size() + 1) * 2));
    if (e == 0) {
      out[base + 66] = char(kRoot);
      out[base + 67] = 1;  // black
      Put32(out, base + 76, top < 0 ? kNoStream : quint32(top));
      // An identifier of any other length is left out, and the field stays zero.
      if (rootClass.size() == 16) out.replace(base + 80, 16, rootClass);
      Put32(out, base + 116, mini.isEmpty() ? kEndOfChain : miniStart);
      Put32(out, base + 120, quint32(mini.size()));
    } else {
      out[base + 66] = char(kStreamEntry);
      out[base + 67] = (!perfect && depthOf[e] == maxDepth) ? 0 : 1;
      Put32(out, base + 68, left[e]);
      Put32(out, base + 72, right[e]);
      Put32(out, base + 116, streams[e - 1].data.isEmpty() ? kEndOfChain : starts[e - 1]);
      Put32(out, base + 120, quint32(streams[e - 1].data.size()));
    }
  }
  return out;
}

QString xClassIdText(const QByteArray& stored) {
  if (stored.size() != 16) return QString();
  const QByteArray b = stored;
  // The first three groups are stored with their low byte first, the last two in reading order:
  // "0003000A" is stored as 0A 00 03 00.
  auto hex = [&](int from, int count, bool reversed) {
    QByteArray part;
    for (int i = 0; i < count; ++i) part.append(b[reversed ? from + count - 1 - i : from + i]);
    return QString::fromLatin1(part.toHex().toUpper());
  };
  return QStringLiteral("{%1-%2-%3-%4-%5}")
      .arg(hex(0, 4, true), hex(4, 2, true), hex(6, 2, true), hex(8, 2, false), hex(10, 6, false));
}

// The reverse of xClassIdText; the braces may be missing. The group lengths 8-4-4-4-12 make up the
// 16 bytes.
QByteArray xClassIdBytes(const QString& text) {
  QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}'))) t = t.mid(1, t.size() - 2);
  const QStringList parts = t.split(QLatin1Char('-'));
  if (parts.size() != 5 || parts[0].size() != 8 || parts[1].size() != 4 || parts[2].size() != 4 ||
      parts[3].size() != 4 || parts[4].size() != 12)
    return {};
  QByteArray out;
  auto add = [&out](const QString& hex, bool reversed) {
    QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    if (raw.size() * 2 != hex.size()) return false;
    if (reversed) std::reverse(raw.begin(), raw.end());
    out += raw;
    return true;
  };
  if (!add(parts[0], true) || !add(parts[1], true) || !add(parts[2], true) || !add(parts[3], false) ||
      !add(parts[4], false))
    return {};
  return out;
}
