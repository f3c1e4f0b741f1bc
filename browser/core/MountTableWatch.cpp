#include "browser/core/MountTableWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "browser/core/VolumeList.h"

namespace browser {
namespace {

std::string WholeText(const std::string& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

MountTableWatch::MountTableWatch() {
  const char* standIn = std::getenv(VolumeList::kMountInfoVariable);
  if (standIn && *standIn) {
    standIn_ = standIn;
    lastText_ = WholeText(standIn_);
    return;
  }
  fd_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
}

MountTableWatch::~MountTableWatch() {
  if (fd_ >= 0)
    close(fd_);
}

bool MountTableWatch::Changed() {
  if (!standIn_.empty()) {
    std::string text = WholeText(standIn_);
    if (text == lastText_)
      return false;
    lastText_ = std::move(text);
    return true;
  }
  if (fd_ < 0)
    return false;
  pollfd watched{fd_, POLLPRI, 0};
  return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLPRI | POLLERR)) != 0;
}

}  // namespace browser
