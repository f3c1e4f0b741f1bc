#pragma once
// Codes shared by every image and pixel routine: the pixel kinds, the channel
// masks of pixel buffers, the status of image operations, and the small lookup
// tables the pixel code shares.

#include <array>
#include <bit>
#include <cstdint>

// Pixel kind of an image. Codes 1, 6 and 8 belong to no image kind; the
// converters still accept them for same-kind copies.
enum ImageType : int32_t {
  kImageBilevel = 0,  // packed bits, most significant bit first, set bit white
  kImageGrey = 2,
  kImagePalette = 3,  // one byte, index into the image's Palette
  kImageRgb = 4,
  kImageBgr = 5,
  kImageHsv = 7,         // hue 0..251, saturation, value
  kImageYcbcr = 9,       // full range, 128 for no colour
  kImageFourChannel = 10,
};

// Channel mask of a pixel buffer: bit 0 the first channel, bits 1 and 2 the
// second and third, bit 3 the fourth; 0x80 the selection mask, which comes
// first in a pixel when present. 0 means the image's own format.
using PixelFormat = uint32_t;
inline constexpr PixelFormat kFormatOneChannel = 0x01;
inline constexpr PixelFormat kFormatThreeChannels = 0x07;
inline constexpr PixelFormat kFormatFourChannels = 0x0F;
inline constexpr PixelFormat kFormatMask = 0x80;

enum ImageStatus : int32_t {
  kStatusOk = 0,
  kStatusCancelled = 1,
  kStatusNoMemory = 2,
  kStatusWrongType = 7,
  kStatusImageError = 8,  // the detail is the image's recorded error code
  kStatusTmmError = 9,
  kStatusBadArgument = 11,
};

// Bytes per pixel of a format: the set bits of its low 16 bits.
constexpr int ChannelCount(PixelFormat format) { return std::popcount(format & 0xFFFFu); }

// Set bits of a byte.
constexpr int ByteBitCount(uint8_t value) { return std::popcount(value); }

namespace imagecore {

inline constexpr std::array<uint16_t, 256> kAlphaScale = [] {
  std::array<uint16_t, 256> t{};
  for (int m = 0; m < 256; ++m)
    t[m] = static_cast<uint16_t>((256 * m + 127) / 255);
  return t;
}();

// Indexes -256..511 stored from 0.
inline constexpr std::array<uint8_t, 768> kClamp = [] {
  std::array<uint8_t, 768> t{};
  for (int i = 0; i < 768; ++i)
    t[i] = static_cast<uint8_t>(i < 256 ? 0 : i > 511 ? 255 : i - 256);
  return t;
}();

}  // namespace imagecore

// Weight of a mask value out of 256: 0 weighs 0, 128 weighs 129, 255 weighs 256.
inline const uint16_t* AlphaScaleTable() { return imagecore::kAlphaScale.data(); }

// Saturating byte table valid for indexes -256..511.
inline const uint8_t* ClampTable() { return imagecore::kClamp.data() + 256; }
