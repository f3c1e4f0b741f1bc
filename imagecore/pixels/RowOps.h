#pragma once
// Row and block routines over caller buffers: blending through a selection
// mask, spans of packed bits, reversing, turning and flipping pixel blocks.
// Pixels are the interleaved bytes of a PixelFormat (ChannelCount bytes);
// packed 1-bit rows hold the first pixel in the most significant bit.
// Where a routine takes a ShortRect with a buffer, only its width and height
// count: the buffer holds exactly that block from its first byte on.

#include <cstdint>

#include "imagecore/image/ImageTypes.h"
#include "imagecore/base/ShortRect.h"

// Mixes `source` into `destination` pixel by pixel with the weight
// AlphaScaleTable()[mask byte]: direction != 0 gives
// (w * source + (256 - w) * destination) >> 8, direction 0 the reverse.
// Only pixels of 1 to 4 bytes are handled; other formats leave it unchanged.
void BlendRowThroughMask(uint8_t* destination, const uint8_t* source, const uint8_t* mask,
                         int count, PixelFormat format, int direction);

// Packed rows: the destination takes the source bit where the mask bit (inverted
// when `invert`) is 0. Writes (count + 7) / 8 bytes; bits past `count` in the
// last byte stay as they were.
void CopyBitsThroughMask(uint8_t* destination, const uint8_t* source, const uint8_t* mask,
                         int count, PixelFormat format, bool invert);

// Reverses the order of `count` pixels.
void ReverseRowPixels(uint8_t* row, int count, PixelFormat format);

// Exchanges bytes 0 and 2 of every pixel (pixel step = the format's bytes).
void SwapRedBlue(uint8_t* row, int count, PixelFormat format);

// Bits [first, end) of a packed source row go to the destination from its
// first bit; bits of the last destination byte past the span stay as they were.
// Reads only the source bytes that hold the span.
void ExtractBitSpan(uint8_t* destination, const uint8_t* source, int32_t first, int32_t end);

// The first (end - first) bits of `source` go to bits [first, end) of the
// destination row; its other bits stay. Reads only (end - first + 7) / 8 bytes.
void InsertBitSpan(uint8_t* destination, int32_t first, int32_t end, const uint8_t* source);

// The source block turned a quarter clockwise: source (column c, row r) goes to
// destination (column h - 1 - r, row c); the destination gets w rows of h pixels.
void RotateBlockRight(uint8_t* destination, int32_t destinationStride, const uint8_t* source,
                      int32_t sourceStride, const ShortRect& block, PixelFormat format);

// A quarter counter-clockwise: source (c, r) goes to destination (r, w - 1 - c).
void RotateBlockLeft(uint8_t* destination, int32_t destinationStride, const uint8_t* source,
                     int32_t sourceStride, const ShortRect& block, PixelFormat format);

// ReverseRowPixels on every row of the block.
void MirrorRowsInPlace(uint8_t* buffer, int32_t stride, const ShortRect& block, PixelFormat format);

// Reverses the order of the block's rows, moving whole rows of `stride` bytes
// (so packed 1-bit rows flip too).
void FlipRowsInPlace(uint8_t* buffer, int32_t stride, const ShortRect& block, PixelFormat format);

// Half a turn: mirror, then flip.
void RotateBlock180InPlace(uint8_t* buffer, int32_t stride, const ShortRect& block,
                           PixelFormat format);
