/*
 * Moves blocks of pixel rows between layouts and reduces them to fewer colours. The plain
 * conversions are stateless walks over the rows, through ForEachPixel or a loop of their own where
 * pixels are tightly packed or eight share a byte. The two dithering routines restart the caller's
 * ditherer with End and Begin on each call, then pass it the rows with their place in the image.
 * Error carried between blocks outlives that restart, so the blocks of one image should go through
 * the same object in band order.
 */
#include "imagecore/pixels/ConverterRows.h"

#include <cstring>

namespace {

using imagecore::ForEachPixel;

// The common packed layouts get constant steps so the loops vectorise.
template <int SourceStep, int TargetStep, class Pixel>
void ForEachPixelFixed(const uint8_t* source, uint8_t* target, int rows, int columns,
                       int32_t sourceStride, int32_t targetStride, Pixel pixel) {
  for (int r = 0; r < rows; ++r, source += sourceStride, target += targetStride)
    for (int x = 0; x < columns; ++x)
      pixel(source + x * SourceStep, target + x * TargetStep);
}

}  // namespace

void CopyPixelRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                   int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep,
                   int pixelBytes) {
  if (source == target && sourceStride == targetStride && sourceStep == targetStep)
    return;
  // Without gaps between pixels a row is one run of bytes. memmove allows a row to overlap its own
  // target, as when rows are closed up in place to a smaller stride; going forward, a target must
  // not reach source rows still to be copied.
  if (sourceStep == pixelBytes && targetStep == pixelBytes) {
    const size_t bytes = static_cast<size_t>(columns) * pixelBytes;
    for (int r = 0; r < rows; ++r, source += sourceStride, target += targetStride)
      std::memmove(target, source, bytes);
    return;
  }
  ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep,
               [pixelBytes](const uint8_t* s, uint8_t* t) { std::memmove(t, s, pixelBytes); });
}

void RgbToGreyRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                   int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep) {
  auto grey = [](const uint8_t* s, uint8_t* t) {
    *t = static_cast<uint8_t>((77 * s[0] + 150 * s[1] + 29 * s[2]) >> 8);
  };
  // Both branches run the same lambda, so the result does not depend on the steps. The weights add
  // up to 256: RGB 200, 100, 50 gives 31850 >> 8 = 124.
  if (sourceStep == 3 && targetStep == 1)
    ForEachPixelFixed<3, 1>(source, target, rows, columns, sourceStride, targetStride, grey);
  else
    ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep,
                 grey);
}

void GreyToRgbRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                   int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep) {
  // Source and target must not share rows when the target step is the wider one: with steps 1 and
  // 3 the first pixel's write would cover the next two grey bytes before they are read.
  ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep,
               [](const uint8_t* s, uint8_t* t) { t[0] = t[1] = t[2] = *s; });
}

void SwapRedBlueRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                     int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep) {
  ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep,
               [](const uint8_t* s, uint8_t* t) {
                 // All three bytes are held before the first write; in place, writing blue to t[0]
                 // would otherwise destroy the red still needed for t[2]. A fourth byte, at step
                 // 4, is left untouched in the target.
                 const uint8_t red = s[0], green = s[1], blue = s[2];
                 t[0] = blue;
                 t[1] = green;
                 t[2] = red;
               });
}

void PaletteToRgbRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                      int32_t sourceStride, int32_t targetStride, const Palette& palette,
                      int sourceStep, int targetStep) {
  const PaletteEntry* entries = palette.Entries();  // 256 entries whatever the count
  ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep,
               [entries](const uint8_t* s, uint8_t* t) {
                 // The entry is copied out before any write, so the index byte itself may be
                 // overwritten.
                 const PaletteEntry e = entries[*s];
                 t[0] = e.red;
                 t[1] = e.green;
                 t[2] = e.blue;
               });
}

void UnpackBilevelRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                       int32_t sourceStride, int32_t targetStride, int targetStep) {
  for (int r = 0; r < rows; ++r, source += sourceStride, target += targetStride) {
    uint8_t* t = target;
    // Column 0 is the top bit of the row's first byte, so a block has to start on a byte boundary.
    // Column 10 reads byte 1 with mask 0x80 >> 2 = 0x20.
    for (int x = 0; x < columns; ++x, t += targetStep)
      *t = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  }
}

void PackBilevelRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                     int32_t targetStride, int32_t sourceStride, int sourceStep) {
  for (int r = 0; r < rows; ++r, source += sourceStride, target += targetStride) {
    const uint8_t* s = source;
    for (int x0 = 0; x0 < columns; x0 += 8) {
      uint8_t byte = 0;
      // The last byte may cover fewer than eight pixels: with 10 columns the second round takes 2
      // and can set only 0x80 and 0x40.
      const int end = columns - x0 < 8 ? columns - x0 : 8;
      for (int bit = 0; bit < end; ++bit, s += sourceStep)
        if (*s > 128)
          byte |= static_cast<uint8_t>(0x80 >> bit);
      // Written only after its pixels have been read, so packing over the start of the same row
      // does not overtake the source.
      target[x0 >> 3] = byte;
    }
  }
}

ImageStatus DitherGreyRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                           int32_t sourceStride, int32_t targetStride, Ditherer& ditherer,
                           int firstRow, int firstColumn, int sourceStep) {
  // End drops the working rows of the previous block, and Begin allocates them zeroed for this
  // width. A diffusion's carried error and noise position survive both calls.
  ditherer.End();
  // The result is checked only after the copy, so the target holds the grey pixels even on
  // failure. The bilevel ditherers ignore the two table arguments, hence the nulls.
  const bool begun = ditherer.Begin(columns, nullptr, nullptr);
  CopyPixelRows(source, target, rows, columns, sourceStride, targetStride, sourceStep, 1, 1);
  if (!begun)
    return kStatusNoMemory;
  // Dithering runs on the copy, so the source stays unchanged unless it shares memory with the
  // target. The image position picks the matrix cell or the serpentine direction.
  ditherer.DitherRow(target, columns, targetStride, firstRow, firstColumn, rows);
  return kStatusOk;
}

ImageStatus RgbToPaletteRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                             int32_t sourceStride, int32_t targetStride, PaletteDitherer& ditherer,
                             const Palette& palette, int sourceStep, int targetStep, int firstRow,
                             int firstColumn) {
  ditherer.End();
  const uint8_t* inverse = palette.InverseTable();
  // The inverse table is required whichever ditherer is passed, even the ordered cube, which never
  // reads it. The ditherer may keep both pointers, so the palette must outlive its use of them.
  if (!inverse || !ditherer.Begin(columns, inverse, palette.Entries()))
    return kStatusNoMemory;
  ditherer.DitherRows(source, sourceStride, sourceStep, target, targetStride, targetStep, columns,
                      firstRow, firstColumn, rows);
  return kStatusOk;
}
