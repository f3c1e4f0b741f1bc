#include "platform/SerialPort.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Ticks.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

// The tick count may run faster than the wall clock in tests; waiting in short
// slices and re-reading it keeps every deadline on the tick count.
constexpr uint32_t kPollSliceMs = 10;

std::mutex g_observerMutex;
std::function<void(size_t)> g_writeObserver;

void ReportWrite(size_t count) {
  std::function<void(size_t)> observer;
  {
    std::lock_guard lock(g_observerMutex);
    observer = g_writeObserver;
  }
  if (observer)
    observer(count);
}

struct BaudCode {
  uint32_t baud;
  speed_t code;
};

constexpr BaudCode kBaudCodes[] = {
    {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedCode(uint32_t baud, speed_t* code) {
  for (const BaudCode& b : kBaudCodes) {
    if (b.baud == baud) {
      *code = b.code;
      return true;
    }
  }
  return false;
}

bool SetSpeed(termios* t, uint32_t baud) {
  speed_t code;
  return SpeedCode(baud, &code) && cfsetispeed(t, code) == 0 && cfsetospeed(t, code) == 0;
}

bool SizeFlag(int dataBits, tcflag_t* flag) {
  switch (dataBits) {
    case 5: *flag = CS5; return true;
    case 6: *flag = CS6; return true;
    case 7: *flag = CS7; return true;
    case 8: *flag = CS8; return true;
    default: return false;
  }
}

// The user hive's Platform\Ports value "COM<port>"; empty when it is not a text.
std::string RegistryPortPath(const std::string& name) {
  RegKey key{};
  if (RegOpenKey(HKEY_CURRENT_USER, "Platform\\Ports", &key) != kRegOk)
    return {};
  std::string path(kMaxPath, '\0');
  uint32_t type = 0;
  uint32_t size = static_cast<uint32_t>(path.size());
  const int result = RegQueryValue(key, name.c_str(), &type, path.data(), &size);
  RegCloseKey(key);
  if (result != kRegOk || type != kRegSz)
    return {};
  path.resize(strnlen(path.data(), size));
  return path;
}

}  // namespace

uint32_t SerialPort::BaudOf(speed_t code) {
  for (const BaudCode& b : kBaudCodes) {
    if (b.code == code)
      return b.baud;
  }
  return 0;
}

std::string SerialPort::DevicePath(int port) {
  if (port < kFirstPort || port > kLastPort)
    return {};
  const std::string name = "COM" + std::to_string(port);
  if (const char* env = std::getenv(("SNAPDECK_" + name).c_str()); env && *env)
    return env;
  if (std::string path = RegistryPortPath(name); !path.empty())
    return path;
  return "/dev/ttyS" + std::to_string(port - 1);
}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(int port, uint32_t baud, int dataBits) {
  if (fd_ >= 0)
    return false;
  const std::string path = DevicePath(port);
  tcflag_t sizeFlag;
  if (path.empty() || !SizeFlag(dataBits, &sizeFlag))
    return false;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  termios t{};
  bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0 && tcgetattr(fd, &t) == 0;
  if (ok) {
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= sizeFlag | CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN 1 an empty non-blocking read says EAGAIN, so 0 means hang-up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ok = SetSpeed(&t, baud) && tcsetattr(fd, TCSANOW, &t) == 0;
  }
  if (!ok) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  settings_ = t;
  return true;
}

bool SerialPort::Close() {
  if (fd_ < 0)
    return false;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

bool SerialPort::Wait(short events, uint32_t timeoutMs) const {
  pollfd p{fd_, events, 0};
  const int slice = static_cast<int>(timeoutMs < kPollSliceMs ? timeoutMs : kPollSliceMs);
  const int r = ::poll(&p, 1, slice);
  if (r < 0)
    return errno == EINTR;
  // A hang-up with data still waiting lets the read take the data first.
  return (p.revents & POLLNVAL) == 0 && ((p.revents & (POLLERR | POLLHUP)) == 0 || (p.revents & events));
}

int SerialPort::Transfer(bool reading, uint8_t* bytes, size_t count, uint32_t timeoutMs) {
  if (fd_ < 0)
    return -1;
  size_t done = 0;
  const uint32_t start = TickCount();
  while (done < count) {
    const ssize_t n = reading ? ::read(fd_, bytes + done, count - done) : ::write(fd_, bytes + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n == 0)
      return -1;  // the other side hung up
    if (errno == EINTR)
      continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      return -1;
    const uint32_t elapsed = TickCount() - start;
    if (elapsed >= timeoutMs)
      break;
    if (!Wait(reading ? POLLIN : POLLOUT, timeoutMs - elapsed))
      return -1;
  }
  return static_cast<int>(done);
}

int SerialPort::Read(void* buffer, size_t count, uint32_t timeoutMs) {
  return Transfer(true, static_cast<uint8_t*>(buffer), count, timeoutMs);
}

bool SerialPort::Write(const void* data, size_t count, uint32_t timeoutMs) {
  // write(2) only reads the bytes.
  const int sent = Transfer(false, static_cast<uint8_t*>(const_cast<void*>(data)), count, timeoutMs);
  if (sent < 0 || static_cast<size_t>(sent) != count || tcdrain(fd_) != 0)
    return false;
  ReportWrite(count);
  return true;
}

void SerialPort::SetWriteObserver(std::function<void(size_t count)> observer) {
  std::lock_guard lock(g_observerMutex);
  g_writeObserver = std::move(observer);
}

bool SerialPort::SetBaud(uint32_t baud) {
  if (fd_ < 0)
    return false;
  termios t = settings_;
  if (!SetSpeed(&t, baud))
    return false;
  settings_ = t;
  return ApplySettings();
}

bool SerialPort::SetFlowControl(bool hardware, bool software) {
  if (fd_ < 0)
    return false;
  settings_.c_cflag = hardware ? (settings_.c_cflag | CRTSCTS) : (settings_.c_cflag & ~CRTSCTS);
  settings_.c_iflag = software ? (settings_.c_iflag | IXON | IXOFF) : (settings_.c_iflag & ~(IXON | IXOFF));
  return ApplySettings();
}

bool SerialPort::ApplySettings() { return fd_ >= 0 && tcsetattr(fd_, TCSANOW, &settings_) == 0; }

}  // namespace platform
