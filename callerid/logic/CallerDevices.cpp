/*
 * Runs up to five serial ports, each paired by index with a parser that reports back through the
 * private sink methods. Start sets up the parsers and opens the ports in use; bytes then flow from
 * ReadPort through Received into a parser's Feed, which calls the sink before it returns. Commands
 * go out through WriteAll, which goes by the settings the last Start stored. check_ is one flag
 * shared with the parsers: DeviceTest sets it and a Call Keeper parser clears it.
 */
#include "callerid/logic/CallerDevices.h"

#include <QDateTime>

#include "library/settings/PortNames.h"

CallerDevices::CallerDevices(QObject* parent) : QObject(parent) {
  for (int n = 1; n <= kPorts; ++n) {
    ports_[n - 1] = std::make_unique<SerialPort>();
    // The parser keeps pointers to this object and to check_, so both must outlive it; its model
    // stays empty, and bytes are ignored, until Start names one.
    parsers_[n - 1] = std::make_unique<CallerIdParser>(QString(), n, static_cast<CallerIdSink*>(this), &check_);
    status_[n - 1] = QStringLiteral("N");
    connect(ports_[n - 1].get(), &SerialPort::DataReceived, this, [this, n] { ReadPort(n); });
  }
}

CallerDevices::~CallerDevices() { Stop(true); }

SerialPort::Settings CallerDevices::PortSettings(const QString& model, int port) {
  SerialPort::Settings s;
  s.dataBits = 8;
  s.parity = SerialPort::Parity::kNone;
  s.stopBits = SerialPort::StopBits::kOne;
  s.flowControl = SerialPort::FlowControl::kNone;
  if (model == QLatin1String("5")) {
    s.baudRate = 1200;
    s.discardNul = false;
    s.dtr = false;
    s.rts = true;
    if (port == 5) s.flowControl = SerialPort::FlowControl::kAsConfigured;
  } else {
    s.baudRate = 19200;
    s.discardNul = true;
    s.dtr = true;
    s.rts = false;
  }
  return s;
}

void CallerDevices::Start(const CallerSet& set) {
  // Stored before any port opens because WriteAll, called from the loop below, looks up the ports
  // in use here.
  set_ = set;
  model_ = set.text(QStringLiteral("CIDIS"));
  const QString text = CallerIdParser::ModelText(model_);
  const QByteArray key = CallerIdParser::ReadCallKeeperKey();
  for (int n = 1; n <= kPorts; ++n) {
    status_[n - 1] = QStringLiteral("N");
    CallerIdParser& parser = *parsers_[n - 1];
    parser.setModel(model_);
    // setModel resets only when the model changes, so a restart with the same model needs this to
    // discard a half-read frame.
    parser.Reset();
    parser.setClockOfPc(set.on(QStringLiteral("MOSON")));
    parser.setCallKeeperKey(key);
    if (!set.on(QStringLiteral("CIDP%1").arg(n))) continue;
    SerialPort& port = *ports_[n - 1];
    port.Close();
    const QString name = QStringLiteral(" 통신포트 COM%1").arg(n);
    if (!xOpenSerialPort(port, QStringLiteral("COM%1").arg(n), PortSettings(model_, n))) {
      Lines({QString(), name, text + QStringLiteral(" 초기화에 문제가 발생하였습니다.")});
      continue;
    }
    Lines({QString(), name, text + QStringLiteral(" 정상적으로 준비되었습니다.")});
    status_[n - 1] = QStringLiteral("Y");
    if (model_ == QLatin1String("7")) SendBufferCommand();
  }
}

void CallerDevices::Stop(bool all) {
  for (int n = 1; n <= kPorts; ++n) {
    if (all || set_.on(QStringLiteral("CIDP%1").arg(n))) ports_[n - 1]->Close();
    // Checked for each port, so one that is no longer open for another reason also turns to "N".
    if (!ports_[n - 1]->IsOpen()) status_[n - 1] = QStringLiteral("N");
  }
}

void CallerDevices::ReadWaiting() {
  for (int n = 1; n <= kPorts; ++n)
    if (status_[n - 1] == QLatin1String("Y") && ports_[n - 1]->IsOpen() && ports_[n - 1]->WaitForData(0)) ReadPort(n);
}

void CallerDevices::WriteAll(const QByteArray& bytes) {
  for (int n = 1; n <= kPorts; ++n)
    if (set_.on(QStringLiteral("CIDP%1").arg(n)) && ports_[n - 1]->IsOpen())
      ports_[n - 1]->Write(bytes, nullptr, 1000);  // a box that takes nothing is not waited for long
}

void CallerDevices::SendQueryCommand() { WriteAll(QByteArrayLiteral("?")); }
void CallerDevices::SendBufferCommand() { WriteAll(QByteArrayLiteral("SME")); }
void CallerDevices::SendAcknowledge() { WriteAll(QByteArrayLiteral("SIE")); }

void CallerDevices::SendUsbCheck() {
  QByteArray check;
  check.append('\x02').append(' ').append('P').append(QByteArray(18, ' ')).append('\x03');
  WriteAll(check);
}

void CallerDevices::DeviceTest() {
  const QString model = set_.text(QStringLiteral("CIDIS"));
  if (model == QLatin1String("1")) {
    Lines({QString(), QStringLiteral(" 환경설정에서 단말기 종류를 설정하십시오"), QStringLiteral(" 현재 지정된 단말기가 없습니다.")});
    return;
  }
  Lines({QString()});
  // Model "5" is sent nothing: the flag makes its parser take the next packet ending in 0x20 as
  // the answer. Models not listed get only the blank line.
  if (model == QLatin1String("4")) SendQueryCommand();
  else if (model == QLatin1String("5")) check_ = true;
  else if (model == QLatin1String("7")) SendBufferCommand();
  else if (model == QLatin1String("8")) SendUsbCheck();
}

void CallerDevices::ReadPort(int port) {
  const QByteArray bytes = ports_[port - 1]->ReadAll();
  // Counted here rather than in Received, so bytes fed in directly do not add to the port's total.
  received_[port - 1] += bytes.size();
  Received(port, bytes);
}

void CallerDevices::Received(int port, const QByteArray& bytes) {
  if (port < 1 || port > kPorts || bytes.isEmpty()) return;
  CallerIdParser& parser = *parsers_[port - 1];
  parser.Feed(bytes);
  const qint64 noise = parser.noiseBytes();
  if (noise == noiseTold_[port - 1]) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The first noise is told at once; later noise waits for the interval and is told with the next
  // bytes after it. With 3 bytes told at 0 s and 8 reached at 4 s, bytes arriving at 10 s report
  // 8.
  if (noiseTold_[port - 1] != 0 && now - noiseToldAt_[port - 1] < kNoiseReportMs) return;
  noiseTold_[port - 1] = noise;
  noiseToldAt_[port - 1] = now;
  Lines({QString(), NoiseText(port)});
}

QString CallerDevices::NoiseText(int port) const {
  return QStringLiteral(" 통신포트 COM%1 잡음 %L2바이트를 버렸습니다 (버린 자료 %L3건)")
      .arg(port)
      .arg(NoiseBytes(port))
      .arg(DroppedFrames(port));
}

void CallerDevices::DeviceCall(int port, int line, const QString& dateTime, const QString& number,
                               const QString& bufferFlag) {
  if (OnCall) OnCall(port, line, dateTime, number, bufferFlag);
}

void CallerDevices::DeviceAnswer(int, const QStringList& lines) { Lines(lines); }

void CallerDevices::Acknowledge() { SendAcknowledge(); }

void CallerDevices::Lines(const QStringList& lines) {
  if (OnDeviceLines) OnDeviceLines(lines);
}
