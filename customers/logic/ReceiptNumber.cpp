#include "customers/logic/ReceiptNumber.h"

#include <QElapsedTimer>
#include <QThread>

#include "platform/Clock.h"

namespace ReceiptNumber {

QString At(const QDateTime& moment) {
  const QString text = moment.toString(QStringLiteral("yyMMddHHmmss")) +
                       QStringLiteral("%1").arg(moment.time().msec(), 2, 10, QLatin1Char('0'));
  return text.left(14);
}

QString NoNumberMessage() {
  return QStringLiteral("접수번호 부여에 문제가 발생하였습니다. 고객지원실(☏9999-0000)로 문의하세요");
}

DbResult NewReceiptNo(Dataset& ans, const QString& customerNo, QString* receipt) {
  // One look-up open for every draw; the caller's dataset does not move.
  Dataset look;
  DbResult r = look.openSameTable(ans);
  if (r) r = look.setOrder(QStringLiteral("ANS60"));
  if (!r) return r;
  const QDateTime start = Clock::Now();
  QElapsedTimer still;  // real time since the clock last gave a new number
  still.start();
  QString last;
  for (QDateTime now = start;; now = Clock::Now()) {
    const QString candidate = At(now);
    if (candidate != last) {
      last = candidate;
      still.restart();
      bool taken = false;
      r = look.seekExact(candidate + customerNo, &taken);
      if (!r) return r;
      if (!taken) {
        *receipt = candidate;
        return DbResult::Ok();
      }
    }
    // Taken: wait for the clock to move on. The numbers of one second run
    // out after a hundred (two digits of milliseconds); the next second
    // brings new ones.
    if (start.msecsTo(now) > kGiveUpMs || still.elapsed() > kGiveUpMs) break;
    QThread::usleep(100);
  }
  return DbResult::Fail(NoNumberMessage());
}

}  // namespace ReceiptNumber
