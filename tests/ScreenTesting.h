#pragma once
// The event loop and the screen of window tests: pumping events, and what
// the virtual X server shows, which the tests compare with what a user
// should see. Linked into each window test program with X11.

#include <wx/app.h>
#include <wx/window.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace screentest {

// Handles waiting events for about `ms` milliseconds.
inline void Pump(int ms = 50) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

// Pumps until the condition holds or `ms` have passed; the condition's last answer.
inline bool PumpUntil(const std::function<bool()>& condition, int ms = 3000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    Pump(10);
  }
  return true;
}

// RGB rows of what the X server shows of the window's client area, top-left
// `width` x `height`.
std::vector<uint8_t> Screenshot(wxWindow* window, int width, int height);

}  // namespace screentest
