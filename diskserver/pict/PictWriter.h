#pragma once
// Writing a PICT version 2: one pixel map (PackBitsRect for 1 and 8 bits,
// DirectBitsRect with components packed apart for 24 bits), rows packed
// with PackBits after their counts, and the end opcode.

#include <cstdint>
#include <vector>

#include "diskserver/pict/PictFormat.h"
#include "fileformats/tiff/TifByteIo.h"
#include "imagecore/base/MemoryFile.h"

class FileStream;

namespace pict {

struct WriteLayout {
  int16_t width = 0;
  int16_t height = 0;
  int16_t bits = 8;  // 1, 8 or 24
  ColourKind colourKind = kGrey;
  int16_t xResolution = kDefaultResolution;
  int16_t yResolution = kDefaultResolution;
  int colourCount = 0;
  uint8_t colours[kMaxColours][3] = {};
  bool fileHeader = true;  // a file starts with 512 zero bytes
  int64_t start = 0;       // where the picture starts in the stream
  int32_t rowBytes = 0;    // of the pixel map
};

// Writes everything before the first row. 0, kRasterWriteFailed, or
// kRasterUnsupported for rows too long for a pixel map.
int16_t WritePictureHeader(TifByteIo& io, WriteLayout& layout);

// Packs one row (width pixels of `bits`, the image's own bytes) and writes
// it after its count. 0 or kRasterWriteFailed.
class PictRowWriter {
 public:
  explicit PictRowWriter(const WriteLayout& layout) : layout_(layout) {}
  int16_t WriteRow(TifByteIo& io, const uint8_t* row);

 private:
  const WriteLayout& layout_;
  std::vector<uint8_t> stored_;  // the row as the file stores it
  std::vector<uint8_t> packed_;
  MemoryFile packedStream_;
};

// Pads to an even length, writes the end opcode, flushes and puts the
// picture's length into its picSize field. 0 or kRasterWriteFailed.
int16_t WritePictureEnd(TifByteIo& io, const WriteLayout& layout, FileStream& stream);

}  // namespace pict
