/*
 * Maps a picture size fault to a constant message in static storage, which callers must not free.
 */
#include "imagecore/base/PictureLimits.h"

namespace imagecore {

const char* SizeFaultText(SizeFault fault) {
  switch (fault) {
    case SizeFault::kEmpty:
      return "The picture has no width or no height.";
    case SizeFault::kTooLarge:
      return "The picture is wider or taller than 32767 pixels.";
    default:
      return nullptr;
  }
}

}  // namespace imagecore
