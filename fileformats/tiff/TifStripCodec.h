#pragma once
// The strip dispatchers: they choose the codec by the compression of the
// image prepared for reading (TifOpenImage) or being written (TifWriteRows).
// 2 modified Huffman, 3 modified Huffman with EOL codes, 5 LZW (with
// Predictor 2 when set), 32773 PackBits; other compressions fail.

#include <cstddef>
#include <cstdint>

#include "fileformats/tiff/TifContext.h"

// Compression 3 opens every strip with an EOL code; a strip's rows are
// coded only after its start has been written. This does that for the
// writer's image; for the other compressions it does nothing. True on
// success.
bool TifEncodeStripStart(TifContext& context);

// Decodes `bytes` (whole rows) of the reader's image from the byte input into
// `destination`; with compression 3 they are a whole strip, from its start.
// The number of rows, or 0 unless exactly `bytes` came.
uint32_t TifDecodeStrip(TifContext& context, uint8_t* destination, size_t bytes);

// Encodes `bytes` (whole rows) of the writer's image into the byte output
// (the caller's rows are left as they are). True on success.
bool TifEncodeStrip(TifContext& context, const uint8_t* source, size_t bytes);
