#pragma once
// Tmm's pixel routines: they move rectangles between the tiles of the
// current object (TmmSelectImage) and a caller's rows, bring pages in, give a
// tile a private page before writing it, and unlock both lock slots when
// they end. Row and column are the rectangle's top-left; `stride` is the byte
// distance between the buffer's rows. Results are Tmm codes (0 success).

#include <cstddef>
#include <cstdint>

// One channel (the current entry's channel, or a layer), one byte every
// `step` bytes of the buffer.
int TmmReadOneChannel(uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns, int step);
int TmmWriteOneChannel(const uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
                       int step);

// Whole interleaved pixels; with `maskSlot` each buffer pixel has a leading
// byte that is left alone.
int TmmReadPixels(uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns, bool maskSlot);
int TmmWritePixels(const uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
                   bool maskSlot);

// Pixels in the object's own channels, or those plus 0x80 with the mask
// byte first; any other format is -6.
int TmmReadInterleaved(uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
                       uint32_t format);
int TmmWriteInterleaved(const uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
                        uint32_t format);

// Sets each pixel's channels to the pattern's bytes (lowest byte first). The
// format must be the record's channels; bilevel objects go to TmmFillBits.
int TmmFillPixels(uint32_t pattern, int row, int column, int rows, int columns, uint32_t format);
// Bilevel fill in pixels: sets them when the value's top bit is set, else clears them.
int TmmFillBits(uint8_t value, int row, int column, int rows, int columns);

// Copies `count` bytes between two strided runs.
void TmmCopyStrided(uint8_t* destination, const uint8_t* source, int count, int destinationStep, int sourceStep);
void TmmFillStrided(uint8_t* destination, uint8_t value, int count, int step);
// Copies pixels of 1 to 4 channels; either side may carry a leading byte per
// pixel that is skipped.
void TmmCopyChannels(uint8_t* destination, const uint8_t* source, int pixels, int channels,
                     bool destinationLead, bool sourceLead);
// Writes the pattern's first `channels` bytes into each pixel.
void TmmFillPattern(uint8_t* destination, uint32_t pattern, int pixels, int channels, bool destinationLead);

namespace tmm {

// -8 unless the rectangle lies inside `height` rows and `width` columns.
int CheckBounds(int row, int column, int rows, int columns, int height, int width);

}  // namespace tmm
