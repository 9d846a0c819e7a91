/*
 * Turns picture files into images and images back into files, and keeps the one picture a window
 * is working on. Reading goes from ReadFile to ReadBytes, which strips the 12-byte header, opens
 * the compound document and takes the bitmap out of its native stream; the outcome travels in a
 * FileRead. PictureBytes builds the same layout in the other direction. Held ties both together:
 * Load decides whether the file may be written, TakeEdit swaps the image, and Save picks between
 * the bytes as read and a fresh encoding.
 */
#include "tools/picture/PictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "library/files/CompoundFile.h"
#include "library/files/TextFiles.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace picture {
namespace {

const QByteArray kSignature("BDOC");
constexpr quint32 kContentAspect = 1;
const QString kOle = QStringLiteral("\x01Ole");
// The literal is split because C is a hexadecimal digit: in one piece, the escape would run on
// into the name.
const QString kCompObj = QStringLiteral("\x01" "CompObj");
const QString kNative = QStringLiteral("\x01Ole10Native");
// The newer paint program's class, which Windows treats as the same picture.
const QString kPaintPicture = QStringLiteral("{D3E34B21-9D75-101A-8C3D-00AA001A1652}");

void Add32(QByteArray& b, quint32 v) {
  char raw[4];
  qToLittleEndian(v, raw);
  b.append(raw, 4);
}

// Does no bounds check: each caller first makes sure that four bytes exist at the offset.
quint32 Get32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// The stored length counts the closing zero, so "PBrush" is written as 7 followed by seven bytes.
void AddAnsi(QByteArray& b, const QByteArray& text) {
  Add32(b, quint32(text.size() + 1));
  b += text;
  b += '\0';
}

// The program identifier a "\1CompObj" stream names, or empty.
QString CompObjProgram(const QByteArray& s) {
  // The strings start after three 32-bit values and the 16-byte class identifier: 12 + 16 = 28.
  qsizetype at = 28;
  auto ansi = [&s, &at](QByteArray* out) {
    if (at + 4 > s.size()) return false;
    const quint32 len = Get32(s, at);
    at += 4;
    // A length greater than the rest of the stream is refused before the offset moves.
    if (len > quint32(s.size() - at)) return false;
    if (out) *out = s.mid(at, len).split('\0').first();
    at += len;
    return true;
  };
  if (!ansi(nullptr) || at + 4 > s.size()) return QString();  // user type
  const quint32 marker = Get32(s, at);                          // clipboard format
  // These two markers are followed by a 4-byte format number, so 8 bytes are skipped; another
  // value is the length of a format name, which the lambda reads again from the same offset.
  if (marker == 0xFFFFFFFFu || marker == 0xFFFFFFFEu)
    at += 8;
  else if (!ansi(nullptr))
    return QString();
  QByteArray program;
  if (!ansi(&program)) return QString();
  return QString::fromLatin1(program);
}

// A bitmap from the paint program's native data: the bitmap file, or (as
// some writers leave it) the bitmap without its 14-byte file header.
QImage NativeBitmap(const QByteArray& native) {
  if (native.startsWith("BM")) return QImage::fromData(native, "BMP");
  if (native.size() < 40) return {};
  const quint32 header = Get32(native, 0);
  if (header != 40 && header != 108 && header != 124) return {};
  const quint16 bits = qFromLittleEndian<quint16>(native.constData() + 14);
  const quint32 compression = Get32(native, 16);
  quint32 colours = Get32(native, 32);
  // Zero colours at up to 8 bits per pixel means a full palette: 8 bits give 256 entries.
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  // Where the pixels begin, counted from the start of the rebuilt file. An 8-bit bitmap with a
  // 40-byte header and a full palette gives 14 + 40 + 1024 = 1078. Compression 3 puts three 4-byte
  // colour masks after a 40-byte header, hence the extra 12; the longer headers contain them.
  quint32 offset = 14 + header + colours * 4 + (header == 40 && compression == 3 ? 12 : 0);
  QByteArray file("BM");
  Add32(file, quint32(native.size() + 14));
  Add32(file, 0);
  Add32(file, offset);
  file += native;
  return QImage::fromData(file, "BMP");
}

FileRead Damaged(const QByteArray& bytes, const QString& why) {
  FileRead r;
  r.found = Found::kDamaged;
  r.bytes = bytes;
  r.error = QStringLiteral("그림 파일을 읽을 수 없습니다. %1").arg(why);
  return r;
}

}  // namespace

QString PaintClassId() { return QStringLiteral("{0003000A-0000-0000-C000-000000000046}"); }
QString PaintProgramId() { return QStringLiteral("PBrush"); }

FileRead ReadBytes(const QByteArray& bytes) {
  QByteArray storage;
  if (bytes.startsWith(kSignature)) {
    if (bytes.size() < 12) return Damaged(bytes, QStringLiteral("파일이 잘려 있습니다."));
    const quint32 length = Get32(bytes, 8);
    // A 100-byte file can state at most 88; bytes beyond the stated length are ignored.
    if (length > quint32(bytes.size() - 12)) return Damaged(bytes, QStringLiteral("파일이 잘려 있습니다."));
    storage = bytes.mid(12, length);
  } else if (bytes.startsWith(CompoundFile::Signature())) {
    storage = bytes;  // the object's storage alone
  } else {
    return Damaged(bytes, QStringLiteral("그림 파일의 형식이 아닙니다."));
  }
  QString error;
  const std::optional<CompoundFile> file = CompoundFile::Read(storage, &error);
  if (!file) return Damaged(bytes, error);
  FileRead r;
  r.bytes = bytes;
  r.className = xClassIdText(file->rootClass());
  QString program;
  // Without this stream the program stays empty and the class identifier alone decides.
  if (const auto compObj = file->stream(kCompObj)) program = CompObjProgram(*compObj);
  const bool paint = r.className == PaintClassId() || r.className == kPaintPicture ||
                     program.compare(PaintProgramId(), Qt::CaseInsensitive) == 0;
  const auto native = file->stream(kNative);
  if (paint && native && native->size() >= 4) {
    const quint32 length = Get32(*native, 0);
    // The stated length is capped at what the stream holds: 5000 stated in a stream of 1004 bytes
    // yields 1000.
    const QImage image = NativeBitmap(native->mid(4, qsizetype(std::min<quint32>(length, native->size() - 4))));
    // A paint object whose bitmap cannot be decoded falls through to kForeign, so Held will not
    // overwrite it.
    if (!image.isNull()) {
      r.found = Found::kPicture;
      r.image = image;
      return r;
    }
  }
  r.found = Found::kForeign;
  const QString kind = !program.isEmpty() ? program : r.className;
  r.error = QStringLiteral("그림판 그림이 아닌 개체(%1)가 저장된 파일입니다. 여기서는 보여줄 수 없으며, 파일은 그대로 둡니다.")
                .arg(kind.isEmpty() ? QStringLiteral("알 수 없음") : kind);
  return r;
}

FileRead ReadFile(const QString& path) {
  const QString found = Paths::Resolve(Paths::Native(path));
  QFile file(found);
  if (!QFileInfo(found).isFile()) return {};
  // An existing file that cannot be opened is reported as damaged, not as missing; otherwise Held
  // would take it for a new owner's and let a save replace it with the blank picture.
  if (!file.open(QIODevice::ReadOnly)) {
    FileRead r;
    r.found = Found::kDamaged;
    r.error = QStringLiteral("그림 파일을 열 수 없습니다: %1 (%2)").arg(found, file.errorString());
    return r;
  }
  return ReadBytes(file.readAll());
}

QByteArray PictureBytes(const QImage& image) {
  QByteArray bitmap;
  QBuffer buffer(&bitmap);
  buffer.open(QIODevice::WriteOnly);
  // RGB888 makes the bitmap 24 bits per pixel and drops any transparency.
  image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");

  QByteArray ole;
  Add32(ole, 0x02000001u);  // version
  for (int i = 0; i < 4; ++i) Add32(ole, 0);  // embedded, no moniker

  const QByteArray classId = xClassIdBytes(PaintClassId());
  QByteArray compObj;
  // Together with the class identifier these three values fill the 28 bytes that CompObjProgram
  // skips.
  Add32(compObj, 0xFFFE0001u);
  Add32(compObj, 0x00000A03u);
  Add32(compObj, 0xFFFFFFFFu);
  compObj += classId;
  AddAnsi(compObj, "Paintbrush Picture");
  // The first copy is the clipboard format name, the second the program identifier that
  // CompObjProgram returns.
  AddAnsi(compObj, PaintProgramId().toLatin1());
  AddAnsi(compObj, PaintProgramId().toLatin1());
  Add32(compObj, 0x71B239F4u);
  for (int i = 0; i < 3; ++i) Add32(compObj, 0);

  QByteArray native;
  Add32(native, quint32(bitmap.size()));
  native += bitmap;

  // ReadBytes takes the class from the root, not from "\1CompObj", so it is passed here too.
  const QByteArray storage = CompoundFile::Write(classId, {{kOle, ole}, {kCompObj, compObj}, {kNative, native}});
  QByteArray out = kSignature;
  Add32(out, kContentAspect);
  Add32(out, quint32(storage.size()));
  out += storage;
  return out;
}

QImage BlankImage() {
  QImage image(387, 501, QImage::Format_RGB888);
  image.fill(Qt::white);
  return image;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
  return xSaveBytes(bytes, path, error);
}

QString ImageFolder(const QString& dataFolder, bool create) {
  const QString folder = Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("IMAGE")));
  if (create) QDir().mkpath(folder);
  return folder;
}

// Only works out the path and creates no folder; the key "P12 " gives MP12.OLE.
FolderPlace Place(const QString& dataFolder, const QString& key) {
  return xPlaceInFolder(ImageFolder(dataFolder, false), QStringLiteral("M") + key.trimmed() + QStringLiteral(".OLE"));
}

QString FilePath(const QString& dataFolder, const QString& key) { return Place(dataFolder, key).path; }

static IniFile StatFile(const QString& dataFolder) {
  return IniFile(Paths::Join(ImageFolder(dataFolder, false), QStringLiteral("SLIMAGE.INI")));
}

bool ReadStretch(const QString& dataFolder, const QString& key, bool missing) {
  // The default stands for `missing`, so an absent entry comes back as "S" or "N"; the comparison
  // below is case-sensitive.
  const QString value =
      StatFile(dataFolder).readString(QStringLiteral("STAT"), key.trimmed(), missing ? QStringLiteral("S") : QStringLiteral("N"));
  return value == QLatin1String("S");
}

bool WriteStretch(const QString& dataFolder, const QString& key, bool stretch, QString* error) {
  // The folder has to exist before the INI file can be written into it.
  ImageFolder(dataFolder, true);
  return StatFile(dataFolder).writeString(QStringLiteral("STAT"), key.trimmed(),
                                          stretch ? QStringLiteral("S") : QStringLiteral("C"), error);
}

FileRead Held::Load(const QString& file) {
  // Kept even when no such file exists, so that Save can create it.
  file_ = file;
  edited_ = false;
  foreign_ = false;
  bytes_.clear();
  FileRead read = ReadFile(file);
  switch (read.found) {
    case Found::kNoFile:
      // bytes_ stays empty here, which makes Save encode the blank picture.
      image_ = BlankImage();
      break;
    case Found::kPicture:
      image_ = read.image;
      bytes_ = read.bytes;
      break;
    case Found::kForeign:
    case Found::kDamaged:
      // foreign_ is set for damaged files too; it turns writable() false and so blocks both
      // TakeEdit and Save.
      image_ = QImage();
      foreign_ = true;
      break;
  }
  return read;
}

void Held::Clear() {
  file_.clear();
  image_ = QImage();
  bytes_.clear();
  foreign_ = false;
  edited_ = false;
}

bool Held::TakeEdit(const QImage& image) {
  if (!writable() || image.isNull()) return false;
  image_ = image;
  // bytes_ still holds the file as read, but from here on Save goes by this flag and encodes the
  // image.
  edited_ = true;
  return true;
}

bool Held::Save(QString* error) {
  if (!writable()) return false;
  const QByteArray bytes = edited_ || bytes_.isEmpty() ? PictureBytes(image_) : bytes_;
  if (!WriteFile(file_, bytes, error)) return false;
  // Reached only after a successful write; a failed one leaves the edit pending, so Save can be
  // called again.
  bytes_ = bytes;
  edited_ = false;
  return true;
}

}  // namespace picture
