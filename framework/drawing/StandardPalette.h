#pragma once
// The fixed palette of 256-colour displays: the 6 x 6 x 6 colour cube
// (entry 36 r + 6 g + b, red varying slowest), then ten greys, ten blues,
// ten greens and ten reds of the values 17, 34, 68, ... 238 that the cube
// lacks.

#include "imagecore/pixels/Palette.h"

// Built on first use and kept for the life of the process; null only while
// memory is too short to build it.
const Palette* StandardPalette();
