#pragma once
// Where a dragged text may go: anywhere, as long as a margin of it stays on
// the picture, so it can always be taken hold of again.

#include "framework/drawing/ShortPoint.h"
#include "imagecore/base/ShortRect.h"

// The rectangle shifted back until at least `margin` of it (picture units)
// overlaps a picture of `size` on each axis it had left.
ShortRect KeepTextReachable(ShortRect rect, ShortPoint size, ShortPoint margin);
