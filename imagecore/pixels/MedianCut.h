#pragma once
// An adapted palette for a picture: median cut over a histogram of its colours
// in the 32 x 32 x 32 cells of the colour cube (the cells of the palette's
// inverse table).

#include <cstdint>

#include "imagecore/image/Image.h"
#include "imagecore/pixels/Palette.h"

inline constexpr int kHistogramCells = kInverseTableSize;

// Counts the image's pixels, seen as RGB, per cell InverseCell(r, g, b) into
// `histogram` (kHistogramCells counters) and the cells that hold any into
// `distinct`. kStatusNoMemory when memory is short, else the status of
// reading the image.
ImageStatus BuildColorHistogram(uint32_t* histogram, int32_t& distinct, Image& image);

// A palette of at most `count` (1..256) colours for the image in `*palette`,
// which the caller then owns: one entry per box of the median cut, every entry
// set, so its count may be below `count` when the image has fewer colours. On
// failure `*palette` is null: kStatusBadArgument for a bad count,
// kStatusNoMemory when memory is short, or the status of reading the image.
ImageStatus BuildMedianCutPalette(Palette** palette, Image& image, int count);
