// What each program (Orvane and Ringwatch) does with the data folder when
// it starts, before any table is opened: a restore a kill or a power cut
// stopped part-way is finished or undone (backup::SettleStoppedRestores).
// What became of it is told once the program's event loop runs, so that
// the start goes on meanwhile.
//
// User-interface thread only.
#pragma once

void SettleStoppedRestoreAtStart();
