#pragma once
// The main window's placement as saved under "Settings"/"WindowPos": the
// screen size at the time of saving and the window's placement, twelve
// numbers in one text.

#include <cstdint>
#include <optional>
#include <string>

namespace framework {

// Show commands of a placement.
inline constexpr uint32_t kShowNormal = 1;
inline constexpr uint32_t kShowMinimized = 2;
inline constexpr uint32_t kShowMaximized = 3;

struct WindowPlacement {
  uint32_t flags = 0;
  uint32_t showCommand = kShowNormal;
  int32_t minX = -1, minY = -1;
  int32_t maxX = -1, maxY = -1;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const WindowPlacement&) const = default;
};

struct ScreenSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// "%u %u %u %u %d %d %d %d %d %d %d %d": screen width and height, flags,
// show command, minimised and maximised positions, the normal rectangle.
std::string FormatWindowPos(ScreenSize screen, const WindowPlacement& placement);

// The saved placement when the text holds all twelve numbers and the screen
// is at least as large as the saved one each way; nothing otherwise ("*", a
// short or malformed text, a larger saved screen).
std::optional<WindowPlacement> ParseWindowPos(const std::string& text, ScreenSize screen);

// The placement for a fresh start: 9/10 of the screen from the top-left.
WindowPlacement DefaultWindowPlacement(ScreenSize screen, uint32_t showCommand);

// The normal rectangle moved and cut so that it lies on the screen, at least
// 1 x 1 pixels.
WindowPlacement ClampToScreen(const WindowPlacement& placement, ScreenSize screen);

}  // namespace framework
