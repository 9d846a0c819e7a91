/*
 * Wraps a QSerialPort that Open creates and Close destroys, so port_ is null whenever the port is
 * closed. Open applies the line settings, reads them back from the device, sets the modem lines
 * and only then passes on the arrival signal; a failure on the way goes through Close. Reading
 * takes what QSerialPort has buffered, while Write and WaitForData block the caller for a limited
 * time and need no event loop.
 */
#include "platform/ports/SerialPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <sys/stat.h>
#include <termios.h>
#include <sys/sysmacros.h>

namespace {

// kNone leaves the switch for the return at the end, which also serves any value outside the
// enumeration.
QSerialPort::Parity ToQt(SerialPort::Parity p) {
  switch (p) {
    case SerialPort::Parity::kOdd: return QSerialPort::OddParity;
    case SerialPort::Parity::kEven: return QSerialPort::EvenParity;
    case SerialPort::Parity::kMark: return QSerialPort::MarkParity;
    case SerialPort::Parity::kSpace: return QSerialPort::SpaceParity;
    case SerialPort::Parity::kNone: break;
  }
  return QSerialPort::NoParity;
}

QSerialPort::StopBits ToQt(SerialPort::StopBits s) {
  switch (s) {
    case SerialPort::StopBits::kOneAndHalf: return QSerialPort::OneAndHalfStop;
    case SerialPort::StopBits::kTwo: return QSerialPort::TwoStop;
    case SerialPort::StopBits::kOne: break;
  }
  return QSerialPort::OneStop;
}

// Unix98 pseudo-terminal slaves have the major numbers 136 to 143.
bool IsPseudoTerminal(const QString& path) {
  // stat follows symbolic links, so a link to a pseudo-terminal is recognised too.
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  return major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

// Whether the device's line holds the data bits, parity and stop bits asked
// for (a device may drop some without an error).
bool LineHolds(int fd, const SerialPort::Settings& settings) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // The index runs from 0 for 5 bits to 3 for 8 bits. Open has to refuse other values before this
  // is called, or the lookup would leave the table.
  if ((t.c_cflag & CSIZE) != kSizes[settings.dataBits - 5]) return false;
  const bool parity = settings.parity != SerialPort::Parity::kNone;
  if (bool(t.c_cflag & PARENB) != parity) return false;
  // The odd/even flag is compared only for odd and even parity; for mark and space it is enough
  // that parity is switched on.
  if (parity && settings.parity != SerialPort::Parity::kMark && settings.parity != SerialPort::Parity::kSpace &&
      bool(t.c_cflag & PARODD) != (settings.parity == SerialPort::Parity::kOdd))
    return false;
  // termios has one flag for more than one stop bit, so one and a half and two both expect it set.
  return bool(t.c_cflag & CSTOPB) == (settings.stopBits != SerialPort::StopBits::kOne);
}

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent) {}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::IsOpen() const { return port_ && port_->isOpen(); }

bool SerialPort::Open(const QString& devicePath, const Settings& settings, QString* detail) {
  Close();
  // Kept after a failed Open and after Close, so DevicePath still names the device last tried.
  path_ = devicePath;
  auto fail = [&](const QString& why) {
    if (detail) *detail = why;
    Close();
    return false;
  };
  if (devicePath.isEmpty() || !QFileInfo::exists(devicePath))
    return fail(QStringLiteral("no such device: %1").arg(devicePath));
  if (settings.dataBits < 5 || settings.dataBits > 8)
    return fail(QStringLiteral("data bits %1 out of 5 to 8").arg(settings.dataBits));

  port_ = new QSerialPort(this);
  port_->setPortName(devicePath);
  if (!port_->open(QIODevice::ReadWrite)) return fail(port_->errorString());

  // Every setting is tried; a pseudo-terminal keeps 8 data bits without
  // parity whatever it is asked, and still carries the bytes.
  bool lines = port_->setBaudRate(settings.baudRate);
  // The setter stands left of && so that it runs even when an earlier one failed; the other way
  // round, the first refusal would skip the rest.
  lines = port_->setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) && lines;
  lines = port_->setParity(ToQt(settings.parity)) && lines;
  lines = port_->setStopBits(ToQt(settings.stopBits)) && lines;
  if (settings.flowControl != FlowControl::kAsConfigured) {
    const QSerialPort::FlowControl flow = settings.flowControl == FlowControl::kHardware   ? QSerialPort::HardwareControl
                                          : settings.flowControl == FlowControl::kSoftware ? QSerialPort::SoftwareControl
                                                                                            : QSerialPort::NoFlowControl;
    lines = port_->setFlowControl(flow) && lines;
  }
  // Read back only when every setter reported success; one mismatch makes the whole result false.
  lines = lines && LineHolds(port_->handle(), settings);
  // A pseudo-terminal may go on with refused settings, and LineSettingsSet then reports false. Any
  // other device fails here.
  if (!port_->isOpen() || (!lines && !IsPseudoTerminal(devicePath)))
    return fail(lines ? port_->errorString() : QStringLiteral("the device refused the line settings"));
  lineSettingsSet_ = lines;

  // A device without modem lines (a pseudo-terminal) refuses these; the
  // port works all the same.
  modemLinesSet_ = port_->setDataTerminalReady(settings.dtr);
  if (!port_->isOpen()) return fail(port_->errorString());
  // Under hardware flow control RTS belongs to the driver and QSerialPort refuses to set it, so it
  // is skipped and counts as set. RTS is tried even when DTR was refused.
  modemLinesSet_ = (settings.flowControl == FlowControl::kHardware || port_->setRequestToSend(settings.rts)) &&
                   modemLinesSet_;
  if (!port_->isOpen()) return fail(port_->errorString());
  // Removes the error that a refused modem line leaves behind, so it is not taken for a later
  // failure.
  port_->clearError();

  discardNul_ = settings.discardNul;
  connect(port_, &QSerialPort::readyRead, this, &SerialPort::DataReceived);
  return true;
}

void SerialPort::Close() {
  if (!port_) return;
  // Cut off before closing, so that nothing the port emits while closing reaches listeners as
  // DataReceived.
  port_->disconnect(this);
  if (port_->isOpen()) port_->close();
  delete port_;
  port_ = nullptr;
  modemLinesSet_ = false;
  lineSettingsSet_ = false;
}

QByteArray SerialPort::ReadAll() {
  if (!IsOpen()) return QByteArray();
  QByteArray bytes = port_->readAll();
  // Replacing with an empty array removes the byte: "A", NUL, "B" becomes "AB". If only NULs came,
  // the result is empty although DataReceived was emitted or WaitForData returned true.
  if (discardNul_) bytes.replace('\0', QByteArray());
  return bytes;
}

bool SerialPort::WaitForData(int msecs) {
  if (!IsOpen()) return false;
  // Buffered bytes are checked first, because waitForReadyRead waits for new ones and could use up
  // the whole time with data already there.
  return port_->bytesAvailable() > 0 || port_->waitForReadyRead(msecs);
}

bool SerialPort::Write(const QByteArray& bytes, QString* detail, int msecs) {
  if (!IsOpen()) {
    if (detail) *detail = QStringLiteral("port not open");
    return false;
  }
  // This only puts the bytes in QSerialPort's buffer; the loop below gets them to the device.
  if (port_->write(bytes) != bytes.size()) {
    if (detail) *detail = port_->errorString();
    return false;
  }
  QElapsedTimer waited;
  waited.start();
  while (port_->bytesToWrite() > 0) {
    const int left = msecs - int(waited.elapsed());
    // One wait may end after only part of the buffer has gone, so the loop repeats with what is
    // left of the total time.
    if (left <= 0 || !port_->waitForBytesWritten(left)) {
      if (detail) *detail = port_->bytesToWrite() > 0 ? QStringLiteral("the device took no data in time") : port_->errorString();
      // The buffer decides, not the result of the wait: if it has emptied by now, the write counts
      // as done.
      return port_->bytesToWrite() == 0;
    }
  }
  return true;
}
