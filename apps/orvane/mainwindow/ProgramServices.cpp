#include "apps/orvane/mainwindow/ProgramServices.h"

#include "apps/orvane/mainwindow/FormMainAN.h"
#include "library/ui/WindowState.h"
#include "shell/ShellServices.h"

void InstallOrvaneServices() {
  InstallShellServices();
  TFormMainAN::SetColorReader([] { return xColorFromInt(xReadColor()); });
}
