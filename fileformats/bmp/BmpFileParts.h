#pragma once
// What the parts of SDXBMPImageDocFile share: the layout's constants, little-
// endian loads and stores, exact stream steps and the band of rows. For the
// class's own files only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "imagecore/base/FileStream.h"
#include "imagecore/base/PictureLimits.h"
#include "imagecore/base/Progress.h"
#include "imagecore/image/Image.h"
#include "imagecore/image/ImageTypes.h"

namespace bmpfile {

inline constexpr int kBandRows = 32;
inline constexpr uint16_t kBitmapType = 0x4D42;  // "BM"
inline constexpr uint32_t kFileHeaderSize = 14;
inline constexpr uint32_t kInfoHeaderSize = 40;
inline constexpr uint32_t kCoreHeaderSize = 12;  // the older header with 16-bit sides
inline constexpr uint32_t kRunLength8 = 1;       // compression: runs of 8-bit pixels
inline constexpr uint32_t kRunLength4 = 2;       // compression: runs of 4-bit pixels
inline constexpr uint32_t kBitFields = 3;        // compression: pixels by channel masks
inline constexpr uint32_t kMasksSize = 12;       // red, green and blue masks
inline constexpr int16_t kDefaultDpi = 72;
inline constexpr uint32_t kMaxTableEntries = 256;
inline constexpr uint32_t kOpenForSave = kOpenCreate | kOpenSafeSave | kOpenReadWrite;

inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint8_t* StoreU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  return p + 2;
}

inline uint8_t* StoreU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(value >> (8 * i));
  return p + 4;
}

inline bool ReadExact(FileStream& stream, void* buffer, int64_t bytes) {
  return stream.Read(buffer, static_cast<int32_t>(bytes)) == bytes;
}

inline bool WriteExact(FileStream& stream, const void* buffer, int64_t bytes) {
  return stream.Write(buffer, static_cast<int32_t>(bytes)) == bytes;
}

inline bool SeekExact(FileStream& stream, int64_t position) {
  return stream.Seek(kSeekStart, position) == position;
}

// Bytes of one stored row: whole bytes, padded to a multiple of 4.
inline int32_t RowStride(int32_t width, int bits) {
  return static_cast<int32_t>(((int64_t{width} * bits + 7) / 8 + 3) & ~int64_t{3});
}

// Pixels per metre to dots per inch, to the nearest whole number; a value
// that gives no usable resolution reads as 72.
inline int16_t DotsPerInch(int32_t pixelsPerMetre) {
  const int64_t dpi = (int64_t{pixelsPerMetre} * 100 + 1969) / 3937;
  return dpi >= 1 && dpi <= imagecore::kMaxPictureSide ? static_cast<int16_t>(dpi) : kDefaultDpi;
}

inline uint32_t PixelsPerMetre(int16_t dotsPerInch) {
  return dotsPerInch > 0 ? static_cast<uint32_t>((dotsPerInch * 3937 + 50) / 100) : 0;
}


// One band of rows in both forms: as the picture's rows, in PixelFormat 7
// for RGB and 1 otherwise (bilevel rows packed), and as stored rows.
struct Band {
  PixelFormat format = kFormatOneChannel;
  int32_t rowBytes = 0;
  int32_t stride = 0;
  std::unique_ptr<uint8_t[]> rows;
  std::unique_ptr<uint8_t[]> stored;

  bool Allocate(int32_t kind, int32_t width, int32_t storedStride) {
    stride = storedStride;
    format = kind == kImageRgb ? kFormatThreeChannels : kFormatOneChannel;
    rowBytes = static_cast<int32_t>(imagecore::RowBytes(static_cast<ImageType>(kind), width, format));
    rows = imagecore::AllocateBytes(int64_t{kBandRows} * rowBytes);
    stored = imagecore::AllocateBytes(int64_t{kBandRows} * stride);
    return rows && stored;
  }
  uint8_t* PictureRow(int32_t i) const { return rows.get() + size_t(i) * rowBytes; }
  uint8_t* StoredRow(int32_t i) const { return stored.get() + size_t(i) * stride; }
};

// Reports the rows done so far; true when the user cancelled.
inline bool CancelledAfter(ProgressScope& scope, int32_t done, int32_t height) {
  scope.SetPosition(done * 100 / height);
  return scope.IsCancelled() != 0;
}

}  // namespace bmpfile
