// A device written like a file: the printer on the parallel port
// (/dev/lp0, /dev/usb/lp0) or whatever path the settings name for it.
// Opened for writing without truncating; every piece goes out whole at once
// (no buffering), or the write reports a failure. Nothing is read back.
//
// Errors are the system's detail text; the library turns them into
// sentences for the user. One thread at a time.
#pragma once

#include <QByteArray>
#include <QString>

class DevicePort {
 public:
  DevicePort() = default;
  ~DevicePort() { Close(); }
  DevicePort(const DevicePort&) = delete;
  DevicePort& operator=(const DevicePort&) = delete;

  // Opens the existing device at `devicePath` (closing an open one first).
  // False, with *detail, when it is missing or refuses to be opened.
  bool Open(const QString& devicePath, QString* detail = nullptr);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const QString& DevicePath() const { return path_; }

  // Writes every byte of `bytes`, waiting at most `msecs` for a busy
  // device. False, with *detail, when it fails or stays busy; bytes may
  // then have gone out in part.
  bool Write(const QByteArray& bytes, QString* detail = nullptr, int msecs = 5000);

 private:
  int fd_ = -1;
  QString path_;
};
