#include "shell/backup/BackupArchive.h"

#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/text/Cp949.h"

namespace backup {

namespace {

// libzip builds an archive in "<archive>.XXXXXX" beside it and renames it
// at the end; a backup killed part-way leaves that file. A live build
// writes its file all the time, so one untouched for a minute is left over.
void RemoveStaleTemporaryArchives(const QFileInfo& target) {
  const QDir dir = target.absoluteDir();
  const QString prefix = target.fileName() + QLatin1Char('.');
  const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-60);
  for (const QFileInfo& f : dir.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden)) {
    const QString tail = f.fileName().mid(prefix.size());
    bool random = tail.size() == 6;
    for (QChar c : tail) random = random && c.isLetterOrNumber() && c.unicode() < 128;
    if (random && f.lastModified().toUTC() < cutoff) QFile::remove(f.absoluteFilePath());
  }
}

QString ZipErrorText(int code, int systemCode) {
  switch (code) {
    case ZIP_ER_NOENT:
      return QStringLiteral("파일이 없습니다.");
    case ZIP_ER_NOZIP:
      return QStringLiteral("ZIP 압축파일이 아닙니다.");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_EOF:
      return QStringLiteral("압축파일이 손상되었습니다.");
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
      return QStringLiteral("압축파일의 암호가 맞지 않습니다.");
    case ZIP_ER_MULTIDISK:
      return QStringLiteral("여러 장의 디스켓으로 나뉜 압축파일은 읽을 수 없습니다.");
    case ZIP_ER_TMPOPEN:
      return QStringLiteral("저장할 폴더에 파일을 만들 수 없습니다.");
    case ZIP_ER_WRITE:
      if (systemCode == ENOSPC) return QStringLiteral("디스크 공간이 부족합니다.");
      return QStringLiteral("파일을 쓰는 중 오류가 발생하였습니다.");
    case ZIP_ER_READ:
    case ZIP_ER_OPEN:
      return QStringLiteral("파일을 읽을 수 없습니다.");
    case ZIP_ER_RENAME:
      return QStringLiteral("압축파일의 이름을 바꿀 수 없습니다.");
    case ZIP_ER_MEMORY:
      return QStringLiteral("메모리가 부족합니다.");
    default:
      return QStringLiteral("압축 처리 중 오류가 발생하였습니다.");
  }
}

QString ErrorOf(zip_error_t* error) {
  return ZipErrorText(zip_error_code_zip(error), zip_error_code_system(error));
}

QString ErrorOf(zip_t* za) { return ErrorOf(zip_get_error(za)); }

// The text of the error code zip_open() gave.
QString OpenErrorOf(int errorCode) {
  zip_error_t error;
  zip_error_init_with_code(&error, errorCode);
  const QString text = ErrorOf(&error);
  zip_error_fini(&error);
  return text;
}

bool IsAscii(const char* bytes) {
  for (const char* p = bytes; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

// Name bytes without the UTF-8 flag are CP949 (the shops' Windows tools);
// with the flag they are UTF-8. libzip tells the two apart: its strict read
// converts unflagged bytes from CP437, so only a flagged name comes back
// unchanged.
QString DecodeEntryName(zip_t* za, zip_uint64_t index) {
  const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
  if (!raw) return QString();
  QString name;
  if (IsAscii(raw)) {
    name = QString::fromLatin1(raw);
  } else {
    const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    if (strict && qstrcmp(strict, raw) == 0)
      name = QString::fromUtf8(raw);
    else
      name = Cp949::Decode(QByteArrayView(raw));
  }
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return name;
}

void ReportProgress(zip_t*, double done, void* state) {
  const auto* callback = static_cast<const PercentCallback*>(state);
  if (callback && *callback) (*callback)(static_cast<int>(done * 100.0 + 0.5));
}

}  // namespace

ArchiveResult WriteArchive(const QString& archivePath, const QList<ArchiveSource>& files,
                           const QByteArray& password, const PercentCallback& progress) {
  const QFileInfo target(archivePath);
  if (!target.absoluteDir().exists())
    return ArchiveResult::Fail(QStringLiteral("저장할 폴더가 없습니다: ") + target.absolutePath());
  if (files.isEmpty()) return ArchiveResult::Fail(QStringLiteral("압축할 파일이 없습니다."));
  RemoveStaleTemporaryArchives(target);

  int errorCode = 0;
  const QByteArray nativePath = QFile::encodeName(archivePath);
  zip_t* za = zip_open(nativePath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
  if (!za) return ArchiveResult::Fail(OpenErrorOf(errorCode));

  for (const ArchiveSource& file : files) {
    const QByteArray source = QFile::encodeName(file.filePath);
    zip_source_t* src = zip_source_file(za, source.constData(), 0, -1);
    if (!src) {
      const QString text = ErrorOf(za);
      zip_discard(za);
      return ArchiveResult::Fail(text + QStringLiteral(" (") + file.filePath + QLatin1Char(')'));
    }
    // CP949 names go without the UTF-8 flag; a name CP949 cannot hold is
    // stored as flagged UTF-8 so that it is not damaged.
    QByteArray name;
    zip_flags_t nameFlags = 0;
    if (Cp949::Unmappable(file.entryName) < 0) {
      name = Cp949::Encode(file.entryName);
      nameFlags = ZIP_FL_ENC_CP437;
    } else {
      name = file.entryName.toUtf8();
      nameFlags = ZIP_FL_ENC_UTF_8;
    }
    const zip_int64_t index = zip_file_add(za, name.constData(), src, nameFlags);
    if (index < 0) {
      const QString text = ErrorOf(za);
      zip_source_free(src);
      zip_discard(za);
      return ArchiveResult::Fail(text + QStringLiteral(" (") + file.entryName + QLatin1Char(')'));
    }
    if (zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                password.constData()) < 0) {
      const QString text = ErrorOf(za);
      zip_discard(za);
      return ArchiveResult::Fail(text);
    }
  }

  zip_register_progress_callback_with_state(za, 0.01, &ReportProgress, nullptr,
                                            const_cast<PercentCallback*>(&progress));
  if (zip_close(za) < 0) {
    const QString text = ErrorOf(za);
    zip_discard(za);
    return ArchiveResult::Fail(text);
  }
  return ArchiveResult{};
}

QString ArchiveEntry::folder() const {
  const qsizetype cut = name.lastIndexOf(QLatin1Char('/'), isFolder ? -2 : -1);
  return cut < 0 ? QString() : name.left(cut + 1);
}

QString ArchiveEntry::fileName() const {
  const qsizetype cut = name.lastIndexOf(QLatin1Char('/'), isFolder ? -2 : -1);
  return cut < 0 ? name : name.mid(cut + 1);
}

struct ArchiveReader::Handle {
  zip_t* za = nullptr;
  QByteArray password;
  ~Handle() {
    if (za) zip_discard(za);
  }
};

ArchiveReader::ArchiveReader() = default;
ArchiveReader::~ArchiveReader() = default;

void ArchiveReader::close() {
  handle_.reset();
  entries_.clear();
  path_.clear();
}

bool ArchiveReader::isOpen() const { return handle_ != nullptr; }

ArchiveResult ArchiveReader::open(const QString& archivePath, const QByteArray& password) {
  close();
  int errorCode = 0;
  const QByteArray nativePath = QFile::encodeName(archivePath);
  zip_t* za = zip_open(nativePath.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode);
  if (!za) return ArchiveResult::Fail(OpenErrorOf(errorCode));
  auto handle = std::make_unique<Handle>();
  handle->za = za;
  handle->password = password;
  zip_set_default_password(za, password.constData());

  const zip_int64_t count = zip_get_num_entries(za, 0);
  QList<ArchiveEntry> entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) < 0) return ArchiveResult::Fail(ErrorOf(za));
    ArchiveEntry e;
    e.index = static_cast<int>(i);
    e.name = DecodeEntryName(za, static_cast<zip_uint64_t>(i));
    e.isFolder = e.name.endsWith(QLatin1Char('/'));
    e.size = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : 0;
    if (st.valid & ZIP_STAT_MTIME) e.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
    entries.append(e);
  }
  handle_ = std::move(handle);
  entries_ = std::move(entries);
  path_ = archivePath;
  return ArchiveResult{};
}

ArchiveResult ArchiveReader::extract(const ArchiveEntry& entry, const QString& targetPath) {
  if (!handle_) return ArchiveResult::Fail(QStringLiteral("압축파일이 열려 있지 않습니다."));
  zip_file_t* zf = zip_fopen_index(handle_->za, static_cast<zip_uint64_t>(entry.index), 0);
  if (!zf) return ArchiveResult::Fail(ErrorOf(handle_->za));

  QFile out(targetPath);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    zip_fclose(zf);
    return ArchiveResult::Fail(QStringLiteral("파일을 만들 수 없습니다: ") + targetPath);
  }
  char buffer[64 * 1024];
  qint64 written = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(zf, buffer, sizeof buffer);
    if (got < 0) {
      const QString text = ErrorOf(zip_file_get_error(zf));
      zip_fclose(zf);
      return ArchiveResult::Fail(text);
    }
    if (got == 0) break;
    // An entry that unpacks to more than its directory says is damaged (or
    // made to fill the disk): refused before the excess is written.
    written += got;
    if (written > entry.size) {
      zip_fclose(zf);
      return ArchiveResult::Fail(QStringLiteral("압축을 푼 크기가 백업파일에 적힌 크기(%1바이트)보다 큽니다.")
                                     .arg(entry.size));
    }
    if (out.write(buffer, got) != got) {
      zip_fclose(zf);
      return ArchiveResult::Fail(QStringLiteral("파일을 쓸 수 없습니다 (디스크 공간이 부족할 수 있습니다): ") +
                                 targetPath);
    }
  }
  // Closing checks the checksum of what was read.
  const int closed = zip_fclose(zf);
  if (closed != 0) {
    zip_error_t error;
    zip_error_init_with_code(&error, closed);
    const QString text = ErrorOf(&error);
    zip_error_fini(&error);
    return ArchiveResult::Fail(text);
  }
  if (!out.flush()) return ArchiveResult::Fail(QStringLiteral("파일을 쓸 수 없습니다: ") + targetPath);
  if (entry.modified.isValid()) out.setFileTime(entry.modified, QFileDevice::FileModificationTime);
  if (::fsync(out.handle()) != 0)
    return ArchiveResult::Fail(QStringLiteral("파일을 디스크에 기록할 수 없습니다: ") + targetPath);
  out.close();
  return ArchiveResult{};
}

}  // namespace backup
