#pragma once
// Where an adjustment dialog shows its two previews: the picture area they
// show (the selection's bounds, else the whole picture), the reduced size
// that fits the frame without enlarging, and the rectangles, centred in the
// frames with a margin of 2, that the previews are drawn into.

#include <cstdint>

#include "imagecore/base/ShortRect.h"

struct PreviewLayout {
  ShortRect area;         // picture coordinates
  bool cropped = false;   // the area is smaller than the picture
  int32_t width = 0;      // the previews' size
  int32_t height = 0;
  ShortRect before;       // dialog client coordinates
  ShortRect after;

  // The after frame is taken to be as large as the before frame.
  static PreviewLayout Fit(const ShortRect& beforeFrame, const ShortRect& afterFrame,
                           const ShortRect& maskBounds, int32_t imageWidth, int32_t imageHeight);
};
