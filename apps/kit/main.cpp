// orvane-kit <program folder>
//
// Prepares a program folder on its first start: when it has no data folder
// yet, makes <program folder>/DATA with every table and folder of a fresh
// installation and names it in the per-PC SLUSER.INI. A program folder that
// already has its data keeps it as it is, so the tool can run before every
// start; the services' settings (LOG\SLSERVICE.INI) only get the keys of
// the kit's SLSERVICE.INI that they lack. The kit's template files are taken from the "kit" folder
// beside this program (or the folder named by ORVANE_KIT_DIR).
//
// Exit status: 0 done (or nothing to do), 1 failure, 2 wrong arguments.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "library/data/DataKit.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2 || args[1].isEmpty()) {
    std::fprintf(stderr, "usage: orvane-kit <program folder>\n");
    return 2;
  }
  QString kit = qEnvironmentVariable("ORVANE_KIT_DIR");
  if (kit.isEmpty()) kit = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kit"));
  const QString program = QDir(args[1]).absolutePath();
  QString note;
  const DbResult r = xPrepareProgramFolder(program, kit, &note);
  if (!r) {
    std::fprintf(stderr, "orvane-kit: %s\n", r.message.toUtf8().constData());
    return 1;
  }
  std::printf("orvane-kit: %s\n", note.toUtf8().constData());
  return 0;
}
