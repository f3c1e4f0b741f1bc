/*
 * Apply makes two passes over the source. The first counts the levels of the selection's bounding
 * rectangle into three histograms, from which StretchTable derives one table; the second runs that
 * table as a filter through RunThroughView. The table must be set before the view is read, and a
 * failed count ends the run before the destination is touched.
 */
#include "editor/core/commands/adjust/InstantFixCommand.h"

#include <algorithm>
#include <new>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/FilterView.h"

namespace {

constexpr int kBlockSide = 64;

// The selection's bounding rectangle of the image, read as RGB in blocks,
// counted per channel; the status of a read that fails.
ImageStatus CountLevels(Image& image, InstantFixCommand::Histograms& histograms, uint32_t& total) {
  ConvertedView rgb;
  Image* source = &image;
  // The converted view serves the counting only: Apply attaches the filter to the image itself.
  if (image.Type() != kImageRgb) {
    if (const ImageStatus status = rgb.Attach(image, kImageRgb, nullptr, kDitherNone))
      return status;
    source = &rgb;
  }
  ShortRect bounds;
  image.GetMaskBounds(bounds);
  std::array<uint8_t, kBlockSide * kBlockSide * 3> buffer;
  for (int top = bounds.top; top < bounds.bottom; top += kBlockSide) {
    for (int left = bounds.left; left < bounds.right; left += kBlockSide) {
      const ShortRect block(static_cast<int16_t>(left), static_cast<int16_t>(top),
                            static_cast<int16_t>(std::min<int>(left + kBlockSide, bounds.right)),
                            static_cast<int16_t>(std::min<int>(top + kBlockSide, bounds.bottom)));
      // Blocks at the right and bottom edges may be narrower or lower than 64. Rows are packed at
      // width * 3 bytes even then, so the loop below can run through the buffer without skipping
      // gaps.
      const int width = block.right - block.left;
      if (const ImageStatus status = source->ReadRect(buffer.data(), width * 3, block, kFormatThreeChannels, 1))
        return status;
      const int count = width * (block.bottom - block.top);
      for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
          ++histograms[c][buffer[size_t(i) * 3 + c]];
      total += static_cast<uint32_t>(count);
    }
  }
  return kStatusOk;
}

// The first level from the dark end (or, reversed, the bright end) at which
// the running count reaches the threshold; -1 when only the last level does.
int CutLevel(const std::array<uint32_t, 256>& histogram, uint32_t threshold, bool fromTop) {
  uint32_t sum = 0;
  // Only 255 of the 256 levels are tried; a threshold reached at the last one alone is reported as
  // -1, which the caller has to replace.
  for (int step = 0; step < 255; ++step) {
    const int level = fromTop ? 255 - step : step;
    sum += histogram[level];
    if (sum >= threshold)
      return level;
  }
  return -1;
}

}  // namespace

InstantFixCommand::InstantFixCommand() {
  flags_ = 0x1255;
  progressTextId_ = 34013;
  if (auto* filter = new (std::nothrow) TableFilter; filter && filters_.Add(std::unique_ptr<TableFilter>(filter)) == kStatusOk)
    filter_ = filter;
}

std::array<uint8_t, 256> InstantFixCommand::StretchTable(const Histograms& histograms, uint32_t total) {
  // The product is taken in 64 bits because total * 25 would overflow 32 bits above some 171
  // million pixels. For 1000 pixels the threshold is 25.
  const uint32_t threshold = static_cast<uint32_t>(uint64_t{total} * 25 / 1000);
  int low = 255;
  int high = 0;
  for (const auto& histogram : histograms) {
    const int channelLow = CutLevel(histogram, threshold, false);
    const int channelHigh = CutLevel(histogram, threshold, true);
    // The lowest low and the highest high of the three channels win, so the channel with the
    // widest range limits the stretch. A channel without a cut level counts as reaching 0 or 255.
    low = std::min(low, channelLow < 0 ? 0 : channelLow);
    high = std::max(high, channelHigh < 0 ? 255 : channelHigh);
  }
  std::array<uint8_t, 256> table;
  // Equal levels would divide by zero below.
  if (high <= low) {
    for (int i = 0; i < 256; ++i)
      table[i] = static_cast<uint8_t>(i);
    return table;
  }
  // The step is fixed point with 7 fraction bits. With low = 50 and high = 200 it is 32768 / 150 =
  // 218, so level 125 becomes 75 * 218 >> 7 = 127. The cap of 32640 is 255 << 7: with a range of
  // 128, level high would otherwise reach 256 and wrap to 0.
  const int step = 32768 / (high - low);
  for (int i = 0; i < 256; ++i) {
    if (i < low)
      table[i] = 0;
    else if (i > high)
      table[i] = 255;
    else
      table[i] = static_cast<uint8_t>(std::min((i - low) * step, 32640) >> 7);
  }
  return table;
}

ImageStatus InstantFixCommand::Apply(Image* source, ShortRect*, Image* destination, ShortRect*) {
  if (!filter_ || !source || !destination)
    return kStatusBadArgument;
  Histograms histograms{};
  uint32_t total = 0;
  if (const ImageStatus status = CountLevels(*source, histograms, total))
    return status;
  filter_->SetTable(StretchTable(histograms, total).data());
  FilterView view;
  if (const ImageStatus status = view.Attach(*source, filters_))
    return status;
  return RunThroughView(view, *destination);
}
