#include "platform/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

bool DebugEnabled() {
  const char* value = std::getenv("SNAPDECK_DEBUG");
  return value && *value && std::strcmp(value, "0") != 0;
}

void DebugOut(const char* format, ...) {
  if (!DebugEnabled())
    return;
  char line[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0)
    return;
  const size_t len = std::strlen(line);
  std::fprintf(stderr, "%s%s", line, (len && line[len - 1] == '\n') ? "" : "\n");
}

}  // namespace platform
