#pragma once
// The limits every picture the system holds keeps to, and the one check of a
// picture's size against them. Readers map the reason to their own codes.

#include <cstdint>

namespace imagecore {

// Sides are 16-bit signed values throughout the image model.
inline constexpr int64_t kMaxPictureSide = 32767;

enum class SizeFault {
  kNone,
  kEmpty,     // a side below 1: the file is damaged
  kTooLarge,  // a side above kMaxPictureSide: intact, but more than we can hold
};

constexpr SizeFault CheckPictureSize(int64_t width, int64_t height) {
  if (width < 1 || height < 1)
    return SizeFault::kEmpty;
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return SizeFault::kTooLarge;
  return SizeFault::kNone;
}

// The reason as a sentence for a message; null for kNone.
const char* SizeFaultText(SizeFault fault);

}  // namespace imagecore
