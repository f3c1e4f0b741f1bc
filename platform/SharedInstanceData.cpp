#include "platform/SharedInstanceData.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

#include "platform/Paths.h"

namespace platform {
namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "ok\n";
constexpr int kClientPatienceMs = 1000;  // a client that connects and says nothing is dropped after this

std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Holds the counter file's lock. A process stopped while holding it must not
// stall a start for long, so the wait is bounded; without the lock the count
// is left as it is.
class CounterLock {
 public:
  explicit CounterLock(int fd) : fd_(fd) {
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + seconds(2);
    while (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || steady_clock::now() > giveUp) {
        fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(milliseconds(5));
    }
  }
  ~CounterLock() {
    if (fd_ >= 0)
      flock(fd_, LOCK_UN);
  }
  CounterLock(const CounterLock&) = delete;
  CounterLock& operator=(const CounterLock&) = delete;

  bool Held() const { return fd_ >= 0; }

  uint32_t Read() const {
    uint32_t count = 0;
    return pread(fd_, &count, sizeof count, 0) == sizeof count ? count : 0;
  }
  void Write(uint32_t count) const {
    if (pwrite(fd_, &count, sizeof count, 0) != sizeof count) {
      // The count is advice only: who is first comes from the lock.
    }
  }

 private:
  int fd_;
};

void CloseFd(int& fd) {
  if (fd >= 0)
    close(fd);
  fd = -1;
}

bool SameUser(int socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == geteuid();
}

// Waits for `fd` to become readable, or for `wakeFd` (when given); false on
// time-out, wake-up or error.
bool WaitReadable(int fd, int wakeFd, int timeoutMs) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0 && errno == EINTR)
      continue;
    return ready > 0 && (fds[0].revents & (POLLIN | POLLHUP)) && !(wakeFd >= 0 && fds[1].revents);
  }
}

// Reads a short line; empty on time-out or a closed connection.
std::string ReadLine(int fd, int timeoutMs) {
  char buffer[16];
  if (!WaitReadable(fd, -1, timeoutMs))
    return {};
  const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path)
    return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

bool MakeInstanceFolder(const std::string& name, std::string& folder, std::string& error) {
  if (!IsSafeLeafName(name)) {
    error = "unusable instance name \"" + name + "\"";
    return false;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* temp = std::getenv("TMPDIR");
  if (runtime && runtime[0] == '/')
    folder = std::string(runtime) + '/' + name;
  else
    folder = std::string(temp && temp[0] == '/' ? temp : "/tmp") + '/' + name + '-' +
             std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = SystemError(folder);
    return false;
  }
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0) {
    error = SystemError(folder);
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    error = folder + ": not a folder of this user's own";
    return false;
  }
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
    error = SystemError(folder);
    return false;
  }
  return true;
}

SharedInstanceData::SharedInstanceData(std::string name) : name_(std::move(name)) {}

SharedInstanceData::~SharedInstanceData() { Leave(); }

std::string SharedInstanceData::PathOf(const char* leaf) const { return folder_ + '/' + leaf; }

bool SharedInstanceData::Enter() {
  if (entered_)
    return true;
  error_.clear();
  if (!MakeInstanceFolder(name_, folder_, error_))
    return false;
  constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  counterFd_ = open(PathOf("instances").c_str(), kFlags, 0600);
  firstFd_ = open(PathOf("first.lock").c_str(), kFlags, 0600);
  if (counterFd_ < 0 || firstFd_ < 0) {
    error_ = SystemError(folder_);
    CloseFd(counterFd_);
    CloseFd(firstFd_);
    return false;
  }
  const CounterLock lock(counterFd_);
  first_ = flock(firstFd_, LOCK_EX | LOCK_NB) == 0;
  if (!first_)
    CloseFd(firstFd_);
  else if (!Listen())
    error_ = SystemError(PathOf("first.sock"));
  // The first instance starts the count afresh: what an instance that
  // crashed left in it counts nobody.
  if (lock.Held())
    lock.Write(first_ ? 1 : lock.Read() + 1);
  entered_ = true;
  return true;
}

uint32_t SharedInstanceData::RunningInstances() const {
  const CounterLock lock(counterFd_);
  return lock.Held() ? lock.Read() : 0;
}

// Only the holder of the first lock gets here, so a socket left in the
// folder belongs to an instance that is gone.
bool SharedInstanceData::Listen() {
  const std::string path = PathOf("first.sock");
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    errno = ENAMETOOLONG;
    return false;
  }
  unlink(path.c_str());
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0)
    return false;
  if (bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 8) != 0) {
    CloseFd(listenFd_);
    return false;
  }
  return true;
}

bool SharedInstanceData::ServeRaiseRequests(std::function<void()> onRaise) {
  if (!first_ || listenFd_ < 0 || server_.joinable())
    return false;
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0)
    return false;
  onRaise_ = std::move(onRaise);
  server_ = std::thread([this] { Serve(); });
  return true;
}

void SharedInstanceData::Serve() {
  while (WaitReadable(listenFd_, wakeFd_, -1)) {
    const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      // Out of descriptors the connection stays pending: pause instead of spinning.
      WaitReadable(wakeFd_, -1, 100);
      continue;
    }
    Answer(client);
    close(client);
  }
}

void SharedInstanceData::Answer(int client) {
  if (!SameUser(client) || ReadLine(client, kClientPatienceMs) != kRequest)
    return;
  onRaise_();
  if (send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL) < 0) {
    // The asking process is gone; nothing to tell.
  }
}

bool SharedInstanceData::AskFirstToRaise(int timeoutMs) {
  sockaddr_un address;
  if (first_ || !entered_ || !FillAddress(PathOf("first.sock"), address))
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  const bool raised =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      SameUser(fd) &&
      send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == sizeof kRequest - 1 &&
      ReadLine(fd, timeoutMs) == kAnswer;
  close(fd);
  return raised;
}

void SharedInstanceData::Leave() {
  if (!entered_)
    return;
  if (server_.joinable()) {
    const uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
      // Only a full counter refuses, and then a wake-up is pending already.
    }
    server_.join();
  }
  CloseFd(wakeFd_);
  {
    const CounterLock lock(counterFd_);
    if (lock.Held()) {
      const uint32_t count = lock.Read();
      lock.Write(count > 0 ? count - 1 : 0);
    }
    if (first_) {
      CloseFd(listenFd_);
      unlink(PathOf("first.sock").c_str());
      CloseFd(firstFd_);  // gives the place up
    }
  }
  CloseFd(counterFd_);
  first_ = false;
  entered_ = false;
}

}  // namespace platform
