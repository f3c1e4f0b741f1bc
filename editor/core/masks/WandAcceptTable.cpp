#include "editor/core/masks/WandAcceptTable.h"

#include <algorithm>
#include <cstring>

#include "framework/drawing/ShortPoint.h"
#include "imagecore/base/PtrArray.h"

namespace {

constexpr int32_t kGreyCells = 256;
constexpr int32_t kColourCells = 32 * 32 * 32;

// The lowest and highest value accepted around `value`, in 0..255.
int32_t Low(int32_t value, int32_t below) { return std::max(0, value - below); }
int32_t High(int32_t value, int32_t above) { return std::min(255, value + above); }

int32_t ColourCell(int32_t r, int32_t g, int32_t b) { return (r << 10) | (g << 5) | b; }

}  // namespace

ImageStatus WandAcceptTable::Build(Image& source, const PtrArray& seeds,
                                   const WandTolerance& tolerance) {
  colour_ = ChannelCount(source.Format() & ~kFormatMask) > 1;
  const int32_t cells = colour_ ? kColourCells : kGreyCells;
  table_ = imagecore::AllocateBytes(cells);
  if (!table_)
    return kStatusNoMemory;
  std::memset(table_.get(), 0, static_cast<size_t>(cells));
  for (int16_t i = 0; i < seeds.GetCount(); ++i) {
    const auto* seed = static_cast<const ShortPoint*>(seeds.GetAt(i));
    if (!seed)
      return kStatusBadArgument;
    if (!source.Bounds().Contains(seed->x, seed->y))
      continue;
    uint8_t pixel[3] = {};
    const ShortRect at(seed->x, seed->y, int16_t(seed->x + 1), int16_t(seed->y + 1));
    const ImageStatus status = source.ReadRect(pixel, sizeof pixel, at, Format(), 1);
    if (status != kStatusOk)
      return status;
    if (colour_)
      MarkColour(pixel, tolerance);
    else
      MarkGrey(pixel, tolerance);
  }
  return kStatusOk;
}

void WandAcceptTable::MarkGrey(const uint8_t* value, const WandTolerance& tolerance) {
  const int32_t low = Low(*value, tolerance.below[0]);
  const int32_t high = High(*value, tolerance.above[0]);
  std::memset(table_.get() + low, 1, static_cast<size_t>(high - low + 1));
}

void WandAcceptTable::MarkColour(const uint8_t* rgb, const WandTolerance& tolerance) {
  int32_t low[3];
  int32_t high[3];
  for (int c = 0; c < 3; ++c) {
    low[c] = Low(rgb[c], tolerance.below[c]) >> 3;
    high[c] = High(rgb[c], tolerance.above[c]) >> 3;
  }
  for (int32_t r = low[0]; r <= high[0]; ++r)
    for (int32_t g = low[1]; g <= high[1]; ++g)
      std::memset(table_.get() + ColourCell(r, g, low[2]), 1,
                  static_cast<size_t>(high[2] - low[2] + 1));
}

void WandAcceptTable::Classify(const uint8_t* pixels, uint8_t* out, int32_t width) const {
  const uint8_t* table = table_.get();
  if (!colour_) {
    for (int32_t x = 0; x < width; ++x)
      out[x] = table[pixels[x]];
    return;
  }
  for (int32_t x = 0; x < width; ++x, pixels += 3)
    out[x] = table[ColourCell(pixels[0] >> 3, pixels[1] >> 3, pixels[2] >> 3)];
}
