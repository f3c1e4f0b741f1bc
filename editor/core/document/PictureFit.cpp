#include "editor/core/document/PictureFit.h"

#include <algorithm>

namespace picturefit {

namespace {
int CeilDivide(int value, int divisor) { return (value + divisor - 1) / divisor; }
}  // namespace

int FitFactor(int width, int height, int areaWidth, int areaHeight) {
  if (areaWidth <= 0 || areaHeight <= 0 || (width <= areaWidth && height <= areaHeight))
    return 1;
  return std::min(kMaxFitFactor, std::max(CeilDivide(width, areaWidth), CeilDivide(height, areaHeight)));
}

int ReducedDecodeScale(int fitFactor) {
  // A picture decoded at 1/d covers the one shown at 1:f while d <= f.
  for (const int denominator : {8, 4})
    if (denominator <= fitFactor)
      return denominator;
  return 0;
}

}  // namespace picturefit
