// The writer of the crash-state test of the small files: makes the saves of
// SaveScript.h in FOLDER (the documents' sources in OUTSIDE), under the
// file-call recorder, and marks in the recorder's log each save reported
// done. Exits 0 when every save succeeded; otherwise prints the failure and
// exits with the number of the step that failed.
//
//   save_crash_driver FOLDER OUTSIDE
#include <cstdio>

#include "SaveScript.h"
#include "tests/support/FileCallMark.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: save_crash_driver FOLDER OUTSIDE\n");
    return 100;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString outside = QString::fromLocal8Bit(argv[2]);
  for (int i = 0; i < savescript::kStepCount; ++i) {
    QString error;
    if (!savescript::kSteps[i].run(folder, outside, &error)) {
      std::fprintf(stderr, "step %d: %s\n", i, error.toUtf8().constData());
      return i + 1;
    }
    crashstates::Mark(("step " + QByteArray::number(i)).constData());
  }
  return 0;
}
