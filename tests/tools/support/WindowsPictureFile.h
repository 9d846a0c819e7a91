// Picture files laid out by hand as Windows writes them (the OLE
// container's "BDOC" stream around the compound document of a paint
// object), for the tests of the picture window and the large caller
// display: independent of the program's own writer.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QtEndian>

#include "library/files/CompoundFile.h"

namespace windows_picture {

inline void Put16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
inline void Put32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }
inline QByteArray Le32(quint32 v) {
  QByteArray b(4, '\0');
  Put32(b, 0, v);
  return b;
}

// A 24-bit Windows bitmap file laid out by hand: bottom-up rows of blue,
// green, red, each padded to four bytes.
inline QByteArray HandBitmap(int width, int height, QRgb (*colour)(int x, int y)) {
  const int row = (width * 3 + 3) / 4 * 4;
  QByteArray b(54 + row * height, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, quint32(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, quint32(width));
  Put32(b, 22, quint32(height));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 34, quint32(row * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const QRgb c = colour(x, y);
      const qsizetype at = 54 + qsizetype(height - 1 - y) * row + x * 3;
      b[at] = char(qBlue(c));
      b[at + 1] = char(qGreen(c));
      b[at + 2] = char(qRed(c));
    }
  return b;
}

inline QRgb Pattern(int x, int y) { return qRgb(x * 20 % 256, y * 40 % 256, (x + y) * 7 % 256); }

// The object storage as the OLE storage of Windows lays out a small paint
// picture: header, FAT in sector 0, directory in sector 1, mini FAT in
// sector 2, the mini stream from sector 3 on; "\1CompObj" at the top of the
// sibling tree with "\1Ole" left and "\1Ole10Native" right.
inline QByteArray WindowsStorage(const QByteArray& classId, const QByteArray& compObj, const QByteArray& native) {
  const QByteArray ole = Le32(0x02000001) + QByteArray(16, '\0');
  struct S {
    QString name;
    QByteArray data;
    quint32 start = 0;
  };
  QList<S> streams{{QStringLiteral("\x01Ole"), ole}, {QStringLiteral("\x01" "CompObj"), compObj},
                   {QStringLiteral("\x01Ole10Native"), native}};
  QByteArray mini;
  QList<quint32> miniFat;
  for (S& s : streams) {
    const int count = int((s.data.size() + 63) / 64);
    s.start = quint32(mini.size() / 64);
    for (int k = 0; k < count; ++k) miniFat.append(k + 1 < count ? s.start + k + 1 : 0xFFFFFFFE);
    QByteArray padded = s.data;
    padded.resize(count * 64, '\0');
    mini += padded;
  }
  const int miniSectors = int((mini.size() + 511) / 512);
  QByteArray file(512 * (4 + miniSectors), '\0');
  file.replace(0, 8, CompoundFile::Signature());
  Put16(file, 24, 0x3E);
  Put16(file, 26, 3);
  Put16(file, 28, 0xFFFE);
  Put16(file, 30, 9);
  Put16(file, 32, 6);
  Put32(file, 44, 1);
  Put32(file, 48, 1);
  Put32(file, 56, 4096);
  Put32(file, 60, 2);
  Put32(file, 64, 1);
  Put32(file, 68, 0xFFFFFFFE);
  for (int i = 0; i < 109; ++i) Put32(file, 76 + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
  // FAT
  QList<quint32> fat{0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFE};
  for (int k = 0; k < miniSectors; ++k) fat.append(k + 1 < miniSectors ? quint32(4 + k) : 0xFFFFFFFE);
  for (int k = 0; k < 128; ++k) Put32(file, 512 + 4 * k, k < fat.size() ? fat[k] : 0xFFFFFFFF);
  // directory
  auto entry = [&](int index, const QString& name, quint8 type, quint32 left, quint32 right, quint32 child,
                   quint32 start, quint32 size) {
    const qsizetype base = 1024 + index * 128;
    for (int i = 0; i < name.size(); ++i) Put16(file, base + 2 * i, name[i].unicode());
    Put16(file, base + 64, quint16((name.size() + 1) * 2));
    file[base + 66] = char(type);
    file[base + 67] = 1;
    Put32(file, base + 68, left);
    Put32(file, base + 72, right);
    Put32(file, base + 76, child);
    Put32(file, base + 116, start);
    Put32(file, base + 120, size);
  };
  const quint32 none = 0xFFFFFFFF;
  entry(0, QStringLiteral("Root Entry"), 5, none, none, 2, 3, quint32(mini.size()));
  file.replace(1024 + 80, 16, classId);
  entry(1, streams[0].name, 2, none, none, none, streams[0].start, quint32(streams[0].data.size()));
  entry(2, streams[1].name, 2, 1, 3, none, streams[1].start, quint32(streams[1].data.size()));
  entry(3, streams[2].name, 2, none, none, none, streams[2].start, quint32(streams[2].data.size()));
  // mini FAT
  for (int k = 0; k < 128; ++k) Put32(file, 1536 + 4 * k, k < miniFat.size() ? miniFat[k] : 0xFFFFFFFF);
  file.replace(2048, mini.size(), mini);
  return file;
}

inline QByteArray CompObjFor(const QByteArray& classId, const char* userType, const char* program) {
  auto ansi = [](const char* t) { return Le32(quint32(qstrlen(t) + 1)) + QByteArray(t) + '\0'; };
  return QByteArray::fromHex("0100FEFF030A0000FFFFFFFF") + classId + ansi(userType) + ansi(program) +
         ansi(program) + Le32(0x71B239F4) + Le32(0) + Le32(0) + Le32(0);
}

inline QByteArray Container(const QByteArray& storage) { return QByteArray("BDOC") + Le32(1) + Le32(quint32(storage.size())) + storage; }

inline QImage Patterned(int w, int h) {
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, Pattern(x, y));
  return image;
}


// A whole picture file of a paint object holding `bitmap` (a bitmap file).
inline QByteArray PaintFile(const QByteArray& bitmap) {
  const QByteArray classId = xClassIdBytes(QStringLiteral("{0003000A-0000-0000-C000-000000000046}"));
  return Container(WindowsStorage(classId, CompObjFor(classId, "Paintbrush Picture", "PBrush"),
                                  Le32(quint32(bitmap.size())) + bitmap));
}

// A picture file holding a document object instead.
inline QByteArray DocumentFile() {
  const QByteArray wordClass = xClassIdBytes(QStringLiteral("{00020906-0000-0000-C000-000000000046}"));
  return Container(WindowsStorage(wordClass, CompObjFor(wordClass, "Document", "Word.Document.8"), "document"));
}

}  // namespace windows_picture
