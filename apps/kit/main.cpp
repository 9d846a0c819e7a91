// orvane-kit [--help] <program folder>
//
// Prepares a program folder on its first start: when it has no data folder
// yet, makes <program folder>/DATA with every table and folder of a fresh
// installation and names it in the per-PC SLUSER.INI. A program folder that
// already has its data keeps it as it is, so the tool can run before every
// start; the services' settings (LOG\SLSERVICE.INI) only get the keys of
// the kit's SLSERVICE.INI that they lack. The kit's template files are taken from the "kit" folder
// beside this program (or the folder named by ORVANE_KIT_DIR).
//
// Exit status: 0 done (or nothing to do, or --help), 1 failure, 2 wrong
// arguments or an unknown option.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "library/data/DataKit.h"

namespace {

const char kUsage[] =
    "usage: orvane-kit <program folder>\n"
    "\n"
    "Prepares a program folder on its first start: when it has no data folder\n"
    "yet, makes <program folder>/DATA with every table of a fresh installation\n"
    "and names it in the folder's LOG/SLUSER.INI. A folder that already has its\n"
    "data is left as it is.\n"
    "\n"
    "options:\n"
    "  -h, --help   show this text and end\n"
    "\n"
    "environment:\n"
    "  ORVANE_KIT_DIR   the kit's template files (default: <program's folder>/kit)\n";

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Options first: "--help" and any other word beginning with "-" are never
  // taken for a folder ("--" ends the options).
  QStringList folders;
  bool optionsDone = false;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (!optionsDone && a == QLatin1String("--")) {
      optionsDone = true;
    } else if (!optionsDone && (a == QLatin1String("-h") || a == QLatin1String("--help"))) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!optionsDone && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      std::fprintf(stderr, "orvane-kit: unknown option %s\n", a.toLocal8Bit().constData());
      std::fputs(kUsage, stderr);
      return 2;
    } else {
      folders.append(a);
    }
  }
  if (folders.size() != 1 || folders[0].isEmpty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  QString kit = qEnvironmentVariable("ORVANE_KIT_DIR");
  if (kit.isEmpty()) kit = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kit"));
  const QString program = QDir(folders[0]).absolutePath();
  QString note;
  const DbResult r = xPrepareProgramFolder(program, kit, &note);
  if (!r) {
    std::fprintf(stderr, "orvane-kit: %s\n", r.message.toUtf8().constData());
    return 1;
  }
  std::printf("orvane-kit: %s\n", note.toUtf8().constData());
  return 0;
}
