#pragma once
// What an index print draws on: a printed page in printer pixels. The
// program's print routine puts it over the printer device; alignments and
// block placements are the printer device's values.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/drawing/DeviceContext.h"

namespace browser {

// A rectangle on the printed page, in printer pixels.
using PageRect = framework::DeviceRect;

// Horizontal alignments and vertical block placements of the text calls.
inline constexpr int32_t kPageTextLeft = 0;
inline constexpr int32_t kPageTextCentre = 1;
inline constexpr int32_t kPageBlockTop = 3;
inline constexpr int32_t kPageBlockCentre = 4;

class IndexPrintSurface {
 public:
  virtual ~IndexPrintSurface() = default;

  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  // Draws the cell's picture stretched into the rectangle; false when it
  // could not be drawn.
  virtual bool DrawPicture(const PageRect& rect) = 0;
  // One line fitted to the rectangle's width, at its top.
  virtual void DrawText(std::string_view text, const PageRect& rect, int32_t pointSize,
                        int32_t alignment) = 0;
  // Lines wrapped to the rectangle's width.
  virtual void DrawTextBlock(std::string_view text, const PageRect& rect, int32_t pointSize,
                             int32_t horizontal, int32_t vertical) = 0;
  // The text shortened with an ellipsis to the width.
  virtual std::string FitText(std::string_view text, int32_t width, int32_t pointSize) = 0;
};

}  // namespace browser
