#include "library/data/NewNumber.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "library/text/TextMask.h"
#include "platform/Paths.h"

QString xNumberForm(const QString& typed, bool* ok, int width) {
  const QString trimmed = typed.trimmed();
  const bool fits = !trimmed.isEmpty() && trimmed.size() <= width;
  if (ok) *ok = fits;
  return fits ? trimmed.rightJustified(width, QLatin1Char(' ')) : typed;
}

DbResult xNextKeyNumber(Dataset& table, const QString& tag, const QString& numberName, QString* number, int width,
                        const UnderNumberProbe& under) {
  number->clear();
  // A second open sees every record whatever the caller's query, scope and
  // order, deleted records included.
  Dataset probe;
  DbResult r = probe.openSameTable(table);
  if (r) r = probe.setOrder(tag);
  if (!r) return r;
  probe.setShowDeleted(true);
  r = probe.last();
  if (!r) return r;
  const QString last = probe.eof() ? QStringLiteral("0") : probe.raw(tag);
  QString after = last;
  for (;;) {
    bool ok = false;
    *number = xNumberForm(xNextNumber(after), &ok, width);
    if (!ok) {
      number->clear();
      return DbResult::Fail(QStringLiteral("마지막 %1 %2 다음 번호는 %3자리를 넘어 만들 수 없습니다. %1를 직접 입력하십시오.")
                                .arg(numberName, after.trimmed())
                                .arg(width));
    }
    QString what;
    if (under) {
      r = under(*number, &what);
      if (!r) return r;
    }
    if (what.isEmpty()) return DbResult::Ok();
    after = *number;
  }
}

DbResult xNumberHeld(Dataset& table, const QString& tag, const QString& number, bool* held, bool* deleted,
                     quint32* holder, const UnderNumberProbe& under, QString* what) {
  *held = false;
  if (what) what->clear();
  if (deleted) *deleted = false;
  if (holder) *holder = 0;
  Dataset probe;
  DbResult r = probe.openSameTable(table);
  if (r) r = probe.setOrder(tag);
  if (!r) return r;
  probe.setShowDeleted(true);
  bool found = false;
  r = probe.seekExact(number, &found);
  // Several records may share a number (an import, an old program); one
  // live holder makes it an ordinary duplicate.
  bool live = false;
  quint32 first = 0;
  for (; r && found && !probe.eof() && probe.raw(tag) == number; r = probe.next()) {
    if (first == 0) first = probe.recNo();
    if (!probe.deleted()) {
      live = true;
      first = probe.recNo();
      break;
    }
  }
  if (!r) return r;
  *held = first != 0;
  if (deleted) *deleted = *held && !live;
  if (holder) *holder = first;
  if (*held || !under) return DbResult::Ok();
  QString lies;
  r = under(number, &lies);
  if (!r) return r;
  *held = !lies.isEmpty();
  if (deleted) *deleted = *held;
  if (what) *what = lies;
  return DbResult::Ok();
}

NewNumberLock::NewNumberLock(QString lockFile, QString numberName, QString busyMessage)
    : lockFile_(std::move(lockFile)), numberName_(std::move(numberName)), busyMessage_(std::move(busyMessage)) {}

DbResult NewNumberLock::Acquire(const QString& dataFolder) {
  Release();
  const QString folder = Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("LOG")));
  QDir().mkpath(folder);
  const QString path = Paths::Resolve(Paths::Join(folder, lockFile_));
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    return DbResult::Fail(QStringLiteral("%1를 정하는 잠금파일을 열지 못했습니다.").arg(numberName_), path,
                          dbf::Status::Code::kIOError);
  QElapsedTimer waited;
  waited.start();
  const qint64 timeoutMs = Dataset::Environment().lockTimeout.count();
  // A byte-range lock of this open file, the kind the tables take: it
  // reaches the other PCs on a network folder, and two holders in one
  // program exclude each other too.
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  range.l_pid = 0;
  while (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
      ::close(fd);
      return DbResult::Fail(QStringLiteral("%1를 정하는 잠금파일을 잠그지 못했습니다.").arg(numberName_), path,
                            dbf::Status::Code::kIOError);
    }
    if (waited.elapsed() >= timeoutMs) {
      ::close(fd);
      return DbResult::Fail(busyMessage_, path, dbf::Status::Code::kLocked);
    }
    QThread::msleep(10);
  }
  fd_ = fd;
  return DbResult::Ok();
}

void NewNumberLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // ends the range lock
  fd_ = -1;
}
