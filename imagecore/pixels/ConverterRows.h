#pragma once
// Row routines the converters chain: copies, grey, palette lookups, packed
// bits and the reductions through a Ditherer. Each works on `rows` rows of
// `columns` pixels; strides are byte distances between rows (any sign), steps
// byte distances between neighbouring pixels of a row. Packed bilevel rows
// hold the first pixel in the most significant bit, a set bit white.

#include <cstdint>

#include "imagecore/pixels/Ditherer.h"
#include "imagecore/image/ImageTypes.h"
#include "imagecore/pixels/Palette.h"

namespace imagecore {

// Runs `pixel` (source bytes, target bytes) over every pixel of the rows. Each
// pixel is read whole before it is written, so rows may be converted in place.
template <class Pixel>
void ForEachPixel(const uint8_t* source, uint8_t* target, int rows, int columns,
                  int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep,
                  Pixel pixel) {
  for (int r = 0; r < rows; ++r, source += sourceStride, target += targetStride) {
    const uint8_t* s = source;
    uint8_t* t = target;
    for (int x = 0; x < columns; ++x, s += sourceStep, t += targetStep)
      pixel(s, t);
  }
}

}  // namespace imagecore

// Copies `pixelBytes` bytes of every pixel; nothing when source and target
// are the same rows.
void CopyPixelRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                   int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep,
                   int pixelBytes);

// grey = (77 R + 150 G + 29 B) >> 8, so white stays 255.
void RgbToGreyRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                   int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep);

// The grey value in all three bytes.
void GreyToRgbRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                   int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep);

// Target bytes 0, 1, 2 = source bytes 2, 1, 0 (in place when the rows and steps
// are the same).
void SwapRedBlueRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                     int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep);

// Index to the entry's red, green, blue; indexes past the palette's count give
// black.
void PaletteToRgbRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                      int32_t sourceStride, int32_t targetStride, const Palette& palette,
                      int sourceStep, int targetStep);

// Packed bits to one byte a pixel: 255 for a set bit, 0 for a clear one.
void UnpackBilevelRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                       int32_t sourceStride, int32_t targetStride, int targetStep = 1);

// One byte a pixel to packed bits: values above 128 set their bit; the last
// byte's bits past the row are clear. (Strides: target first.)
void PackBilevelRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                     int32_t targetStride, int32_t sourceStride, int sourceStep = 1);

// Grey bytes to 0 or 255 through the Ditherer: the source pixels are copied to
// the target (one byte a pixel) and dithered there. The block's first pixel is
// at (firstColumn, firstRow) of the image. kStatusNoMemory when the Ditherer
// cannot begin (the target then holds the undithered grey).
ImageStatus DitherGreyRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                           int32_t sourceStride, int32_t targetStride, Ditherer& ditherer,
                           int firstRow, int firstColumn, int sourceStep = 1);

// RGB pixels to indexes of the palette through the Ditherer. kStatusNoMemory,
// with nothing written, when the palette's inverse table or the Ditherer's
// memory cannot be had.
ImageStatus RgbToPaletteRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                             int32_t sourceStride, int32_t targetStride, PaletteDitherer& ditherer,
                             const Palette& palette, int sourceStep, int targetStep, int firstRow,
                             int firstColumn);
