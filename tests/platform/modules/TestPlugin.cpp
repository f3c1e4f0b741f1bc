// A plug-in for the dynamic library tests: entry points of its own, and a
// need for the C library, whose symbols the loader then also finds through
// this plug-in's handle.

#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int PlatformTestPluginAnswer() { return 42; }

extern "C" __attribute__((visibility("default"))) int PlatformTestPluginProcess() {
  return static_cast<int>(getpid());
}
