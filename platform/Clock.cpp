#include "platform/Clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace Clock {
namespace {

struct State {
  QMutex mutex;
  QDateTime fixed;
  int step = 0;
  qint64 calls = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

QDateTime Now() {
  State& s = state();
  QMutexLocker lock(&s.mutex);
  if (!s.fixed.isValid()) return QDateTime::currentDateTime();
  return s.fixed.addMSecs(static_cast<qint64>(s.step) * s.calls++);
}

QDate Today() { return Now().date(); }

void SetFixedForTesting(const QDateTime& moment, int stepMilliseconds) {
  State& s = state();
  QMutexLocker lock(&s.mutex);
  s.fixed = moment;
  s.step = stepMilliseconds;
  s.calls = 0;
}

}  // namespace Clock
