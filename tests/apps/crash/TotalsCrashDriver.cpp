// The writer of the crash-state test of rows and their totals: makes the
// saves of TotalsScript.h of one kind in the data folder FOLDER, under the
// file-call recorder, and marks in the recorder's log each save reported
// done. Exits 0 when every save succeeded; otherwise prints the failure and
// exits with the number of the step that failed.
//
//   totals_crash_driver FOLDER visits|ledger|coin
#include <QCoreApplication>

#include <cstdio>

#include "TotalsScript.h"
#include "tests/support/FileCallMark.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  totalsscript::Kind kind;
  if (argc != 3 || !totalsscript::KindOf(QString::fromLocal8Bit(argv[2]), &kind)) {
    std::fprintf(stderr, "usage: totals_crash_driver FOLDER visits|ledger|coin\n");
    return 100;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (int i = 0; i < totalsscript::kSteps; ++i) {
    QString error;
    if (!totalsscript::Step(kind, i, folder, &error)) {
      std::fprintf(stderr, "step %d: %s\n", i, error.toUtf8().constData());
      return i + 1;
    }
    crashstates::Mark(("step " + QByteArray::number(i)).constData());
  }
  return 0;
}
