// What Orvane installs at start, before its main window is created: the
// shell's services for the common library (shell/ShellServices.h) and the
// screen colour the main window paints its menu and tool bar with
// (xReadColor of this PC's SLCOLOR.INI).
// User-interface thread only.
#pragma once

void InstallOrvaneServices();
