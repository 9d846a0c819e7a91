// What a number's data go through when its record leaves for good, under
// the crash-state test: runs, under the file-call recorder, the first step
// of the general check on a data folder (the customers' numbers that left
// for good set aside, the customer table packed), or a range delete of
// customers 3 to 5, and marks in the recorder's log the moment it reports
// its end. Exits 0 when it ended as it should; otherwise prints what went
// wrong and exits with 1.
//
//   set_aside_crash_driver aside FOLDER
//   set_aside_crash_driver range FOLDER
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <string>

#include "customers/data/CustomerSides.h"
#include "customers/logic/RegisterMaintenance.h"
#include "library/data/Openers.h"
#include "shell/admin/SystemCheck.h"

namespace {

int Failed(const QString& what) {
  std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string op = argc == 3 ? argv[1] : "";
  const QString folder = argc == 3 ? QFile::decodeName(argv[2]) : QString();
  if (op == "aside") {
    SystemCheck check;
    check.setDataFolder(folder);
    check.RegisterOwner(&Customers::Registers());
    if (!check.SetAsideGone() || check.SetAside().folder.isEmpty())
      return Failed(check.Problems().join(QLatin1Char('\n')));
  } else if (op == "range") {
    Dataset anm, events;
    DbResult r = OpenCustomerTable(folder, anm, true, false);
    if (r) r = OpenSLEVENTTable(folder, events, true, false);
    if (r) r = RegisterMaintenance::DeleteRange(folder, anm, events, QStringLiteral("3"), QStringLiteral("5"));
    if (!r) return Failed(r.message);
  } else {
    std::fprintf(stderr, "usage: set_aside_crash_driver aside|range FOLDER\n");
    return 100;
  }
  using MarkFn = void (*)(const char*);
  if (auto mark = reinterpret_cast<MarkFn>(::dlsym(RTLD_DEFAULT, "orvane_file_call_mark"))) mark(op.c_str());
  return 0;
}
