#include "DragDriving.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <chrono>
#include <thread>

#include "ScreenTesting.h"

namespace dragtest {

namespace {

// Long enough for the toolkit to take one move as one event.
constexpr auto kMovePace = std::chrono::milliseconds(15);

}  // namespace

// --- the pointer

Pointer::Pointer() : display_(XOpenDisplay(nullptr)) {}

Pointer::~Pointer() {
  if (display_)
    XCloseDisplay(display_);
}

void Pointer::MoveTo(wxPoint screen) {
  at_ = screen;
  if (!display_)
    return;
  XTestFakeMotionEvent(display_, DefaultScreen(display_), screen.x, screen.y, CurrentTime);
  XSync(display_, False);
  std::this_thread::sleep_for(kMovePace);
}

void Pointer::Glide(wxPoint screen, int steps) {
  const wxPoint from = at_;
  for (int i = 1; i <= steps; ++i)
    MoveTo({from.x + (screen.x - from.x) * i / steps, from.y + (screen.y - from.y) * i / steps});
}

void Pointer::Button(bool down) {
  if (!display_)
    return;
  XTestFakeButtonEvent(display_, 1, down, CurrentTime);
  XSync(display_, False);
}

// --- the event loop's turns

class LoopTurns::Ticker : public wxTimer {
 public:
  explicit Ticker(std::atomic<int>& count) : count_(count) { Start(10); }
  void Notify() override { ++count_; }

 private:
  std::atomic<int>& count_;
};

LoopTurns::LoopTurns() : ticker_(std::make_unique<Ticker>(count_)) {}

LoopTurns::~LoopTurns() = default;

bool LoopTurns::Await(int turns) const {
  const int target = count_ + turns;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (count_ < target) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool RunBesideEvents(const std::function<void()>& script, int ms) {
  std::atomic<bool> done{false};
  std::thread thread([&] {
    script();
    done = true;
  });
  const bool ended = screentest::PumpUntil([&] { return done.load(); }, ms);
  // A script that hangs is left to end on its own timeouts.
  thread.join();
  return ended;
}

bool DragFrom(wxPoint from, const Carry& carry) {
  LoopTurns turns;
  bool reached = false;
  const bool ended = RunBesideEvents([&] {
    Pointer pointer;
    if (!(reached = pointer.Connected()))
      return;
    pointer.MoveTo(from);
    pointer.Button(true);
    turns.Await();
    carry(pointer, turns);
    pointer.Button(false);
    turns.Await();
  });
  return reached && ended;
}

std::optional<wxPoint> TabOnScreen(wxNotebook& pages, int page) {
  // The tabs run along the top.
  for (int y = 2; y < 40; y += 2)
    for (int x = 2; x < pages.GetSize().x; x += 4)
      if (pages.HitTest(wxPoint(x, y)) == page)
        return pages.ClientToScreen(wxPoint(x + 10, y + 4));
  return std::nullopt;
}

PageComesUp::PageComesUp(wxNotebook& pages, int page) : pages_(pages), page_(page) {
  pages_.Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PageComesUp::OnChanged, this);
}

PageComesUp::~PageComesUp() { pages_.Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PageComesUp::OnChanged, this); }

void PageComesUp::OnChanged(wxBookCtrlEvent& event) {
  if (event.GetSelection() == page_)
    up_ = true;
  event.Skip();
}

}  // namespace dragtest
