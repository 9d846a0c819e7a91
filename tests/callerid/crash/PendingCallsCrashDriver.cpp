// The writer of the crash-state test of the kept calls: makes the changes of
// PendingCallsScript.h to a list kept in FOLDER, under the file-call
// recorder, and marks in the recorder's log each change reported done.
// Exits 0 when every change succeeded; otherwise prints the failure and
// exits with the number of the step that failed.
//
//   pending_calls_crash_driver FOLDER
#include <cstdio>

#include "PendingCallsScript.h"
#include "tests/support/FileCallMark.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pending_calls_crash_driver FOLDER\n");
    return 100;
  }
  const QString file = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + QLatin1String(pendingscript::kFileName);
  PendingCalls list;
  QString aside, why;
  if (!list.Open(file, pendingscript::Owner(), &aside, &why) || !aside.isEmpty()) {
    std::fprintf(stderr, "open: %s\n", why.toUtf8().constData());
    return 99;
  }
  for (int i = 0; i < pendingscript::kSteps; ++i) {
    QString error;
    if (!pendingscript::Step(i, list, &error)) {
      std::fprintf(stderr, "step %d: %s\n", i, error.toUtf8().constData());
      return i + 1;
    }
    crashstates::Mark(("step " + QByteArray::number(i)).constData());
  }
  return 0;
}
