#pragma once
// A text being placed on a picture: what it says, where it lies and how it
// looks.

#include <array>
#include <cstdint>

#include "editor/core/text/TextStyle.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/base/TextString.h"

struct TextObject {
  TextString text;                             // lines separated by "\r\n"
  ShortRect placement;                         // image coordinates
  ShortRect bounds;                            // measured extent at 1:1
  std::array<uint8_t, 3> colour{0, 0, 0};      // red, green, blue
  TextStyle style;
  int16_t pointSize = 12;                      // tenths of a point once the tool sets it
  int16_t oversampling = 8;                    // rendered at this many times the resolution
};
