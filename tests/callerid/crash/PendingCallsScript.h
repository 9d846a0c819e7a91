// The changes the crash-state test of the kept calls makes to their list,
// shared by the writer it records (PendingCallsCrashDriver.cpp) and the test
// that judges the states a crash leaves (PendingCallsCrashTest.cpp).
#pragma once

#include <QString>

#include "callerid/logic/PendingCalls.h"

namespace pendingscript {

inline const char* kFileName = "SLCIDT-PENDING.JSON";

inline PendingCalls::Owner Owner() {
  return {QStringLiteral("crash-pc"), QStringLiteral("/shop/DATA"), QStringLiteral("SLCIDT.DBF")};
}

inline CallRecord Call(int i) {
  CallRecord c;
  c.date = QStringLiteral("2024.03.05");
  c.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0'));
  c.shown = QStringLiteral("02-1234-56%1").arg(i, 2, 10, QLatin1Char('0'));
  c.number = QStringLiteral("02123456%1").arg(i, 2, 10, QLatin1Char('0'));
  // A long memo, so that the list spans several sectors.
  c.memo = QStringLiteral(" 고 객 명: 홍길동\r\n\r\n") + QString(700, QChar(0xAC00 + i));
  c.line = QStringLiteral("회선1x1");
  c.stat = QStringLiteral("T");
  c.kind = QStringLiteral("P");
  c.serial = QStringLiteral("c240305-1000000%1-00001").arg(i, 2, 10, QLatin1Char('0'));
  c.port = 1;
  return c;
}

// Step i (0-based) on the list; false when there is none. Each is one
// change the recorder makes: a call kept, a kept call's mark, a kept call
// written (taken off the list; the last one empties it).
inline bool Step(int i, PendingCalls& list, QString* error) {
  switch (i) {
    case 0: return list.Add(Call(1), error);
    case 1: return list.Add(Call(2), error);
    case 2: return list.SetBuffer(1, QStringLiteral("B"), error);
    case 3: return list.TakeFirst(error);
    case 4: return list.Add(Call(3), error);
    case 5: return list.TakeFirst(error);
    case 6: return list.TakeFirst(error);
    default: return false;
  }
}
constexpr int kSteps = 7;

}  // namespace pendingscript
