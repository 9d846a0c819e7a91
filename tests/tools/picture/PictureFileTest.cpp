/*
 * Checks reading and writing of Paint pictures kept as OLE objects: 12 bytes in front, then a
 * compound document whose native stream holds a bitmap. Reading is tried on containers built by
 * the test helpers, on foreign objects and on damaged copies, and has to tell these three apart.
 * Writing is checked by reading the picture back and by handing the file to a separate Python
 * reader, so that a mistake shared by the writer and reader here would still show. The last test
 * covers the stretch setting and the picture's path.
 */
#include "tools/picture/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "library/files/CompoundFile.h"
#include "tests/support/NetPeers.h"
#include "support/WindowsPictureFile.h"

namespace {

using namespace windows_picture;

TEST(PictureFile, OpensAPaintPictureLaidOutAsWindowsWritesIt) {
  const QByteArray classId = xClassIdBytes(picture::PaintClassId());
  // Nine pixels take 27 bytes, padded to 28 per row, so a reader that ignores the padding would
  // shift every row after the first.
  const QByteArray bitmap = HandBitmap(9, 5, Pattern);  // 9 pixels: padded rows
  // The native stream is a 4-byte little-endian length followed by the bitmap itself.
  const QByteArray native = Le32(quint32(bitmap.size())) + bitmap;
  const picture::FileRead r =
      picture::ReadBytes(Container(WindowsStorage(classId, CompObjFor(classId, "Paintbrush Picture", "PBrush"), native)));
  ASSERT_EQ(r.found, picture::Found::kPicture) << r.error.toStdString();
  ASSERT_EQ(r.image.size(), QSize(9, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(r.image.pixel(x, y) & 0xFFFFFF, Pattern(x, y) & 0xFFFFFF) << x << "," << y;
}

// A picture needs both the Paint class and a real bitmap. The package row has the bitmap in the
// right layout under another class; the last row has the right class, but its five bytes are no
// bitmap.
TEST(PictureFile, AnotherKindOfObjectIsForeign) {
  const QByteArray wordClass = xClassIdBytes(QStringLiteral("{00020906-0000-0000-C000-000000000046}"));
  const QByteArray packageClass = xClassIdBytes(QStringLiteral("{0003000C-0000-0000-C000-000000000046}"));
  const QByteArray bitmap = HandBitmap(3, 3, Pattern);
  struct Case {
    const char* what;
    QByteArray storage;
  } cases[] = {
      {"a document object", WindowsStorage(wordClass, CompObjFor(wordClass, "Document", "Word.Document.8"), "x")},
      {"a package holding a bitmap",
       WindowsStorage(packageClass, CompObjFor(packageClass, "Package", "Package"), Le32(quint32(bitmap.size())) + bitmap)},
      {"a paint object without a bitmap",
       WindowsStorage(xClassIdBytes(picture::PaintClassId()), CompObjFor({}, "Paintbrush Picture", "PBrush"),
                      Le32(5) + "hello")},
  };
  for (const Case& c : cases) {
    const picture::FileRead r = picture::ReadBytes(Container(c.storage));
    EXPECT_EQ(r.found, picture::Found::kForeign) << c.what;
    // Foreign is no crash and no blank picture: the caller gets a reason and a null image.
    EXPECT_FALSE(r.error.isEmpty()) << c.what;
    EXPECT_TRUE(r.image.isNull()) << c.what;
  }
}

TEST(PictureFile, DamagedFilesAreRefusedWithoutHarm) {
  const QByteArray good = picture::PictureBytes(Patterned(20, 10));
  QByteArray loop = good;  // the directory chain pointing at itself
  // The storage starts at byte 12. Its header holds the first directory sector at 48 and the first
  // FAT sector at 76.
  const quint32 dir = qFromLittleEndian<quint32>(loop.constData() + 12 + 48);
  const quint32 fatSector = qFromLittleEndian<quint32>(loop.constData() + 12 + 76);
  // Sector n starts 512 * (n + 1) bytes into the storage, as the header fills the first 512, and a
  // FAT entry takes 4 bytes. Writing dir into its own entry makes the chain endless, so a reader
  // that just follows it would never return.
  Put32(loop, 12 + 512 * (fatSector + 1) + 4 * dir, dir);
  QByteArray badSector = good;  // FAT sector past the end of the file
  // Sector 0x00FFFFFF would start 8 GiB into the storage, far past the end of this small file.
  Put32(badSector, 12 + 76, 0x00FFFFFF);
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"not a container", QByteArray("GIF89a") + QByteArray(600, 'x')},
      {"length past the end", good.left(good.size() - 100)},
      {"storage cut short", good.left(12) + good.mid(12, 300)},
      {"chain loop", loop},
      {"FAT sector out of the file", badSector},
  };
  for (const Case& c : cases) {
    QByteArray bytes = c.bytes;
    // Makes the stated length match the 300 bytes left, so the file is not refused merely for its
    // length as in the row above. What is left is shorter than the 512-byte header.
    if (QByteArray(c.what) == "storage cut short") Put32(bytes, 8, 300);
    const picture::FileRead r = picture::ReadBytes(bytes);
    EXPECT_EQ(r.found, picture::Found::kDamaged) << c.what;
    EXPECT_FALSE(r.error.isEmpty()) << c.what;
  }
}

TEST(PictureFile, WrittenPictureReadsBackPixelForPixel) {
  // 1600 x 1600 at 24 bits needs more FAT sectors than the header lists.
  for (const QSize size : {QSize(7, 3), QSize(387, 501), QSize(1600, 1600)}) {
    const QImage image = Patterned(size.width(), size.height());
    const QByteArray bytes = picture::PictureBytes(image);
    // Offset 72 counts the sectors that list further FAT sectors; the header has room for 109. At
    // 1600 x 1600 the pixels take 7,680,000 bytes or 15,000 sectors, and at 128 entries per FAT
    // sector that needs at least 118. At 387 x 501 about 9 are enough, so the count stays 0.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 12 + 72) > 0, size.width() == 1600) << "DIFAT sectors";
    const picture::FileRead r = picture::ReadBytes(bytes);
    ASSERT_EQ(r.found, picture::Found::kPicture) << size.width() << " " << r.error.toStdString();
    EXPECT_EQ(r.className, picture::PaintClassId());
    // Converted first because comparing two QImages also compares their formats.
    EXPECT_EQ(r.image.convertToFormat(QImage::Format_RGB888), image) << size.width();
  }
}

TEST(PictureFile, BlankPictureIsWhite387By501) {
  const QImage blank = picture::BlankImage();
  EXPECT_EQ(blank.size(), QSize(387, 501));
  EXPECT_EQ(blank.pixel(0, 0), qRgb(255, 255, 255));
  // The last pixel, as positions count from 0.
  EXPECT_EQ(blank.pixel(386, 500), qRgb(255, 255, 255));
}

TEST(PictureFile, CompoundFileKeepsManyStreamsInOrder) {
  QList<CompoundFile::Stream> streams;
  // As 7 and 23 share no factor, the 23 names are all different and come out of order: S0, S7,
  // S14, S21, S5. Sizes run from 1 to 8801 bytes and so fall on both sides of 4096, below which a
  // compound file packs streams into small sectors.
  for (int i = 0; i < 23; ++i)
    streams.append({QStringLiteral("S%1").arg(i * 7 % 23), QByteArray(i * 400 + 1, char('a' + i % 26))});
  const QByteArray bytes = CompoundFile::Write({}, streams);
  const auto file = CompoundFile::Read(bytes);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->streamNames().size(), 23);
  // Asked for in lower case, so the lookup has to ignore case as well as return the right data.
  for (const CompoundFile::Stream& s : streams) EXPECT_EQ(file->stream(s.name.toLower()), s.data) << s.name.toStdString();
}

// The file as another reader of compound documents (python3-olefile) sees it.
QJsonObject OleFileView(const QString& path) {
  const QString python = test_peers::Python();
  if (python.isEmpty() || !test_peers::HasModule(QStringLiteral("olefile"))) return {};
  // A raw string, so that \x01 and \x00 reach Python as written. The script skips the 12 bytes in
  // front, then finds pixels by hand: rows are stored bottom up, padded to 4 bytes, with blue
  // first. A width of 387 gives 1161 bytes, padded to 1164.
  const char* script = R"PY(
import json, struct, sys, olefile
data = open(sys.argv[1], 'rb').read()
sig, aspect, length = data[:4], struct.unpack('<I', data[4:8])[0], struct.unpack('<I', data[8:12])[0]
ole = olefile.OleFileIO(data[12:12 + length])
native = ole.openstream('\x01Ole10Native').read()
size = struct.unpack('<I', native[:4])[0]
bmp = native[4:4 + size]
width, height = struct.unpack('<ii', bmp[18:26])
bits = struct.unpack('<H', bmp[28:30])[0]
offset = struct.unpack('<I', bmp[10:14])[0]
row = (width * 3 + 3) // 4 * 4
def pixel(x, y):
    at = offset + (height - 1 - y) * row + x * 3
    b, g, r = bmp[at], bmp[at + 1], bmp[at + 2]
    return '%02x%02x%02x' % (r, g, b)
compobj = ole.openstream('\x01CompObj').read()
print(json.dumps({
  'sig': sig.decode(), 'aspect': aspect, 'length_ok': length == len(data) - 12,
  'streams': sorted('/'.join(p) for p in ole.listdir()),
  'clsid': ole.root.clsid, 'pbrush': b'PBrush\x00' in compobj,
  'native_ok': size == len(native) - 4, 'bm': bmp[:2].decode(),
  'width': width, 'height': height, 'bits': bits,
  'p00': pixel(0, 0), 'p53': pixel(5, 3), 'last': pixel(width - 1, height - 1)}))
)PY";
  QProcess p;
  p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << p.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

TEST(PictureFile, AnotherReaderSeesThePaintObjectAndItsBitmap) {
 for (const QSize size : {QSize(387, 501), QSize(1600, 1600)}) {
  SCOPED_TRACE(size.width());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("MP123.OLE"));
  const QImage image = Patterned(size.width(), size.height());
  QString error;
  ASSERT_TRUE(picture::WriteFile(path, picture::PictureBytes(image), &error)) << error.toStdString();
  const QJsonObject v = OleFileView(path);
  // Leaves the whole test, so the larger size is not tried either.
  if (v.isEmpty()) GTEST_SKIP() << "python3-olefile is not installed";
  EXPECT_EQ(v[QStringLiteral("sig")].toString(), QStringLiteral("BDOC"));
  EXPECT_EQ(v[QStringLiteral("aspect")].toInt(), 1);
  EXPECT_TRUE(v[QStringLiteral("length_ok")].toBool());
  // The script sorts the names. The first literal is split because C is a hex digit and would
  // otherwise be read as part of \x01; O is not, so the other two need no split.
  EXPECT_EQ(v[QStringLiteral("streams")].toVariant().toStringList(),
            QStringList({QStringLiteral("\x01" "CompObj"), QStringLiteral("\x01Ole"), QStringLiteral("\x01Ole10Native")}));
  EXPECT_EQ(v[QStringLiteral("clsid")].toString(), QStringLiteral("0003000A-0000-0000-C000-000000000046"));
  EXPECT_TRUE(v[QStringLiteral("pbrush")].toBool());
  EXPECT_TRUE(v[QStringLiteral("native_ok")].toBool());
  EXPECT_EQ(v[QStringLiteral("bm")].toString(), QStringLiteral("BM"));
  EXPECT_EQ(v[QStringLiteral("width")].toInt(), size.width());
  EXPECT_EQ(v[QStringLiteral("height")].toInt(), size.height());
  EXPECT_EQ(v[QStringLiteral("bits")].toInt(), 24);
  // Six digits with leading zeros, red first, to match the text the script's pixel() builds.
  auto hex = [](QRgb c) { return QStringLiteral("%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')); };
  EXPECT_EQ(v[QStringLiteral("p00")].toString(), hex(Pattern(0, 0)));
  // Unequal x and y, so swapped axes or a flipped picture would give another pixel.
  EXPECT_EQ(v[QStringLiteral("p53")].toString(), hex(Pattern(5, 3)));
  EXPECT_EQ(v[QStringLiteral("last")].toString(), hex(Pattern(size.width() - 1, size.height() - 1)));
 }
}

TEST(PictureFile, StretchSettingPerKeyWithEachWindowsDefault) {
  QTemporaryDir dir;
  const QString data = dir.path();
  // With nothing stored, the answer is the default passed in, so the same key gives true and then
  // false.
  EXPECT_TRUE(picture::ReadStretch(data, QStringLiteral("P1"), true));
  EXPECT_FALSE(picture::ReadStretch(data, QStringLiteral("P1"), false));
  ASSERT_TRUE(picture::WriteStretch(data, QStringLiteral("P1"), false));
  ASSERT_TRUE(picture::WriteStretch(data, QStringLiteral("C7"), true));
  // Once stored, the value wins over the default, which is why each default here is the opposite
  // of what was written.
  EXPECT_FALSE(picture::ReadStretch(data, QStringLiteral("P1"), true));
  EXPECT_TRUE(picture::ReadStretch(data, QStringLiteral("C7"), false));
  QFile ini(data + QStringLiteral("/IMAGE/SLIMAGE.INI"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  EXPECT_TRUE(text.contains("[STAT]")) << text.constData();
  // C stands for false and S for true, one line per key under [STAT].
  EXPECT_TRUE(text.contains("P1=C")) << text.constData();
  EXPECT_TRUE(text.contains("C7=S")) << text.constData();
  // Blanks around the key are dropped and an M is put in front, so " P123 " becomes MP123.OLE.
  EXPECT_EQ(picture::FilePath(data, QStringLiteral(" P123 ")), data + QStringLiteral("/IMAGE/MP123.OLE"));
}

}  // namespace
