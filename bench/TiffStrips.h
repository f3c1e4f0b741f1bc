#pragma once
// Writing one 8-bit RGB picture through the TIFF module strip by strip, for
// the benchmarks: compression, predictor and strip height are the caller's.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fileformats/tiff/TifContext.h"
#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifWriter.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"

struct TiffStripLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t compression = 1;  // 1 none, 5 LZW, 32773 PackBits
  uint16_t predictor = 1;    // 2: horizontal differencing (LZW only)
  uint32_t rowsPerStrip = 1;  // at most 65535 bytes of rows: one writer call
};

// Rows come from `rows(first, count, destination)`; false when a call failed.
template <class Rows>
bool WriteTiffStrips(const std::string& path, const TiffStripLayout& layout, Rows rows) {
  DiskFile file{PathName(path.c_str())};
  if (!file.Open(kOpenCreate | kOpenReadWrite))
    return false;
  TifContext context;
  auto set = [&](uint16_t tag, const void* data, uint32_t bytes) {
    return TifSetTag(context, &file, 0, tag, data, bytes, 0) == 1;
  };
  const uint16_t bits[3] = {8, 8, 8};
  const uint16_t photometric = 2;
  const uint16_t samples = 3;
  const uint32_t rowBytes = layout.width * 3;
  bool ok = set(kTifTagImageWidth, &layout.width, 4) && set(kTifTagImageLength, &layout.height, 4) &&
            set(kTifTagBitsPerSample, bits, 6) && set(kTifTagCompression, &layout.compression, 2) &&
            set(kTifTagPhotometric, &photometric, 2) && set(kTifTagSamplesPerPixel, &samples, 2) &&
            set(kTifTagRowsPerStrip, &layout.rowsPerStrip, 4) &&
            (layout.predictor == 1 || set(kTifTagPredictor, &layout.predictor, 2));
  std::vector<uint8_t> strip(size_t(layout.rowsPerStrip) * rowBytes);
  for (uint32_t row = 0; ok && row < layout.height; row += layout.rowsPerStrip) {
    const uint32_t count = std::min(layout.rowsPerStrip, layout.height - row);
    ok = rows(row, count, strip.data()) &&
         TifWriteRows(context, &file, 0, 0, row, count, strip.data(), 0) == count;
  }
  ok = TifEndWrite(context, &file) == 1 && ok;
  return file.Close(false) == 0 && ok;
}
