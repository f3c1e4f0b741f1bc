#pragma once
// The moving stripe pattern of a marching selection outline: an 8 x 8 one-bit
// pattern whose rows each shift the row above right by one pixel, so the set
// bits form diagonal stripes four pixels wide. One current first row lives
// between requests; each advance moves the stripes one pixel on, and eight
// advances bring the pattern back.

#include "framework/drawing/DeviceContext.h"

namespace framework {

// Moves the stripes one pixel on and gives the pattern.
BrushPattern AdvanceStripePattern();

}  // namespace framework
