#pragma once
// The moving stripe pattern of a marching selection outline: an 8 x 8 one-bit
// pattern whose rows each shift the row above right by one pixel, so the set
// bits form diagonal stripes four pixels wide. One current first row lives
// between requests; each advance moves the stripes one pixel on, and eight
// advances bring the pattern back.

#include <cstdint>

#include "framework/drawing/DeviceContext.h"

namespace framework {

// Moves the shared stripes one pixel on and gives the pattern.
BrushPattern AdvanceStripePattern();

// The pattern `step` pixels on from the first one, for a caller that keeps
// its own step (eight steps bring the pattern back).
BrushPattern StripePatternAt(uint32_t step);

}  // namespace framework
