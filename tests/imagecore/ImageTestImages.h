#pragma once
// Test images for the image model and its views: memory images filled from a
// function, whole-image reads, and an image with a selection mask.

#include <cstdint>
#include <functional>
#include <vector>

#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/Image.h"

namespace imagetest {

// Bytes of pixel (x, y), channel c.
using PixelFunction = std::function<uint8_t(int x, int y, int c)>;

// Distinct bytes for small pictures: 10 x (y * width + x) + c + 1.
inline PixelFunction Distinct(int width) {
  return
      [width](int x, int y, int c) { return static_cast<uint8_t>(10 * (y * width + x) + c + 1); };
}

// Every pixel of an image in one packed block, rows of RowBytes bytes; bits
// past the width of packed rows read as 0.
inline std::vector<uint8_t> ReadAll(Image& image, PixelFormat format = 0,
                                    ImageStatus* status = nullptr) {
  const PixelFormat f = format ? format : image.Format();
  const auto stride = static_cast<int32_t>(imagecore::RowBytes(image.Type(), image.Width(), f));
  std::vector<uint8_t> pixels(size_t(stride) * image.Height(), 0xA5);
  const ImageStatus s = image.ReadRect(pixels.data(), stride, image.Bounds(), f, 1);
  if (status)
    *status = s;
  if (image.Type() == kImageBilevel && image.Width() % 8)
    for (int y = 0; y < image.Height(); ++y)
      pixels[size_t(y) * stride + stride - 1] &= uint8_t(0xFF00 >> (image.Width() % 8));
  return pixels;
}

// Writes every pixel from a function (bilevel: bit = the function's byte & 1).
inline ImageStatus Fill(Image& image, const PixelFunction& pixel) {
  const int channels = ChannelCount(image.Format());
  const auto stride =
      static_cast<int32_t>(imagecore::RowBytes(image.Type(), image.Width(), image.Format()));
  std::vector<uint8_t> pixels(size_t(stride) * image.Height(), 0);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      if (image.Type() == kImageBilevel) {
        if (pixel(x, y, 0) & 1)
          pixels[size_t(y) * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
        continue;
      }
      for (int c = 0; c < channels; ++c)
        pixels[size_t(y) * stride + size_t(x) * channels + c] = pixel(x, y, c);
    }
  return image.WriteRect(pixels.data(), stride, image.Bounds(), image.Format(), 1, false);
}

// A GlobalMemoryImage of the type and size, filled from the function.
inline std::unique_ptr<GlobalMemoryImage> MakeImage(ImageType type, int width, int height,
                                                    const PixelFunction& pixel,
                                                    const Palette* palette = nullptr) {
  auto image = std::make_unique<GlobalMemoryImage>();
  if (image->Create(type, static_cast<int16_t>(width), static_cast<int16_t>(height), palette) !=
          kStatusOk ||
      Fill(*image, pixel) != kStatusOk)
    return nullptr;
  return image;
}

// Byte pixels of one or three channels with a selection mask byte each; reads
// and writes the colour channels, the mask, or both (mask byte first).
class MaskedImage : public Image {
 public:
  MaskedImage(ImageType type, int width, int height) {
    type_ = type;
    width_ = static_cast<int16_t>(width);
    height_ = static_cast<int16_t>(height);
    channels_ = type == kImageRgb ? 3 : 1;
    format_ = (channels_ == 3 ? kFormatThreeChannels : kFormatOneChannel) | kFormatMask;
    pixels.assign(size_t(width) * height * channels_, 0);
    mask.assign(size_t(width) * height, 255);
  }

  bool HasMask() const override { return hasMask; }
  void SetPalette(const Palette& palette) { SetPaletteCopy(&palette); }

  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int) override {
    return Transfer(buffer, stride, rect, format, false);
  }
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int) override {
    return Transfer(buffer, stride, rect, format, true);
  }

  uint8_t& Pixel(int x, int y, int c = 0) {
    return pixels[(size_t(y) * width_ + x) * channels_ + c];
  }
  uint8_t& Mask(int x, int y) { return mask[size_t(y) * width_ + x]; }

  std::vector<uint8_t> pixels;
  std::vector<uint8_t> mask;
  bool hasMask = true;

 private:
  ImageStatus Transfer(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       bool write) {
    if (format == 0)
      format = format_;
    if (!imagecore::RowsArgumentsValid(*this, buffer, stride, rect, format) ||
        (format & ~format_) != 0)
      return kStatusBadArgument;
    const bool withMask = format & kFormatMask;
    const bool withColour = format & 0x0F;
    const int step = ChannelCount(format);
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) {
        uint8_t* p = buffer + int64_t(y - rect.top) * stride + int64_t(x - rect.left) * step;
        if (withMask) {
          uint8_t& m = Mask(x, y);
          write ? m = *p : * p = m;
          ++p;
        }
        if (withColour)
          for (int c = 0; c < channels_; ++c) {
            uint8_t& v = Pixel(x, y, c);
            write ? v = p[c] : p[c] = v;
          }
      }
    return kStatusOk;
  }

  int channels_;
};

}  // namespace imagetest
