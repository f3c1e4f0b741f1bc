#pragma once
// The TIFF row reader: the image-parameter scan that prepares one IFD for
// reading, and rows delivered from it. Strips are decoded into a strip buffer
// that keeps the last one; a single compressed strip that is neither LZW nor
// compression 3 is decoded row by row as the rows are asked for, restarting from points
// recorded every 32 rows when rows are asked out of order.

#include <cstddef>
#include <cstdint>

#include "fileformats/tiff/TifContext.h"

class FileStream;

// Largest strip the reader decodes into memory (decoded bytes).
inline constexpr uint64_t kTifMaxStripBuffer = 64u << 20;
// Largest single LZW strip.
inline constexpr uint64_t kTifMaxLzwSingleStrip = 0x40000;
// The reasons of refusals the image-file class decides too.
inline constexpr char kTifLzwStripTooLarge[] = "The TIFF holds its picture in one LZW strip over 256 KB.";
inline constexpr char kTifSeparatePlanes[] = "The TIFF stores its samples in separate planes.";
// Widest and tallest image the reader accepts.
// Most bytes one TifReadRows or TifWriteRows call moves.
inline constexpr uint64_t kTifMaxRowsBytes = 0xFFFF;

// Selects the IFD of the subfile type and page and prepares it for reading:
// with NewSubfileType v, types 2, 0x8001 and 4 take an IFD where v is 0 and
// page is 1 (not for 4), or where v is the type and PageNumber's first value
// is the page; other types take v equal to the type, or v = 2 for type 0 and
// page 1. An IFD without NewSubfileType is taken for type 0 only. Refused: a missing or zero width
// or height or one above 32767, a Predictor other than 1 or 2 with LZW,
// PlanarConfiguration 2, an LZW single strip over 262144 bytes, StripOffsets
// or StripByteCounts that are missing or not SHORT or LONG, a strip above the
// strip-buffer bound. 1, or 0 with the reader closed.
int16_t TifOpenImage(TifContext& context, FileStream* file, uint32_t type, uint32_t page);

// Delivers rows [first, first + count) (the count clipped to the image) into
// `destination`, opening the image of the type and page on the first call
// for a file. The rows delivered; 0 on failure, for a count of 0, for a
// reserved value other than 0, or when the rows need more than `size` bytes
// or more than 65535. A strip that ends early or fails to decode is a failure.
uint32_t TifReadRows(TifContext& context, FileStream* file, uint32_t type, uint32_t reserved,
                     uint32_t first, uint32_t count, uint8_t* destination, size_t size,
                     uint32_t page);

// Frees the byte buffer, and when `file` is the open one its tables. 1 when
// it was the open file, else 0.
int16_t TifCloseImage(TifContext& context, FileStream* file);
