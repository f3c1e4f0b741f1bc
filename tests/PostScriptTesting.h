#pragma once
// Printing to a PostScript file and reading it back: where its pictures landed.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <wx/cmndata.h>

#include "framework/drawing/DeviceContext.h"

namespace printtest {

inline constexpr double kLetterHeightPoints = 792;

// Print data that prints letter pages at the resolution to the file.
inline void PrintLetterToFile(wxPrintData& data, const std::string& file, int32_t dotsPerInch) {
  data.SetPrintMode(wxPRINT_MODE_FILE);
  data.SetFilename(wxString::FromUTF8(file));
  data.SetPaperId(wxPAPER_LETTER);
  data.SetQuality(dotsPerInch);
}

// The area the pictures of each page cover, in pixels at `dotsPerInch`, from
// the PostScript points of their "translate" and "scale" lines on a letter page.
inline std::vector<framework::DeviceRect> ImageAreas(const std::string& postscript, int32_t dotsPerInch) {
  std::vector<framework::DeviceRect> pages;
  std::istringstream lines(postscript);
  std::string line;
  double tx = 0, ty = 0;
  auto pixels = [&](double points) { return static_cast<int32_t>(std::lround(points * dotsPerInch / 72)); };
  while (std::getline(lines, line)) {
    if (line.starts_with("%%Page:")) {
      pages.push_back({INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN});
    } else if (line.ends_with(" translate")) {
      std::istringstream(line) >> tx >> ty;
    } else if (line.ends_with(" scale") && !pages.empty()) {
      double sw = 0, sh = 0;
      std::istringstream(line) >> sw >> sh;
      framework::DeviceRect& area = pages.back();
      area.left = std::min(area.left, pixels(tx));
      area.right = std::max(area.right, pixels(tx + sw));
      area.top = std::min(area.top, pixels(kLetterHeightPoints - ty - sh));
      area.bottom = std::max(area.bottom, pixels(kLetterHeightPoints - ty));
    }
  }
  return pages;
}

}  // namespace printtest
