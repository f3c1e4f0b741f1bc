/*
 * Plays the serial line between camera and host through a pseudo-terminal pair: master_ is the
 * camera's end, device_ a spare handle on the host's. Open sets up both and undoes a partial setup
 * through Close. After Unplug the reading calls answer 0 and no more bytes can be written.
 */
#include "tools/camsim/PseudoTerminal.h"

#include "platform/SerialPort.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace camsim {
namespace {

constexpr int kWriteWaitMs = 2000;

}  // namespace

PseudoTerminal::~PseudoTerminal() { Close(); }

bool PseudoTerminal::Open() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0)
    return false;
  master_ = master;
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    Close();
    return false;
  }
  path_ = name;
  device_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  if (device_ < 0 || tcgetattr(device_, &t) != 0) {
    Close();
    return false;
  }
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&t, B19200);
  cfsetospeed(&t, B19200);
  const int flags = fcntl(master, F_GETFL);
  // Non-blocking mode lets Read return at once and leaves Write to wait in poll, with a time
  // limit.
  if (tcsetattr(device_, TCSANOW, &t) != 0 || flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0) {
    Close();
    return false;
  }
  return true;
}

uint32_t PseudoTerminal::HostBaud() const {
  termios t{};
  // One copy serves the check and the call, since Unplug may set master_ to -1 in between.
  const int master = master_;
  if (master < 0 || tcgetattr(master, &t) != 0)  // on the master this reads the device side
    return 0;
  return platform::SerialPort::BaudOf(cfgetospeed(&t));
}

int PseudoTerminal::PendingInput() const {
  int n = 0;
  const int master = master_;
  if (master < 0 || ioctl(master, FIONREAD, &n) != 0)
    return 0;
  return n;
}

int PseudoTerminal::Read(uint8_t* buffer, size_t size) {
  if (master_ < 0)
    return 0;
  const ssize_t n = ::read(master_, buffer, size);
  return n > 0 ? static_cast<int>(n) : 0;
}

bool PseudoTerminal::Write(const uint8_t* bytes, size_t count) {
  size_t sent = 0;
  while (master_ >= 0 && sent < count) {
    const ssize_t n = ::write(master_, bytes + sent, count - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno != EAGAIN)
      return false;
    // The limit applies to each wait, not to the whole write, so a slow but steady reader does not
    // run into it. A false result can follow a partly sent buffer.
    pollfd p{master_, POLLOUT, 0};
    if (::poll(&p, 1, kWriteWaitMs) <= 0)
      return false;
  }
  return sent == count;
}

void PseudoTerminal::Unplug() {
  // The exchange hands the descriptor to one caller only, so repeated calls do not close it twice.
  if (const int master = master_.exchange(-1); master >= 0)
    ::close(master);
}

void PseudoTerminal::Close() {
  Unplug();
  if (device_ >= 0)
    ::close(device_);
  device_ = -1;
}

}  // namespace camsim
