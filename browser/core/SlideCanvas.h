#pragma once
// Where a slide show draws: the full-screen window's surface. Coordinates
// are screen pixels.

#include <cstdint>

#include "imagecore/base/ShortRect.h"

class Image;

namespace browser {

class SlideCanvas {
 public:
  virtual ~SlideCanvas() = default;

  // Fills the rectangle with the colour (0x00BBGGRR).
  virtual void FillBackground(const ShortRect& rect, uint32_t colour) = 0;
  // Draws the source part of the picture at the destination, of the same size.
  virtual void DrawPicture(Image& picture, const ShortRect& source, const ShortRect& destination) = 0;
  // A transition step is drawn: the canvas may show what changed.
  virtual void StepDrawn() {}
  // The last step of a slide is drawn.
  virtual void SlideDrawn() {}
};

}  // namespace browser
