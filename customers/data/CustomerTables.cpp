#include "customers/data/CustomerTables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "library/text/Ascii.h"
#include "library/text/TextMask.h"
#include "platform/Paths.h"

namespace Customers {

namespace {

QString WithoutBlanksAndDashes(QString text) {
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('-'));
  return text;
}

}  // namespace

QString NumberForm(const QString& typed, bool* ok) {
  const QString trimmed = typed.trimmed();
  const bool fits = !trimmed.isEmpty() && trimmed.size() <= kNumberWidth;
  if (ok) *ok = fits;
  return fits ? trimmed.rightJustified(kNumberWidth, QLatin1Char(' ')) : typed;
}

DbResult NextNumber(Dataset& anm, QString* number) {
  number->clear();
  // A second open sees every record whatever the caller's query, scope and
  // order, deleted customers included.
  Dataset probe;
  DbResult r = probe.openSameTable(anm);
  if (r) r = probe.setOrder(QStringLiteral("SLM05"));
  if (!r) return r;
  probe.setShowDeleted(true);
  r = probe.last();
  if (!r) return r;
  const QString last = probe.eof() ? QStringLiteral("0") : probe.raw(QStringLiteral("SLM05"));
  bool ok = false;
  *number = NumberForm(xNextNumber(last), &ok);
  if (!ok) {
    number->clear();
    return DbResult::Fail(
        QStringLiteral("마지막 고객번호 %1 다음 번호는 10자리를 넘어 만들 수 없습니다. 고객번호를 직접 입력하십시오.")
            .arg(last.trimmed()));
  }
  return DbResult::Ok();
}

DbResult NumberTaken(Dataset& anm, const QString& number, bool* taken) {
  return xKeyTaken(anm, QStringLiteral("SLM05"), NumberForm(number), taken);
}

DbResult ReceiptTaken(Dataset& ans, const QString& receipt, const QString& number, bool* taken) {
  return xKeyTaken(ans, QStringLiteral("ANS60"), receipt.leftJustified(14, QLatin1Char(' '), true) + NumberForm(number),
                   taken);
}

QString SearchName(const QString& name, const QString& phone1, const QString& phone2, const QString& mobile1,
                   const QString& mobile2) {
  const QStringList parts = {name, phone1, phone2, mobile1, mobile2};
  return WithoutBlanksAndDashes(parts.join(QLatin1Char(',')));
}

QString SearchAddress(const QString& address1, const QString& address2) {
  QString text = address1 + address2;
  text.remove(QLatin1Char(' '));
  return Ascii::Upper(text);
}

QString OwnerKey(const QString& number) { return QStringLiteral("M") + NumberForm(number); }

QString FileNumber(const QString& number) { return number.trimmed(); }

QString MemoPath(const QString& dataFolder, const QString& number) {
  return Paths::Join(dataFolder, QStringLiteral("MEMO/ANM-%1.TXT").arg(FileNumber(number)));
}

QString PicturePath(const QString& dataFolder, const QString& number) {
  return Paths::Join(dataFolder, QStringLiteral("IMAGE/MP%1.OLE").arg(FileNumber(number)));
}

DbResult NewNumberLock::Acquire(const QString& dataFolder) {
  Release();
  const QString folder = Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("LOG")));
  QDir().mkpath(folder);
  const QString path = Paths::Resolve(Paths::Join(folder, QStringLiteral("ANMNO.LCK")));
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    return DbResult::Fail(QStringLiteral("고객번호를 정하는 잠금파일을 열지 못했습니다."), path,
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
      return DbResult::Fail(QStringLiteral("고객번호를 정하는 잠금파일을 잠그지 못했습니다."), path,
                            dbf::Status::Code::kIOError);
    }
    if (waited.elapsed() >= timeoutMs) {
      ::close(fd);
      return DbResult::Fail(QStringLiteral("다른 사용자가 새 고객을 저장하고 있어 저장하지 못했습니다.\r잠시 후 다시 저장하십시오."),
                            path, dbf::Status::Code::kLocked);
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

}  // namespace Customers
