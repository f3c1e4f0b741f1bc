#pragma once
// What the parts of SDXJPEGImageDocFile share: the markers and identifiers of
// the segments we read and write, and the row helpers of decoding and
// encoding. For the class's own files only.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include "imagecore/base/FileStream.h"
#include "imagecore/base/Progress.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/image/ImageTypes.h"

namespace jpegfile {

inline constexpr int kMarkerApp0 = JPEG_APP0;
inline constexpr int kMarkerApp1 = JPEG_APP0 + 1;
inline constexpr int kMarkerApp12 = JPEG_APP0 + 12;
inline constexpr int kBandRows = 8;
inline constexpr uint8_t kExifIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};
inline constexpr uint8_t kJfxxIdentifier[6] = {'J', 'F', 'X', 'X', 0, 0x10};
inline constexpr size_t kThumbnailScan = 1024;
inline constexpr uint32_t kOpenSafeCreate = kOpenCreate | kOpenSafeSave | kOpenWrite;

// A JFIF density outside 16..4096 dots is no real resolution.
inline int16_t ResolutionOf(unsigned density) {
  return density >= 16 && density <= 4096 ? static_cast<int16_t>(density) : 72;
}

inline PixelFormat FormatOfComponents(int components) {
  return components == 3 ? kFormatThreeChannels : kFormatOneChannel;
}

// Template samples: 0 stays a clear 0 through the lossy coding, every other
// value goes to the upper half.
inline void EncodeTemplateSamples(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (bytes[i] != 0)
      bytes[i] = static_cast<uint8_t>((bytes[i] >> 1) | 0x80);
}

inline void DecodeTemplateSamples(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    bytes[i] = bytes[i] < 128 ? 0 : static_cast<uint8_t>(2 * bytes[i] + 1);
}

// The band of `rows` rows from `top`, the full width.
inline ShortRect Band(int width, int top, int rows) {
  return ShortRect(0, static_cast<int16_t>(top), static_cast<int16_t>(width), static_cast<int16_t>(top + rows));
}

inline bool SetPosition(ProgressScope& scope, int done, int total) {
  scope.SetPosition(static_cast<int32_t>(int64_t{done} * 100 / std::max(total, 1)));
  return scope.IsCancelled() == 0;
}

}  // namespace jpegfile
