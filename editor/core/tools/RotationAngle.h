#pragma once
// Angles of free rotation in tenths of a degree; a positive angle turns
// clockwise on the screen (x to the right, y down).

#include <cstdint>

#include "framework/drawing/ShortPoint.h"

// Minus the clockwise angle of q about the pivot, in -3599..0.
int16_t AngleAbout(ShortPoint pivot, ShortPoint q);
// A total angle folded back once it reaches a whole turn either way.
int16_t FoldAngle(int32_t angle);
