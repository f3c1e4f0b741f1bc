#include "shell/SplitInfo.h"

#include <charconv>
#include <cstdint>

namespace shell {

namespace {

// Reads one number after blanks; false when none is there.
template <class Number>
bool ReadNumber(const char*& at, const char* end, Number& value) {
  while (at < end && *at == ' ')
    ++at;
  const auto [next, error] = std::from_chars(at, end, value);
  if (error != std::errc())
    return false;
  at = next;
  return true;
}

}  // namespace

SplitSizes ChooseSplitSizes(const std::string& saved, framework::ScreenSize screen, int clientWidth,
                            int clientHeight) {
  const SplitSizes fallback{clientWidth / 5, clientHeight / 2};
  const char* at = saved.data();
  const char* end = at + saved.size();
  uint32_t width = 0, height = 0;
  SplitSizes sizes;
  if (!ReadNumber(at, end, width) || !ReadNumber(at, end, height) || !ReadNumber(at, end, sizes.columnWidth) ||
      !ReadNumber(at, end, sizes.rowHeight))
    return fallback;
  if (screen.width < width || screen.height < height)
    return fallback;
  return sizes;
}

std::string FormatSplitInfo(framework::ScreenSize screen, SplitSizes sizes) {
  return std::to_string(screen.width) + " " + std::to_string(screen.height) + " " +
         std::to_string(sizes.columnWidth) + " " + std::to_string(sizes.rowHeight);
}

}  // namespace shell
