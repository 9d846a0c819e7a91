// One serial device opened by its path (/dev/ttyS0, /dev/ttyUSB0, a
// pseudo-terminal's slave) with line settings: speed, data bits, parity,
// stop bits, flow control, the modem lines DTR and RTS, and whether
// received NUL bytes are dropped.
//
// Received bytes are announced by DataReceived (the received-character
// event) on the thread that owns the object, once the event loop runs;
// ReadAll takes what has arrived. Writes go out whole or report a failure.
//
// A device without modem lines (a pseudo-terminal) still opens: DTR and RTS
// are then left as they are and ModemLinesSet() is false. Errors are the
// system's detail text; the library turns them into sentences for the
// user. One thread at a time.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

class SerialPort : public QObject {
  Q_OBJECT
 public:
  enum class Parity { kNone, kOdd, kEven, kMark, kSpace };
  enum class StopBits { kOne, kOneAndHalf, kTwo };
  // kAsConfigured leaves the device's flow control as it is.
  enum class FlowControl { kNone, kHardware, kSoftware, kAsConfigured };

  struct Settings {
    qint32 baudRate = 9600;
    int dataBits = 8;  // 5 to 8
    Parity parity = Parity::kNone;
    StopBits stopBits = StopBits::kOne;
    FlowControl flowControl = FlowControl::kNone;
    bool dtr = true;
    bool rts = false;
    bool discardNul = false;
  };

  explicit SerialPort(QObject* parent = nullptr);
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device at `devicePath` (closing an open one first) and applies
  // `settings`. False, with *detail set, when the device is missing, cannot
  // be opened or (unless a pseudo-terminal) refuses a line setting; the port
  // is then closed.
  bool Open(const QString& devicePath, const Settings& settings, QString* detail = nullptr);
  // Closes the device; harmless when closed.
  void Close();
  bool IsOpen() const;
  const QString& DevicePath() const { return path_; }
  // Whether DTR and RTS took the settings' values (false on a device
  // without modem lines).
  bool ModemLinesSet() const { return modemLinesSet_; }
  // Whether speed, data bits, parity, stop bits and flow control all took
  // the settings' values.
  bool LineSettingsSet() const { return lineSettingsSet_; }

  // The bytes received and not read yet (NUL bytes dropped when the
  // settings ask for it).
  QByteArray ReadAll();
  // Waits up to `msecs` for received bytes without an event loop; true when
  // some are waiting.
  bool WaitForData(int msecs);

  // Writes every byte of `bytes`, waiting up to `msecs` for the device to
  // take them. False, with *detail, when the port is closed or not every
  // byte went out in time.
  bool Write(const QByteArray& bytes, QString* detail = nullptr, int msecs = 3000);

 signals:
  // Bytes arrived; ReadAll takes them.
  void DataReceived();

 private:
  QSerialPort* port_ = nullptr;
  QString path_;
  bool discardNul_ = false;
  bool modemLinesSet_ = false;
  bool lineSettingsSet_ = false;
};
