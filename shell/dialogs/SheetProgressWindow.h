// The shell's progress windows as the spreadsheet export and import see
// them (library/sheet/SheetProgress.h): a cancellable export or import
// shows TFormProgressTerm with "작업중단[F12]", the others TFormProgress.
//
// RegisterSheetProgressWindow() installs them once at program start.
// User-interface thread only.
#pragma once

#include <memory>

class SheetProgress;

// A shell progress window behind the library's interface, shown at once.
std::unique_ptr<SheetProgress> CreateShellSheetProgress(bool cancellable);

// Makes CreateSheetProgress() hand out the shell's windows.
void RegisterSheetProgressWindow();
