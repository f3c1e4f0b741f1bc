#pragma once
// The left column's sizes as the main window keeps them under
// "Settings"/"SplitInfo": "%u %u %d %d", the screen's width and height when
// written, then the column's width and the drive tree's height.

#include <string>

#include "framework/app/WindowPos.h"

namespace shell {

struct SplitSizes {
  int columnWidth = 0;
  int rowHeight = 0;
  bool operator==(const SplitSizes&) const = default;
};

// The saved sizes when they parse and were written on a screen no larger
// than `screen`; otherwise a fifth of the client's width and half its height.
SplitSizes ChooseSplitSizes(const std::string& saved, framework::ScreenSize screen, int clientWidth,
                            int clientHeight);

std::string FormatSplitInfo(framework::ScreenSize screen, SplitSizes sizes);

}  // namespace shell
