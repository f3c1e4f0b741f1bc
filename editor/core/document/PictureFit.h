#pragma once
// The zoom-out that fits a picture into a page, and the reduced decode that
// can stand in for the picture shown at that zoom.

namespace picturefit {

// The largest zoom-out factor, 1:kMaxFitFactor.
inline constexpr int kMaxFitFactor = 8;

// The factor f of the zoom 1:f (1 to kMaxFitFactor) at which the picture fits
// the area, the limit when even that is too large; 1 for an empty area.
int FitFactor(int width, int height, int areaWidth, int areaHeight);

// The denominator (8 or 4) of the DCT-scaled decode that is still at least
// as large as the picture shown at 1:fitFactor; 0 when neither is.
int ReducedDecodeScale(int fitFactor);

}  // namespace picturefit
