/*
 * Opens a pseudo-terminal pair that acts as a serial line: Send() and Receive() use the master
 * end, while line() reads back the settings made on the slave. Those belong to the terminal and
 * not to one descriptor, so slave_ also shows what another opener of the slave path has set.
 */
#include "tests/support/PtyPair.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair() {
  char name[256] = {};
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  // Raw mode keeps the terminal from echoing sent bytes back to the master and from translating
  // line ends.
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  master_ = master;
  slave_ = slave;
  slavePath_ = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

bool PtyPair::Send(const QByteArray& bytes) {
  if (master_ < 0) return false;
  qsizetype done = 0;
  // write() may take only part: after 60 of 100 bytes the next round sends the other 40.
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

QByteArray PtyPair::Receive(int count, int msecs) {
  QByteArray got;
  if (master_ < 0) return got;
  QElapsedTimer waited;
  waited.start();
  while (count <= 0 || got.size() < count) {
    const int left = msecs - int(waited.elapsed());
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    // Without a count, 100 ms of silence ends the reading; with one, all the remaining time may
    // pass. The result can exceed count, as one read takes up to 4096 bytes.
    const int ready = ::poll(&p, 1, count <= 0 ? std::min(left, 100) : left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(p.revents & POLLIN)) break;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, n);
  }
  return got;
}

PtyPair::Line PtyPair::line() const {
  Line l;
  termios t{};
  if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0) return l;
  static const struct {
    speed_t speed;
    int baud;
  } kSpeeds[] = {{B1200, 1200},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},
                 {B19200, 19200}, {B38400, 38400}, {B57600, 57600},   {B115200, 115200}};
  const speed_t speed = ::cfgetospeed(&t);
  for (const auto& s : kSpeeds)
    if (s.speed == speed) l.baudRate = s.baud;
  switch (t.c_cflag & CSIZE) {
    case CS5: l.dataBits = 5; break;
    case CS6: l.dataBits = 6; break;
    case CS7: l.dataBits = 7; break;
    default: l.dataBits = 8; break;
  }
  // PARODD counts only when PARENB is set: CS7 with PARENB alone gives 7 data bits and 'E'.
  l.parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
  l.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  l.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
  l.softwareFlow = (t.c_iflag & (IXON | IXOFF)) != 0;
  return l;
}
