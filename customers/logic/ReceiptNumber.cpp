#include "customers/logic/ReceiptNumber.h"

#include <QElapsedTimer>
#include <QSet>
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
  QSet<QString> tried;
  QElapsedTimer waited;
  waited.start();
  while (tried.size() < kMaxDraws) {
    const QString candidate = At(Clock::Now());
    if (tried.contains(candidate)) {
      // Same number as one already in use: wait for the clock to move on.
      if (waited.elapsed() > 2000) break;
      QThread::usleep(200);
      continue;
    }
    tried.insert(candidate);
    bool taken = true;
    DbResult r = xKeyTaken(ans, QStringLiteral("ANS60"), candidate + customerNo, &taken);
    if (!r) return r;
    if (!taken) {
      *receipt = candidate;
      return DbResult::Ok();
    }
    waited.restart();
  }
  return DbResult::Fail(NoNumberMessage());
}

}  // namespace ReceiptNumber
