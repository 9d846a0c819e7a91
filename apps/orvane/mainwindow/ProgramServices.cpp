#include "apps/orvane/mainwindow/ProgramServices.h"

#include "apps/orvane/mainwindow/FormMainAN.h"
#include "companies/paper/PaperPrinter.h"
#include "library/ui/WindowState.h"
#include "shell/ShellServices.h"

void InstallOrvaneServices() {
  InstallShellServices();
  InstallPaperPrinter();
  TFormMainAN::SetColorReader([] { return xColorFromInt(xReadColor()); });
}
