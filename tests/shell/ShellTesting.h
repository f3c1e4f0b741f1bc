#pragma once
// The program started as a process of its own on the virtual X server: its
// user hive and instance folder in a private folder, its main window found
// by title, read and closed as a window manager would.

#include <cstdint>
#include <string>
#include <vector>

#include "app/AppTesting.h"
#include "framework/app/AppProfile.h"
#include "platform/Registry.h"

// After gtest and wx, whose names X11's macros would hide.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace shelltest {

inline const std::string kProgram = SNAPDECK_PROGRAM;
inline constexpr char kTitle[] = "Snapdeck Suite";

// The program's environment: a home, user hive and runtime folder of its own.
class ProgramEnvironment {
 public:
  ProgramEnvironment() {
    setenv("HOME", home_.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home_.Path().c_str(), 1);
    setenv("SNAPDECK_USER_HIVE", (home_ / "user.reg").c_str(), 1);
  }
  // A string the program wrote under its profile key.
  std::string Profile(const char* section, const char* name) const {
    platform::RegistryResetForTests();
    return framework::AppProfile("Corvane Japan", kTitle).ReadString(section, name, "*");
  }
  const TempFolder& Home() const { return home_; }

 private:
  TempFolder home_;
};

// The program's runs a test started: each ended with WaitForExit, and one
// still running when the object goes is killed.
class ProgramRuns {
 public:
  ProgramRuns() = default;
  ProgramRuns(const ProgramRuns&) = delete;
  ProgramRuns& operator=(const ProgramRuns&) = delete;
  ~ProgramRuns() {
    for (pid_t pid : started_)
      apptest::WaitForExit(pid, 1);
  }
  // The program's pid, or -1 when it could not start.
  pid_t Start(const std::vector<std::string>& arguments = {}) {
    const pid_t pid = apptest::StartProgram(kProgram, arguments);
    if (pid > 0)
      started_.push_back(pid);
    return pid;
  }
  int WaitForExit(pid_t pid, int ms) {
    std::erase(started_, pid);
    return apptest::WaitForExit(pid, ms);
  }

 private:
  std::vector<pid_t> started_;
};

struct WindowImage {
  Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;  // on the screen
  std::vector<uint8_t> rgb;                 // width x height, 3 bytes a pixel

  const uint8_t* At(int px, int py) const { return &rgb[(size_t(py) * width + px) * 3]; }
};

// Polls the condition until it holds or `ms` have passed; its last answer.
bool WaitUntil(const std::function<bool()>& condition, int ms);
// The mapped top-level windows titled `title`, at the moment; with `pid`,
// only those of that process (a window of a program that is still closing
// may carry the same title).
std::vector<Window> WindowsTitled(Display* display, const char* title, pid_t pid = 0);
// Waits for the one mapped window titled `title` (of process `pid` when
// given); 0 when none came in `ms`.
Window WaitForWindow(Display* display, const char* title, int ms, pid_t pid = 0);
// What the screen shows of the window.
WindowImage Capture(Display* display, Window window);
// Waits until the window shows the same picture twice with dark text on a
// light ground at its bottom left (the status bar's "Ready", drawn last);
// empty rgb when it never did.
WindowImage WaitUntilDrawn(Display* display, Window window, int ms);
// Asks the window to close, as a window manager's close button does.
void RequestClose(Display* display, Window window);

}  // namespace shelltest
