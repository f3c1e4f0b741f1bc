#include "platform/ProgramDir.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string ProgramDir() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0)
    return {};
  std::string exe(buf, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos)
    return {};
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

}  // namespace platform
