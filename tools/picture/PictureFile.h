// The picture of a customer or company: one file per owner in the data
// folder's IMAGE folder, "M" + picture key + ".OLE" (MP<no>.OLE for a
// customer, MC<no>.OLE for a company), as the OLE container of Windows
// stores an embedded object:
//
//   "BDOC"            4 bytes
//   draw aspect       4 bytes, little-endian (1: the object's content)
//   length            4 bytes, little-endian
//   the object        a compound document of that length (CompoundFile.h)
//
// The object is a picture of the paint program (class PBrush): its storage
// holds the streams "\1Ole", "\1CompObj" (class, user type, "PBrush") and
// "\1Ole10Native" (a 4-byte length, then the Windows bitmap file). Any other
// object (a document, a sound, a picture whose storage holds no bitmap) is
// foreign here: it is never shown as a picture and never rewritten.
//
// No Qt widgets; any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "library/files/FolderNames.h"

namespace picture {

// What reading a picture file found.
enum class Found {
  kNoFile,     // no such file
  kPicture,    // a paint picture: `image` holds its bitmap
  kForeign,    // an object of another kind: `className` names it
  kDamaged,    // not a container stream, or a damaged one: `error` says why
};

struct FileRead {
  Found found = Found::kNoFile;
  QImage image;
  QByteArray bytes;   // the file as read
  QString className;  // the object's class identifier ("{...}"), when known
  QString error;      // one Korean sentence for kForeign and kDamaged
};

// Reads the file.
FileRead ReadFile(const QString& path);
// Reads the container stream held in `bytes`.
FileRead ReadBytes(const QByteArray& bytes);

// The container stream of a paint picture holding `image` as a 24-bit
// Windows bitmap.
QByteArray PictureBytes(const QImage& image);

// The blank picture a new owner's picture is drawn on: white, 387 x 501.
QImage BlankImage();

// Writes `bytes` as the file (through a temporary file: a failed write
// leaves the old file), creating its folder. False with *error set to one
// Korean sentence.
bool WriteFile(const QString& path, const QByteArray& bytes, QString* error);

// The paint program's class identifier and program identifier.
QString PaintClassId();
QString PaintProgramId();

// The file of a picture key in the data folder: <data>/IMAGE/M<key>.OLE,
// the key trimmed. A key that would lead out of the IMAGE folder (it comes
// from a table) is refused: Place says why, FilePath gives "".
FolderPlace Place(const QString& dataFolder, const QString& key);
QString FilePath(const QString& dataFolder, const QString& key);
// The IMAGE folder of the data folder (created when `create`).
QString ImageFolder(const QString& dataFolder, bool create);

// Display mode of a picture key: SLIMAGE.INI of the IMAGE folder, section
// STAT, "S" stretch, "C" (or anything but "S") clip at its own size. A
// missing key gives `missing` (the picture window stretches, the large
// caller display clips).
bool ReadStretch(const QString& dataFolder, const QString& key, bool missing);
bool WriteStretch(const QString& dataFolder, const QString& key, bool stretch, QString* error = nullptr);

// The picture a window holds for one owner's file: read from it, replaced
// by the editor's saves, written back to that file only.
class Held {
 public:
  // Reads `file`. A paint picture is held with the file's bytes; without
  // a file the blank picture is held (a save creates the file); a foreign
  // or damaged file holds no picture and is never written.
  FileRead Load(const QString& file);
  // Holds nothing for no file (a caller without number).
  void Clear();

  const QString& file() const { return file_; }
  const QImage& image() const { return image_; }
  bool foreign() const { return foreign_; }
  bool edited() const { return edited_; }
  // True when there is a file to write (not foreign, a file chosen).
  bool writable() const { return !foreign_ && !file_.isEmpty(); }

  // The editor's picture replaces the held one (ignored unless writable).
  bool TakeEdit(const QImage& image);
  // Writes the file: its own bytes when nothing was edited (a file made by
  // Windows stays byte for byte), else the picture. False with *error set;
  // false without error when not writable.
  bool Save(QString* error);

 private:
  QString file_;
  QImage image_;
  QByteArray bytes_;
  bool foreign_ = false;
  bool edited_ = false;
};

}  // namespace picture
