#pragma once
// Helpers of the interop tests: where the outside tools live, skipping a test
// when one is missing, running a command, and a picture's pixels as the RGB
// triples ImageMagick prints with rgb:.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "imagecore/image/Image.h"
#include "imagecore/pixels/Palette.h"
#include "RunTool.h"

namespace interop {

inline constexpr char kCjpeg[] = "/usr/bin/cjpeg";
inline constexpr char kConvert[] = "/usr/bin/convert";
inline constexpr char kDjpeg[] = "/usr/bin/djpeg";
inline constexpr char kExiftool[] = "/usr/bin/exiftool";
inline constexpr char kExiv2[] = "/usr/bin/exiv2";
inline constexpr char kTiffcp[] = "/usr/bin/tiffcp";
inline constexpr char kTiffinfo[] = "/usr/bin/tiffinfo";

inline bool HaveTool(const char* path) { return std::filesystem::exists(path); }

using ::RunTool;
using ::Streams;

// The picture as 8-bit red, green, blue triples, through its kind and palette.
inline std::vector<uint8_t> RgbPixels(Image& image) {
  const int64_t rowBytes = imagecore::RowBytes(image.Type(), image.Width(), image.Format());
  std::vector<uint8_t> pixels(size_t(rowBytes) * size_t(image.Height()));
  EXPECT_EQ(image.ReadRect(pixels.data(), static_cast<int32_t>(rowBytes), image.Bounds(), 0, 1), kStatusOk);
  std::vector<uint8_t> rgb;
  for (int16_t y = 0; y < image.Height(); ++y) {
    const uint8_t* row = pixels.data() + y * rowBytes;
    for (int16_t x = 0; x < image.Width(); ++x) {
      switch (image.Type()) {
        case kImageBilevel: {
          const uint8_t value = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
          rgb.insert(rgb.end(), {value, value, value});
          break;
        }
        case kImageGrey:
          rgb.insert(rgb.end(), {row[x], row[x], row[x]});
          break;
        case kImagePalette: {
          const PaletteEntry entry = image.GetPalette()->Entry(row[x]);
          rgb.insert(rgb.end(), {entry.red, entry.green, entry.blue});
          break;
        }
        default:
          rgb.insert(rgb.end(), row + 3 * x, row + 3 * x + 3);
      }
    }
  }
  return rgb;
}

}  // namespace interop

// Skips the test when one of the tools is not installed.
#define REQUIRE_TOOLS(...)                                        \
  do {                                                            \
    for (const char* tool : {__VA_ARGS__})                        \
      if (!interop::HaveTool(tool))                               \
        GTEST_SKIP() << tool << " is not installed";              \
  } while (0)
