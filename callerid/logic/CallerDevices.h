// The serial caller-ID devices of this PC: the ports COM1 to COM5 that
// SLCALLER.INI [SET] marks in use (CIDP1 .. CIDP5), opened through the
// port layer (LOG/SLPORT.INI [PORTS] names each port's device) with the
// line settings of the model (CIDIS), each with its own parser.
//
//   model "5"    1200 baud, NUL bytes kept, DTR off, RTS on; COM5 keeps
//                the flow control it is configured with
//   the others   19200 baud, NUL bytes dropped, DTR on, RTS off
//   all          8 data bits, no parity, one stop bit, no flow control
//
// Start() tells the device page about every port it tries: ready (" 통신
// 포트 COMn" and "... 정상적으로 준비되었습니다.") or failed ("...
// 초기화에 문제가 발생하였습니다."); a port that fails is skipped and the
// others still open. A Callstar with buffer is asked for its stored calls
// ("SME") as soon as its port opens.
//
// Received bytes go to the port's parser as they arrive; calls go to
// OnCall with the PC's time, the device's answers to the device page.
// Noise a port's parser throws away is counted per port and told on the
// device page (at the first noise, then at most every kNoiseReportMs).
// Commands go to every port in use that is open. User-interface thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

#include "callerid/logic/CallerIdParser.h"
#include "callerid/logic/CallerSettings.h"
#include "platform/ports/SerialPort.h"

class CallerDevices : public QObject, private CallerIdSink {
  Q_OBJECT
 public:
  static constexpr int kPorts = 5;

  explicit CallerDevices(QObject* parent = nullptr);
  ~CallerDevices() override;

  // A call: port 1..5, line as the device gave it, dateTime
  // "YYYY.MM.DD HH:MM", bufferFlag "B" for a stored call.
  std::function<void(int port, int line, const QString& dateTime, const QString& number, const QString& bufferFlag)>
      OnCall;
  // Lines for the device page (the first of a message is blank).
  std::function<void(const QStringList& lines)> OnDeviceLines;

  // The line settings of a model's port n.
  static SerialPort::Settings PortSettings(const QString& model, int port);

  // Opens the ports in use (closing any open one first).
  void Start(const CallerSet& set);
  // Closes the ports in use; `all` closes every port (the settings dialog).
  void Stop(bool all = false);
  // Reads what has already arrived on the open ports, without waiting for
  // the event loop to announce it: a ring that came while the program was
  // starting is answered before its windows are drawn.
  void ReadWaiting();

  // "?", "SME", STX " P" + 18 blanks ETX, "SIE".
  void SendQueryCommand();
  void SendBufferCommand();
  void SendUsbCheck();
  void SendAcknowledge();
  // The check button: the command that makes the model answer.
  void DeviceTest();

  // "Y" opened, "N" not opened or failed.
  QString PortStatus(int port) const { return status_.at(port - 1); }
  SerialPort* Port(int port) const { return ports_.at(port - 1).get(); }
  const QString& model() const { return model_; }
  bool checkFlag() const { return check_; }

  // How many bytes port n has read since the object was made.
  qint64 ReceivedBytes(int port) const { return received_.at(port - 1); }
  // Feeds bytes to port n's parser as if they had arrived (benchmarks).
  void Received(int port, const QByteArray& bytes);
  // Bytes and frames port n's parser threw away as noise.
  qint64 NoiseBytes(int port) const { return parsers_.at(port - 1)->noiseBytes(); }
  qint64 DroppedFrames(int port) const { return parsers_.at(port - 1)->droppedFrames(); }
  // The device page's line for port n's noise (" 통신포트 COM1 잡음 ...").
  QString NoiseText(int port) const;

  static constexpr qint64 kNoiseReportMs = 10000;

 private:
  void DeviceCall(int port, int line, const QString& dateTime, const QString& number,
                  const QString& bufferFlag) override;
  void DeviceAnswer(int port, const QStringList& lines) override;
  void Acknowledge() override;
  void Lines(const QStringList& lines);
  void WriteAll(const QByteArray& bytes);
  void ReadPort(int port);

  QString model_;
  CallerSet set_;
  bool check_ = false;
  std::array<std::unique_ptr<SerialPort>, kPorts> ports_;
  std::array<std::unique_ptr<CallerIdParser>, kPorts> parsers_;
  std::array<QString, kPorts> status_;
  std::array<qint64, kPorts> received_ = {};
  // Noise already told on the device page, and when (ms since the epoch).
  std::array<qint64, kPorts> noiseTold_ = {};
  std::array<qint64, kPorts> noiseToldAt_ = {};
};
