// A text that names one running program on this PC, and the test whether the
// program a text names still runs.
//
// The mark is "<boot>/<pid>/<start>": the kernel's boot identifier, the
// process number and the moment the process started (in clock ticks since
// the boot). A process number taken over by another program after the
// first one ended has another start; after a restart (a power cut too) the
// boot identifier differs; a mark made on another PC names another boot.
// So a program that ended, was killed or went down with the PC is never
// taken for running.
//
// Thread-safe.
#pragma once

#include <QString>

namespace ProcessMark {

// The mark of this process; empty when the system does not say (then no
// mark of this process can be recognised either).
QString Own();

// The mark of the process `pid`; empty when it does not run (or cannot be
// read).
QString Of(qint64 pid);

// Whether the program `mark` names runs on this PC now. An empty or
// damaged mark names nothing that runs.
bool Running(const QString& mark);

}  // namespace ProcessMark
