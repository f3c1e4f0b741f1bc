#pragma once
// The frame of the programs that time a command from outside: opens the X
// display, starts the command, asks `shown` until it answers true or 30 s
// pass, prints the seconds, then ends the command. `prepare` runs before the
// start and may refuse it. Exit status 0 when shown, 1 when it did not come
// in time, 2 when the measurement could not start.

#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace launchtiming {

inline int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

inline int TimeUntilShown(const char* name, int argc, char** argv, const std::function<bool(Display*)>& prepare,
                          const std::function<bool(Display*, pid_t)>& shown) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", name);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "%s: no X display\n", name);
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  if (!prepare(display))
    return 2;

  const auto start = std::chrono::steady_clock::now();
  pid_t child = -1;
  if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::perror(name);
    return 2;
  }
  const auto deadline = start + std::chrono::seconds(30);
  bool seen = false;
  while (!seen && std::chrono::steady_clock::now() < deadline)
    seen = shown(display, child);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (!seen)
    return 1;
  std::printf("%.4f\n", seconds);
  return 0;
}

}  // namespace launchtiming
