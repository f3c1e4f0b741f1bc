#pragma once
// What the parts of SDXTiffImageDocFile share: the job's option bits, the
// subimage fields the class keeps its values in, tag reads of one IFD and
// small row helpers. For the class's own files only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "fileformats/SDXRasterImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/tiff/TifByteIo.h"
#include "fileformats/tiff/TifContext.h"
#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifReader.h"
#include "fileformats/tiff/TifWriter.h"
#include "imagecore/base/FileStream.h"

namespace tifffile {

// Option bits of the job: how the picture is stored.
inline constexpr uint32_t kOptionReducedImage = 0x02;
inline constexpr uint32_t kOptionUncompressed = 0x04;
inline constexpr uint32_t kOptionMh = 0x08;
inline constexpr uint32_t kOptionPackBits = 0x20;
inline constexpr uint32_t kOptionLzw = 0x40;
inline constexpr uint32_t kOptionPredictor1 = 0x100;
inline constexpr uint32_t kOptionPredictor2 = 0x200;

inline constexpr uint16_t kPhotometricWhiteIsZero = 0;
inline constexpr uint16_t kPhotometricBlackIsZero = 1;
inline constexpr uint16_t kPhotometricRgb = 2;
inline constexpr uint16_t kPhotometricPalette = 3;
inline constexpr uint16_t kPhotometricYcbcr = 6;
inline constexpr uint16_t kPhotometricCieLab = 8;

inline constexpr uint32_t kDefaultResolution = 300;
inline constexpr uint32_t kLeastResolution = 72;
inline constexpr uint32_t kThumbnailResolution = 75;
inline constexpr uint32_t kStripTarget = 32768;  // bytes of a written strip
inline constexpr uint32_t kLongestText = 0x10000;
inline constexpr int kMaskPages = 4;
inline constexpr int64_t kLongestExifThumbnail = 1 << 20;

// The subimage fields this class keeps its own values in.
inline int32_t& SubfileOf(RasterSubimage& subimage) { return subimage.formatD; }
inline int16_t& PageOf(RasterSubimage& subimage) { return subimage.formatC; }
// Set for rows stored as 4-bit values, widened to bytes when read.
inline uint8_t& NibblesOf(RasterSubimage& subimage) { return subimage.formatF; }
// ReadInfoHeader: the pages of a two-image picture.
inline int16_t& PageCountOf(RasterSubimage& subimage) { return subimage.formatA; }

// Tag reads of the IFD of one subfile type and page.
class IfdTags {
 public:
  IfdTags(TifContext& context, FileStream* file, uint32_t type, uint32_t page)
      : context_(context), file_(file), type_(type), page_(page) {}

  bool Get(uint16_t tag, uint32_t& value) const {
    return TifGetTagNumber(context_, file_, type_, tag, value, page_);
  }
  uint32_t Number(uint16_t tag, uint32_t fallback) const {
    uint32_t value = fallback;
    return Get(tag, value) ? value : fallback;
  }
  // The quotient of a RATIONAL; `fallback` when absent or divided by 0.
  uint32_t Quotient(uint16_t tag, uint32_t fallback) const {
    uint32_t fraction[2] = {0, 0};
    if (TifGetTagValue(context_, file_, type_, tag, fraction, sizeof fraction, page_) !=
            sizeof fraction ||
        fraction[1] == 0)
      return fallback;
    return fraction[0] / fraction[1];
  }
  uint32_t ByteSize(uint16_t tag) const {
    return TifTagByteSize(context_, file_, type_, tag, page_);
  }
  uint32_t Values(uint16_t tag, void* destination, size_t size) const {
    return TifGetTagValue(context_, file_, type_, tag, destination, size, page_);
  }

 private:
  TifContext& context_;
  FileStream* file_;
  uint32_t type_;
  uint32_t page_;
};

// Tag writes into the IFD of one subfile type; each true when written.
struct TagWriter {
  TifContext& context;
  FileStream* file;
  uint32_t type;

  bool Set(uint16_t tag, const void* data, size_t bytes) const {
    return TifSetTag(context, file, type, tag, data, static_cast<uint32_t>(bytes), 0) == 1;
  }
  // A text with its zero; true without one.
  bool SetText(uint16_t tag, const char* text) const {
    return !text || Set(tag, text, std::strlen(text) + 1);
  }
};

inline int16_t ClampResolution(uint32_t dotsPerInch) {
  return static_cast<int16_t>(std::min<uint32_t>(dotsPerInch, 32767));
}

inline uint32_t CompressionOptions(uint32_t compression, uint32_t predictor) {
  switch (compression) {
    case 1:
      return kOptionUncompressed;
    case 2:
      return kOptionMh;
    case 5:
      return kOptionLzw | (predictor == 2 ? kOptionPredictor2 : kOptionPredictor1);
    case 32773:
      return kOptionPackBits;
    default:
      return 0;
  }
}

inline int16_t KindOfBits(int32_t bits, int16_t kind) {
  switch (bits) {
    case 24:
      return kRasterRgb;
    case 32:
      return kRasterFourChannel;
    case 8:
      return kind == kRasterPalette ? kind : int16_t{kRasterGrey};
    default:
      return kRasterBilevel;
  }
}

// Widens a row of 4-bit values in place, from its end: a palette index stays
// as it is, a grey level v becomes v x 17 (15 becomes 255).
inline void WidenNibbles(uint8_t* row, int32_t width, bool palette) {
  for (int32_t x = width - 1; x >= 0; --x) {
    const uint8_t value = static_cast<uint8_t>((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
    row[x] = palette ? value : static_cast<uint8_t>(value * 17);
  }
}

inline void Invert(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

template <typename T>
inline bool Resize(std::vector<T>& vector, size_t count) {
  try {
    vector.assign(count, T{});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The ASCII text of a property, or null when it has none or an empty one.
inline const char* TextOf(TagEntry* entry) {
  const char* text = entry ? entry->AsciiText() : nullptr;
  return text && *text ? text : nullptr;
}

// BigTIFF: the header of a TIFF with 64-bit offsets, version 43.
inline bool IsBigTiff(FileStream* stream) {
  uint8_t header[4];
  if (!TifReadAt(stream, 0, header, sizeof header))
    return false;
  return (header[0] == 'I' && header[1] == 'I' && header[2] == 43 && header[3] == 0) ||
         (header[0] == 'M' && header[1] == 'M' && header[2] == 0 && header[3] == 43);
}

inline PropertyKey StoredKey(PropertyKey key) {
  return key == kPropDateTimeOriginal ? kPropDateTime : key;
}

// The resolution of a RATIONAL tag in dots per inch: 300 when absent, at
// least 72.
inline int16_t ResolutionOf(const IfdTags& tags, uint16_t tag) {
  return ClampResolution(std::max(tags.Quotient(tag, kDefaultResolution), kLeastResolution));
}

// Whether the file holds a reduced-resolution image (subfile type 1, page 1).
inline bool HasReducedImage(TifContext& context, FileStream* stream) {
  uint32_t width = 0;
  uint32_t height = 0;
  return TifGetTagNumber(context, stream, kTifReducedImage, kTifTagImageWidth, width, 1) &&
         TifGetTagNumber(context, stream, kTifReducedImage, kTifTagImageLength, height, 1);
}

}  // namespace tifffile
