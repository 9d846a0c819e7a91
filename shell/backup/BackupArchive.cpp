#include "shell/backup/BackupArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/files/WholeFiles.h"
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
      if (systemCode != 0) return xFileErrorText(systemCode) + QLatin1Char('.');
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

namespace {

// libzip writes the archive through this source into the file descriptor
// that xReplaceFileSynced gives: a file beside the archive, synced and
// given the archive's name only once it is whole. As the source of an
// archive to be made it reads as an empty file.
struct ArchiveTarget {
  int fd = -1;
  zip_error_t error;
};

zip_int64_t ArchiveTargetCall(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* t = static_cast<ArchiveTarget*>(state);
  switch (command) {
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = 0;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&t->error, data, length);
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
      return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_COMMIT_WRITE:  // the sync and the name come after zip_close
      return t->fd >= 0 ? 0 : -1;
    case ZIP_SOURCE_WRITE:
      if (xWriteAll(t->fd, QByteArray::fromRawData(static_cast<const char*>(data), qsizetype(length))))
        return zip_int64_t(length);
      zip_error_set(&t->error, ZIP_ER_WRITE, errno);
      return -1;
    case ZIP_SOURCE_SEEK_WRITE: {
      auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &t->error);
      if (!args) return -1;
      if (::lseek(t->fd, off_t(args->offset), args->whence) < 0) {
        zip_error_set(&t->error, ZIP_ER_SEEK, errno);
        return -1;
      }
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
      const off_t at = ::lseek(t->fd, 0, SEEK_CUR);
      if (at < 0) zip_error_set(&t->error, ZIP_ER_TELL, errno);
      return at;
    }
    default:
      zip_error_set(&t->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The archive's pages leave the memory once it is on the disk, so that what
// reads it next (the backup's check) reads the disk, the stick.
void ForgetCachedPages(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

}  // namespace

ArchiveResult WriteArchive(const QString& archivePath, const QList<ArchiveSource>& files,
                           const QByteArray& password, const PercentCallback& progress) {
  const QFileInfo target(archivePath);
  if (!target.absoluteDir().exists())
    return ArchiveResult::Fail(QStringLiteral("저장할 폴더가 없습니다: ") + target.absolutePath());
  if (files.isEmpty()) return ArchiveResult::Fail(QStringLiteral("압축할 파일이 없습니다."));
  RemoveStaleTemporaryArchives(target);

  ArchiveTarget sink;
  zip_error_init(&sink.error);
  zip_error_t opening;
  zip_error_init(&opening);
  zip_source_t* out = zip_source_function_create(&ArchiveTargetCall, &sink, &opening);
  zip_t* za = out ? zip_open_from_source(out, ZIP_CREATE | ZIP_TRUNCATE, &opening) : nullptr;
  if (!za) {
    const QString text = ErrorOf(&opening);
    if (out) zip_source_free(out);
    zip_error_fini(&opening);
    zip_error_fini(&sink.error);
    return ArchiveResult::Fail(text);
  }
  zip_error_fini(&opening);

  QString failure;
  for (const ArchiveSource& file : files) {
    const QByteArray source = QFile::encodeName(file.filePath);
    zip_source_t* src = zip_source_file(za, source.constData(), 0, -1);
    if (!src) {
      failure = ErrorOf(za) + QStringLiteral(" (") + file.filePath + QLatin1Char(')');
      break;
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
      failure = ErrorOf(za) + QStringLiteral(" (") + file.entryName + QLatin1Char(')');
      zip_source_free(src);
      break;
    }
    if (zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, password.constData()) < 0) {
      failure = ErrorOf(za);
      break;
    }
  }
  if (!failure.isEmpty()) {
    zip_discard(za);
    zip_error_fini(&sink.error);
    return ArchiveResult::Fail(failure);
  }

  zip_register_progress_callback_with_state(za, 0.01, &ReportProgress, nullptr,
                                            const_cast<PercentCallback*>(&progress));
  // Written into a file beside the archive, which takes its name once it is
  // whole on the disk and its folder synced: a full stick, a failing one or
  // a stick pulled out never leaves a part of an archive under its name.
  bool zipFailed = false;
  QString error;
  const bool written = xReplaceFileSynced(
      archivePath,
      [&](int fd) {
        sink.fd = fd;
        if (zip_close(za) == 0) {
          za = nullptr;
          return true;
        }
        zipFailed = true;
        failure = ErrorOf(za);
        return false;
      },
      &error);
  if (za) zip_discard(za);
  zip_error_fini(&sink.error);
  if (!written) return ArchiveResult::Fail(zipFailed ? failure : error);
  ForgetCachedPages(archivePath);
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

namespace {

// Reads one file entry to its end, handing `take` each piece; closing
// checks the checksum of what was read. `take` gives false (with *why set)
// to stop.
ArchiveResult ReadEntry(zip_t* za, const ArchiveEntry& entry, const std::function<bool(const char*, qint64, QString*)>& take) {
  zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(entry.index), 0);
  if (!zf) return ArchiveResult::Fail(ErrorOf(za));
  QByteArray buffer(64 * 1024, Qt::Uninitialized);
  qint64 read = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
    if (got < 0) {
      const QString text = ErrorOf(zip_file_get_error(zf));
      zip_fclose(zf);
      return ArchiveResult::Fail(text);
    }
    if (got == 0) break;
    // An entry that unpacks to more than its directory says is damaged (or
    // made to fill the disk): refused before the excess is taken.
    read += got;
    if (read > entry.size) {
      zip_fclose(zf);
      return ArchiveResult::Fail(QStringLiteral("압축을 푼 크기가 백업파일에 적힌 크기(%1바이트)보다 큽니다.")
                                     .arg(entry.size));
    }
    QString why;
    if (!take(buffer.constData(), got, &why)) {
      zip_fclose(zf);
      return ArchiveResult::Fail(why);
    }
  }
  const int closed = zip_fclose(zf);
  if (closed != 0) {
    zip_error_t error;
    zip_error_init_with_code(&error, closed);
    const QString text = ErrorOf(&error);
    zip_error_fini(&error);
    return ArchiveResult::Fail(text);
  }
  return ArchiveResult{};
}

}  // namespace

ArchiveResult ArchiveReader::extract(const ArchiveEntry& entry, const QString& targetPath) {
  if (!handle_) return ArchiveResult::Fail(QStringLiteral("압축파일이 열려 있지 않습니다."));
  const QByteArray local = QFile::encodeName(targetPath);
  const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    return ArchiveResult::Fail(QStringLiteral("파일을 만들 수 없습니다 (%1): ").arg(xFileErrorText(errno)) + targetPath);
  const auto cannotWrite = [&targetPath] {
    return QStringLiteral("파일을 쓸 수 없습니다 (%1): ").arg(xFileErrorText(errno)) + targetPath;
  };
  ArchiveResult r = ReadEntry(handle_->za, entry, [&](const char* bytes, qint64 n, QString* why) {
    if (xWriteAll(fd, QByteArray::fromRawData(bytes, n))) return true;
    *why = cannotWrite();
    return false;
  });
  if (r.ok && entry.modified.isValid()) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {entry.modified.toSecsSinceEpoch(), 0}};
    ::futimens(fd, times);
  }
  if (r.ok && ::fsync(fd) != 0)
    r = ArchiveResult::Fail(QStringLiteral("파일을 디스크에 기록할 수 없습니다 (%1): ").arg(xFileErrorText(errno)) +
                            targetPath);
  if (::close(fd) != 0 && r.ok) r = ArchiveResult::Fail(cannotWrite());
  return r;
}

ArchiveResult ArchiveReader::check(const ArchiveEntry& entry) {
  if (!handle_) return ArchiveResult::Fail(QStringLiteral("압축파일이 열려 있지 않습니다."));
  return ReadEntry(handle_->za, entry, [](const char*, qint64, QString*) { return true; });
}

}  // namespace backup
