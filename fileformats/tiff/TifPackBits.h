#pragma once
// PackBits, the byte-run coding of TIFF compression 32773: a signed count
// byte n, then either n + 1 literal bytes (n = 0..127) or one byte repeated
// 1 - n times (n = -127..-1); n = -128 is no operation.

#include <cstddef>
#include <cstdint>

#include "fileformats/tiff/TifByteIo.h"

// Decodes exactly rowBytes x rows bytes from the input (runs may cross row
// ends). That count, or -1 when the input ends or fails, when a run would
// overrun the count, or when the count does not fit 31 bits.
int32_t TifUnpackBits(TifByteIo& io, uint8_t* destination, size_t rowBytes, size_t rows);

// Encodes each row on its own (no run crosses a row end): repeats of 2 to 127
// bytes, literals of 1 to 128. The bytes written, or 0 on a write error.
uint32_t TifPackBits(TifByteIo& io, const uint8_t* source, size_t rowBytes, size_t rows);
