#include "editor/core/text/TextDrag.h"

#include <algorithm>

namespace {

// One axis: [low, high) shifted so that it overlaps [0, size) by `margin`
// where it had left it.
void KeepAxis(int16_t& low, int16_t& high, int32_t size, int32_t margin) {
  int32_t shift = 0;
  if (low < 0 && high < margin)
    shift = margin - high;
  else if (high > size && low > size - margin)
    shift = size - margin - low;
  low = static_cast<int16_t>(std::clamp<int32_t>(low + shift, -32768, 32767));
  high = static_cast<int16_t>(std::clamp<int32_t>(high + shift, -32768, 32767));
}

}  // namespace

ShortRect KeepTextReachable(ShortRect rect, ShortPoint size, ShortPoint margin) {
  KeepAxis(rect.left, rect.right, size.x, margin.x);
  KeepAxis(rect.top, rect.bottom, size.y, margin.y);
  return rect;
}
