// The compound document of Windows (structured storage: the "D0 CF 11 E0"
// files behind embedded objects): a small file system of storages and
// streams laid out in sectors, with a sector allocation table (FAT), a mini
// stream of 64-byte sectors for streams under 4096 bytes, and a directory
// of 128-byte entries arranged as red-black trees of siblings.
//
// Reading takes what Windows writes: 512- and 4096-byte sectors, FAT
// sectors listed past the header (DIFAT sectors), nested storages, streams
// in the mini stream and in the FAT. Every sector number, chain and tree
// link is checked: a damaged file gives an error, never a crash or an
// endless walk.
//
// Writing makes a version 3 file (512-byte sectors) of streams in its root
// storage, as the OLE storage of Windows lays out an embedded object.
//
// No Qt widgets; any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CompoundFile {
 public:
  // The signature the file starts with.
  static const QByteArray& Signature();

  struct Stream {
    QString name;
    QByteArray data;
  };

  // Reads a compound document held in `bytes`. Nothing, with *error set to
  // one Korean sentence, when it is not one or is damaged.
  static std::optional<CompoundFile> Read(const QByteArray& bytes, QString* error = nullptr);

  // A file of `streams` in the root storage, whose class identifier is
  // `rootClass` (16 bytes as stored; empty: none).
  static QByteArray Write(const QByteArray& rootClass, const QList<Stream>& streams);

  // The class identifier of the root storage as stored (16 bytes).
  QByteArray rootClass() const { return rootClass_; }
  // The streams, each named by its path from the root ("Storage/Stream"),
  // in directory order.
  QStringList streamNames() const;
  // The stream of that path (names compare as the format does: without
  // regard to case); nothing when there is none.
  std::optional<QByteArray> stream(const QString& path) const;

 private:
  QByteArray rootClass_;
  QList<Stream> streams_;
};

// A class identifier in its registry form "{0003000A-0000-0000-C000-000000000046}"
// from the 16 bytes as stored, and back (empty for a malformed text).
QString xClassIdText(const QByteArray& stored);
QByteArray xClassIdBytes(const QString& text);
