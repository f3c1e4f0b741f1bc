#include "framework/app/WindowPos.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace framework {

std::string FormatWindowPos(ScreenSize screen, const WindowPlacement& p) {
  char text[160];
  std::snprintf(text, sizeof text, "%u %u %u %u %d %d %d %d %d %d %d %d", screen.width, screen.height,
                p.flags, p.showCommand, p.minX, p.minY, p.maxX, p.maxY, p.left, p.top, p.right,
                p.bottom);
  return text;
}

namespace {

// Twelve blank-separated numbers, the first four unsigned; the rest of the
// text is not read.
bool ReadNumbers(const std::string& text, std::array<int64_t, 12>& numbers) {
  const char* at = text.data();
  const char* end = at + text.size();
  for (size_t i = 0; i < numbers.size(); ++i) {
    while (at < end && (*at == ' ' || *at == '\t'))
      ++at;
    int64_t value = 0;
    const auto [next, error] = std::from_chars(at, end, value);
    const bool fits = i < 4 ? value >= 0 && value <= UINT32_MAX : value >= INT32_MIN && value <= INT32_MAX;
    if (error != std::errc() || !fits)
      return false;
    numbers[i] = value;
    at = next;
  }
  return true;
}

}  // namespace

std::optional<WindowPlacement> ParseWindowPos(const std::string& text, ScreenSize screen) {
  std::array<int64_t, 12> n{};
  if (text == "*" || !ReadNumbers(text, n))
    return std::nullopt;
  if (screen.width < n[0] || screen.height < n[1])
    return std::nullopt;
  WindowPlacement p;
  p.flags = static_cast<uint32_t>(n[2]);
  p.showCommand = static_cast<uint32_t>(n[3]);
  p.minX = static_cast<int32_t>(n[4]);
  p.minY = static_cast<int32_t>(n[5]);
  p.maxX = static_cast<int32_t>(n[6]);
  p.maxY = static_cast<int32_t>(n[7]);
  p.left = static_cast<int32_t>(n[8]);
  p.top = static_cast<int32_t>(n[9]);
  p.right = static_cast<int32_t>(n[10]);
  p.bottom = static_cast<int32_t>(n[11]);
  return p;
}

WindowPlacement DefaultWindowPlacement(ScreenSize screen, uint32_t showCommand) {
  WindowPlacement p;
  p.showCommand = showCommand;
  p.right = static_cast<int32_t>(screen.width * 9 / 10);
  p.bottom = static_cast<int32_t>(screen.height * 9 / 10);
  return p;
}

WindowPlacement ClampToScreen(const WindowPlacement& placement, ScreenSize screen) {
  WindowPlacement p = placement;
  const int64_t screenW = std::max<int64_t>(screen.width, 1);
  const int64_t screenH = std::max<int64_t>(screen.height, 1);
  const int64_t width = std::clamp<int64_t>(int64_t{p.right} - p.left, 1, screenW);
  const int64_t height = std::clamp<int64_t>(int64_t{p.bottom} - p.top, 1, screenH);
  const int64_t left = std::clamp<int64_t>(p.left, 0, screenW - width);
  const int64_t top = std::clamp<int64_t>(p.top, 0, screenH - height);
  p.left = static_cast<int32_t>(left);
  p.top = static_cast<int32_t>(top);
  p.right = static_cast<int32_t>(left + width);
  p.bottom = static_cast<int32_t>(top + height);
  return p;
}

}  // namespace framework
