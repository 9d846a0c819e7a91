// A disk that fills up, for the tests of what a save does when it does.
//
// While a FullDisk lives, the files under its folder share `freeBytes`
// bytes: the write that reaches past them writes what is left (a short
// write) and every later one fails with ENOSPC, as a full disk answers;
// a reservation of space (fallocate) or a copy between files does the
// same, and the disk's free space is what is left of them. With
// `syncsFail`, a sync of such a file fails too (EIO), as when the disk
// refuses the write-back.
//
// It stands in for the C library's write, sync, copy and free-space
// functions in the test program that links `orvane_full_disk`: a function
// the program defines comes before the C library's for every library it
// loads, Qt's included. Calls on other files, and every call while no
// FullDisk lives, go straight through. One FullDisk at a time.
#pragma once

#include <QString>

class FullDisk {
 public:
  FullDisk(const QString& folder, qint64 freeBytes, bool syncsFail = false);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // How many calls it refused or cut short.
  int refused() const;
};
