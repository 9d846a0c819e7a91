// A pseudo-terminal pair standing in for a serial device: the program opens
// slavePath() as its port (through the settings, as "COM1"), and the test
// plays the device on the master end: Send() puts bytes on the line towards
// the program, Receive() takes what the program wrote.
//
// The slave end starts raw (no echo, no line editing, no CR/LF changes) and
// stays open inside the pair, so the line keeps working while the program
// closes and reopens its port. A pseudo-terminal has no modem lines: DTR and
// RTS are refused, which the port layer accepts.
#pragma once

#include <QByteArray>
#include <QString>

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // False when no pseudo-terminal could be made (error() says why).
  bool ok() const { return master_ >= 0; }
  const QString& error() const { return error_; }
  const QString& slavePath() const { return slavePath_; }

  // The line settings the program left on the slave end.
  struct Line {
    int baudRate = 0;
    int dataBits = 0;
    char parity = 'N';  // 'N', 'O', 'E'
    int stopBits = 1;
    bool hardwareFlow = false;
    bool softwareFlow = false;
  };
  Line line() const;

  // Writes `bytes` on the master end; true when every byte went.
  bool Send(const QByteArray& bytes);
  // What the program wrote: waits up to `msecs` until `count` bytes have
  // arrived (count <= 0: until nothing more comes for 100 ms) and returns
  // what came, possibly fewer bytes.
  QByteArray Receive(int count, int msecs = 3000);

 private:
  int master_ = -1;
  int slave_ = -1;
  QString slavePath_;
  QString error_;
};
