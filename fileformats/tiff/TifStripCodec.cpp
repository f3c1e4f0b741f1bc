/*
 * Routes whole rows of a strip to the codec for the image's compression number and turns the
 * codecs' different results into one answer. The Huffman coders report success as 0, while the LZW
 * and PackBits decoders report a byte count that has to equal the bytes asked for. Decoding takes
 * its layout from context.reader and encoding from context.writer, so that state must be filled in
 * first.
 */
#include "fileformats/tiff/TifStripCodec.h"

#include <new>
#include <vector>

#include "fileformats/tiff/TifLzw.h"
#include "fileformats/tiff/TifMh.h"
#include "fileformats/tiff/TifPackBits.h"
#include "fileformats/tiff/TifPredictor.h"

namespace {

enum : uint16_t {
  kMh = 2,
  kMhWithEol = 3,
  kLzw = 5,
  kPackBits = 32773,
};

// Pixels a modified-Huffman row codes: the width for 1-bit rows, else every
// bit of the row.
uint32_t MhRowPixels(uint32_t width, uint16_t samplesPerPixel, uint16_t bitsPerSample) {
  return samplesPerPixel == 1 && bitsPerSample == 1 ? width : 0;
}

}  // namespace

bool TifEncodeStripStart(TifContext& context) {
  return context.writer.compression != kMhWithEol || TifPutEol(context.io) == 0;
}

uint32_t TifDecodeStrip(TifContext& context, uint8_t* destination, size_t bytes) {
  const TifReaderState& image = context.reader;
  const size_t rowBytes = image.rowBytes;
  // With 300-byte rows, 9600 bytes are 32 rows, while 9700 are refused because they would end
  // inside a row.
  if (rowBytes == 0 || bytes % rowBytes != 0)
    return 0;
  const size_t rows = bytes / rowBytes;
  bool complete = false;
  switch (image.compression) {
    case kMh:
    case kMhWithEol:
      complete = TifMhDecode(context.io, destination, rowBytes,
                             MhRowPixels(image.width, image.samplesPerPixel, image.bitsPerSample),
                             bytes, image.compression == kMhWithEol) == 0;
      break;
    case kLzw:
      if (TifLzwDecodeBegin(context) < 0)
        return 0;
      // A short result still goes through TifLzwDecodeEnd, so every successful begin is paired
      // with an end.
      complete = TifLzwDecode(context, destination, bytes) == static_cast<int32_t>(bytes);
      TifLzwDecodeEnd(context);
      // Differences are summed back only over a complete strip, after the decoder has finished
      // with the buffer.
      if (complete && image.predictor == 2)
        TifUndoDifferencing(destination, rowBytes, bytes, image.samplesPerPixel);
      break;
    case kPackBits:
      complete = TifUnpackBits(context.io, destination, rowBytes, rows) ==
                 static_cast<int32_t>(bytes);
      break;
    default:
      break;
  }
  return complete ? static_cast<uint32_t>(rows) : 0;
}

bool TifEncodeStrip(TifContext& context, const uint8_t* source, size_t bytes) {
  const TifWriterState& image = context.writer;
  const size_t rowBytes = image.rowBytes;
  if (rowBytes == 0 || bytes % rowBytes != 0)
    return false;
  switch (image.compression) {
    case kMh:
    case kMhWithEol:
      return TifMhEncode(context.io, source, rowBytes,
                         MhRowPixels(image.width, image.samplesPerPixel, image.bitsPerSample),
                         bytes, image.compression == kMhWithEol) == 0;
    case kLzw: {
      // Differencing works in place, so it runs on a copy that has to live until the encoder has
      // read it.
      std::vector<uint8_t> differenced;
      if (image.predictor == 2) {
        try {
          differenced.assign(source, source + bytes);
        } catch (const std::bad_alloc&) {
          return false;
        }
        TifApplyDifferencing(differenced.data(), rowBytes, bytes, image.samplesPerPixel);
        source = differenced.data();
      }
      if (TifLzwEncodeBegin(context) < 0)
        return false;
      const bool coded = TifLzwEncode(context, source, bytes) != 0;
      // The end call stands first in the condition so that it also runs after a failed encode.
      return TifLzwEncodeEnd(context) >= 0 && coded;
    }
    case kPackBits:
      // A result of 0 means failure unless there was nothing to pack.
      return TifPackBits(context.io, source, rowBytes, bytes / rowBytes) != 0 || bytes == 0;
    default:
      return false;
  }
}
