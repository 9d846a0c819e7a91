// The restore under the crash-state test: runs, under the file-call
// recorder, one restore of an archive into a data folder, as the restore
// window does, or what a program does with the data folder when it starts
// (a restore stopped part-way finished or undone), and marks in the
// recorder's log the moment it reports its end. Exits 0 when that work
// ended as it should; otherwise prints what went wrong and exits with 1.
//
//   restore_crash_driver restore FOLDER ARCHIVE
//   restore_crash_driver start FOLDER
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <string>

#include "shell/backup/RestoreEngine.h"

namespace {

void Mark(const std::string& what) {
  using MarkFn = void (*)(const char*);
  static MarkFn mark = reinterpret_cast<MarkFn>(::dlsym(RTLD_DEFAULT, "orvane_file_call_mark"));
  if (mark) mark(what.c_str());
}

int Failed(const QString& what) {
  std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string op = argc > 1 ? argv[1] : "";
  if (op == "restore" && argc == 4) {
    backup::ArchiveRestorer restorer;
    const backup::ArchiveResult opened = restorer.open(QFile::decodeName(argv[3]));
    if (!opened.ok) return Failed(opened.message);
    const backup::RestoreResult r = restorer.restoreInto(QFile::decodeName(argv[2]));
    if (r.kind != backup::RestoreResult::Kind::kRestored) return Failed(r.message);
    Mark("restored");
    return 0;
  }
  if (op == "start" && argc == 3) {
    const backup::SettledRestores settled = backup::SettleStoppedRestores(QFile::decodeName(argv[2]));
    if (!settled.kept.isEmpty()) return Failed(settled.notices.join(QLatin1Char('\n')));
    Mark("settled");
    return 0;
  }
  std::fprintf(stderr, "usage: restore_crash_driver restore FOLDER ARCHIVE | start FOLDER\n");
  return 100;
}
