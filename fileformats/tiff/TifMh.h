#pragma once
// CCITT one-dimensional modified Huffman coding (TIFF compression 2, and 3
// with EOL codes between rows) with the code tables of ITU-T T.4.
// Pixels are bits, most significant first; a 0 bit is white, a 1 bit black.
// Without EOL codes every row starts on a byte boundary of the input; rows
// start on a byte boundary of the output.
//
// `rowPixels` is the number of pixels coded per row: 1 to rowBytes x 8 (0, or
// a larger value, means rowBytes x 8, so the fill bits of a row's last byte
// are coded as pixels too).

#include <cstddef>
#include <cstdint>

#include "fileformats/tiff/TifByteIo.h"

// Decodes bytes / rowBytes rows into `destination`; pixels past rowPixels in
// a row's last byte are 0. In EOL mode the rows are a whole strip: the first
// EOL opens it (anything before it is passed over), each row follows its EOL
// directly, with or without fill before the EOL, and an EOL must separate
// every two rows; the last row may end the strip without one (libtiff writes
// none there). 0, or -1 on bad data (a run past the row end, an EOL or an
// invalid code inside a row, a missing EOL) or when the input ends or fails.
int16_t TifMhDecode(TifByteIo& io, uint8_t* destination, size_t rowBytes, uint32_t rowPixels,
                    size_t bytes, bool eolMode);

// Encodes bytes / rowBytes rows. Without EOL mode a row ends with zero fill to
// its last byte; in EOL mode it is followed by fill and an EOL code that ends
// on a byte boundary. 0, or -1 on a write error.
int16_t TifMhEncode(TifByteIo& io, const uint8_t* source, size_t rowBytes, uint32_t rowPixels,
                    size_t bytes, bool eolMode);

// Puts the EOL code that opens a strip in EOL mode (the bytes 0x00 0x01:
// fill, then the code ending on a byte boundary), where the decoder looks for
// the first row. 0, or -1 on a write error.
int16_t TifPutEol(TifByteIo& io);
