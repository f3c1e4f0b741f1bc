#pragma once
// Shared pieces of the drawing-device tests: the pixels the image core's own
// copy gives (the reference every device must match) and the pixels of a
// surface's rectangle.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/drawing/SurfaceDeviceContext.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/ImageTestImages.h"
#include "imagecore/pixels/StandardPalettes.h"

namespace devicetest {

// RGB rows of the whole source copied to the size with the scale method.
inline std::vector<uint8_t> ReferencePixels(Image& source, int width, int height, int32_t scale) {
  GlobalMemoryImage reference;
  if (reference.Create(kImageRgb, static_cast<int16_t>(width), static_cast<int16_t>(height),
                       nullptr) != kStatusOk ||
      CopyImage(reference, source, imagecore::ColorBits(source.Format()), false, nullptr, scale) !=
          kStatusOk)
    return {};
  return imagetest::ReadAll(reference, kFormatThreeChannels);
}

// RGB rows of a rectangle of the surface, packed.
inline std::vector<uint8_t> SurfacePixels(const framework::SurfaceDeviceContext& surface,
                                          const framework::DeviceRect& rect) {
  std::vector<uint8_t> pixels;
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x) {
      const framework::DeviceColour c = surface.Pixel(x, y);
      pixels.insert(pixels.end(), {c.red, c.green, c.blue});
    }
  return pixels;
}

// A surface of the size filled with a pattern of distinct colours.
inline void FillGradient(framework::SurfaceDeviceContext& surface, int32_t width, int32_t height) {
  surface.Resize(width, height);
  std::vector<uint8_t> rows(size_t(width) * height * 3);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &rows[(size_t(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 11);
      p[2] = static_cast<uint8_t>(x * y + 3);
    }
  surface.DrawRows({rows.data(), width * 3, width, height, framework::RowKind::kRgb},
                   {0, 0, width, height});
}

// A source image and where it is drawn on a 220 x 110 canvas.
struct SourceCase {
  const char* name;
  std::unique_ptr<Image> image;
  ShortRect destination;
};

// RGB at its own size and scaled up and down, grey, palette and bilevel.
inline std::vector<SourceCase> SourceCases() {
  auto colour = [](int x, int y, int c) { return static_cast<uint8_t>(x * 5 + y * 3 + c * 40); };
  auto grey = [](int x, int y, int) { return static_cast<uint8_t>(x * 4 + y * 2); };
  auto index = [](int x, int y, int) { return static_cast<uint8_t>((x + y * 7) % 226); };
  auto bits = [](int x, int y, int) { return static_cast<uint8_t>((x / 3 + y / 2) & 1); };
  const std::unique_ptr<Palette> cube = imagecore::StandardPalette(kCubePalette);
  std::vector<SourceCase> cases;
  cases.push_back({"rgb", imagetest::MakeImage(kImageRgb, 150, 90, colour), {10, 5, 160, 95}});
  cases.push_back(
      {"rgb scaled up", imagetest::MakeImage(kImageRgb, 37, 23, colour), {3, 4, 203, 104}});
  cases.push_back(
      {"rgb scaled down", imagetest::MakeImage(kImageRgb, 150, 90, colour), {0, 0, 61, 40}});
  cases.push_back({"grey", imagetest::MakeImage(kImageGrey, 64, 48, grey), {100, 50, 164, 98}});
  cases.push_back({"palette", imagetest::MakeImage(kImagePalette, 40, 30, index, cube.get()),
                   {20, 60, 60, 90}});
  cases.push_back(
      {"bilevel", imagetest::MakeImage(kImageBilevel, 70, 20, bits), {140, 0, 210, 20}});
  return cases;
}

}  // namespace devicetest
