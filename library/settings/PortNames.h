// The serial and parallel ports of this PC under the names the shop's
// settings use: "COM1" ... "COM30" and "LPT1". Each names a device path,
// kept per PC in section [PORTS] of LOG/SLPORT.INI (key: the port name,
// value: the path), for example "COM3=/dev/ttyUSB0" for a USB adapter. A
// port without an entry (or with a blank one) is the usual device: COMn is
// /dev/ttyS<n-1>, LPT1 is /dev/lp0.
//
// Nothing is cached: every call reads the file. User-interface thread.
#pragma once

#include <QString>

#include "platform/ports/DevicePort.h"
#include "platform/ports/SerialPort.h"

// The port's name as the settings write it ("com3 " -> "COM3"); "" when the
// text names no port (COM0, COM31, LPT2, COM01 ...).
QString xPortName(const QString& text);
// The device of a port when the settings name none; "" for no port.
QString xDefaultPortDevice(const QString& name);
// The device path of a port on this PC; "" when `name` names no port.
QString xPortDevice(const QString& name);

// Opens the serial port `name` with `settings`. False, with *error one
// Korean sentence naming the port and its device, when the name is no
// serial port's or the device cannot be opened.
bool xOpenSerialPort(SerialPort& port, const QString& name, const SerialPort::Settings& settings,
                     QString* error = nullptr);
// Opens the port `name` ("LPT1", or a serial port used as a plain device)
// for writing. False, with *error as above.
bool xOpenDevicePort(DevicePort& port, const QString& name, QString* error = nullptr);
