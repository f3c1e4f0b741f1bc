#pragma once
// The colours the magic wand accepts: around the colour under each seed, a
// tolerance below and above in each channel. A grey source is looked up by
// its value (256 entries), an RGB source by the top five bits of each channel
// (32 x 32 x 32 cells).

#include <array>
#include <cstdint>
#include <memory>

#include "imagecore/image/Image.h"

class PtrArray;

// Per channel: how far below and above a seed's value a colour may lie.
struct WandTolerance {
  std::array<uint16_t, 3> below{32, 32, 32};
  std::array<uint16_t, 3> above{32, 32, 32};
};

class WandAcceptTable {
 public:
  // Marks the colours the seeds (ShortPoint pointers, borrowed) accept in
  // `source`, a grey or RGB image; seeds outside it add nothing. 2 when
  // memory is short, 11 for a null seed, else the source's read status.
  ImageStatus Build(Image& source, const PtrArray& seeds, const WandTolerance& tolerance);

  // The source pixels' format: one channel for grey, three for RGB.
  PixelFormat Format() const { return colour_ ? kFormatThreeChannels : kFormatOneChannel; }
  // One byte per pixel of `pixels` (in Format()): 1 when accepted, else 0.
  void Classify(const uint8_t* pixels, uint8_t* out, int32_t width) const;

  void Release() { table_.reset(); }

 private:
  void MarkGrey(const uint8_t* value, const WandTolerance& tolerance);
  void MarkColour(const uint8_t* rgb, const WandTolerance& tolerance);

  std::unique_ptr<uint8_t[]> table_;
  bool colour_ = false;
};
