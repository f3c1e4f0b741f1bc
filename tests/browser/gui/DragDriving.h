#pragma once
// Real drags under the virtual X server: the pointer moved and its button
// pressed through XTest on a connection of the test's own, from a thread, so
// that it goes on while the program's thread sits in the toolkit's drag
// loop.

#include <wx/gdicmn.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct _XDisplay;
class wxBookCtrlEvent;
class wxNotebook;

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
  std::atomic<int> count_{0};
  std::unique_ptr<Ticker> ticker_;
};

// Runs `script` on a thread of its own while this thread handles events,
// until it ends; false when it did not end within `ms`.
bool RunBesideEvents(const std::function<void()>& script, int ms = 30000);

// A drag as a user makes it: the button pressed at `from` (screen) and,
// once the program has handled the press, `carry` moves the pointer from a
// thread of its own; the button is let go when it returns. False when the
// pointer could not be reached or the drag did not end within 30 seconds.
using Carry = std::function<void(Pointer&, const LoopTurns&)>;
bool DragFrom(wxPoint from, const Carry& carry);

// A point on the screen within the tab of the page `page`.
std::optional<wxPoint> TabOnScreen(wxNotebook& pages, int page);

// Whether the page `page` came up since the object was made; told on the
// program's thread, read on the script's.
class PageComesUp {
 public:
  PageComesUp(wxNotebook& pages, int page);
  ~PageComesUp();
  PageComesUp(const PageComesUp&) = delete;
  PageComesUp& operator=(const PageComesUp&) = delete;

  bool Up() const { return up_; }

 private:
  void OnChanged(wxBookCtrlEvent& event);

  wxNotebook& pages_;
  int page_;
  std::atomic<bool> up_{false};
};

}  // namespace dragtest
