#pragma once
// Real drags under the virtual X server: the pointer moved and its button
// pressed through XTest on a connection of the test's own, from a thread, so
// that it goes on while the program's thread sits in the toolkit's drag
// loop; and a window of another program that takes dropped files.

#include <sys/types.h>

#include <wx/gdicmn.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace dragtest {

// The pointer, as a user moves it.
class Pointer {
 public:
  Pointer();
  ~Pointer();
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  bool Connected() const { return display_ != nullptr; }
  void MoveTo(wxPoint screen);
  // Moves from where it is to `screen` in `steps` moves.
  void Glide(wxPoint screen, int steps = 12);
  void Button(bool down);

 private:
  _XDisplay* display_ = nullptr;
  wxPoint at_;
};

// Counts the turns of the program thread's event loop, also while it runs
// the toolkit's drag loop; the script thread waits on it to know the
// program has handled what the X server sent it so far.
class LoopTurns {
 public:
  LoopTurns();
  ~LoopTurns();
  // Waits until the loop turned `turns` more times; false after 5 seconds.
  bool Await(int turns = 5) const;

 private:
  class Ticker;
  Ticker* ticker_;
  std::atomic<int> count_{0};
};

// Runs `script` on a thread of its own while this thread handles events,
// until it ends; false when it did not end within `ms`.
bool RunBesideEvents(const std::function<void()>& script, int ms = 30000);

// The drop_window program: a window of another process at `where` (screen
// coordinates) that takes dropped files and tells what it got.
class DropWindow {
 public:
  explicit DropWindow(wxRect where);
  ~DropWindow();
  DropWindow(const DropWindow&) = delete;
  DropWindow& operator=(const DropWindow&) = delete;

  wxPoint Centre() const { return {where_.x + where_.width / 2, where_.y + where_.height / 2}; }
  // Waits for the line; the lines before it are kept for Uris. False when
  // it did not come within `ms`.
  bool AwaitLine(const std::string& line, int ms = 5000);
  // The URIs the drop carried, as they came.
  std::vector<std::string> Uris() const;

 private:
  std::optional<std::string> NextLine(int ms);

  wxRect where_;
  pid_t pid_ = -1;
  int output_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
};

// The path a file:// URI names, its escapes undone; "" when it is no such
// URI or holds a character that must be escaped (a blank, '#', '%' not
// followed by two hex digits), which a file manager would cut or misread.
std::string PathOfUri(const std::string& uri);

}  // namespace dragtest
