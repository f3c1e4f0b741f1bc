#include "imagecore/pixels/MedianCut.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "imagecore/image/ConvertedView.h"

namespace {

constexpr int kCells = 32;  // cells per axis
constexpr int kMaxBoxes = 256;
constexpr int kBlock = 64;  // side of the blocks the histogram reads

enum Axis { kRed = 0, kGreen = 1, kBlue = 2 };

// A box of cells: [low, high) on each axis.
struct MedianCutBox {
  uint32_t pixelCount;
  uint8_t low[3];
  uint8_t high[3];
  uint8_t splitAxes;  // bit per axis on which the box can be split
  uint8_t split[3];   // the cell each axis would split at
};

struct QuantiserState {
  MedianCutBox boxes[kMaxBoxes];
  uint32_t histogram[kHistogramCells];
};

int Cell(int red, int green, int blue) {
  return red << 10 | green << 5 | blue;
}

template <class Visit>
void ForEachCell(const MedianCutBox& box, Visit visit) {
  for (int r = box.low[kRed]; r < box.high[kRed]; ++r)
    for (int g = box.low[kGreen]; g < box.high[kGreen]; ++g)
      for (int b = box.low[kBlue]; b < box.high[kBlue]; ++b)
        visit(r, g, b);
}

// Where an axis can be cut so that each side holds about half the pixels: the
// first cell from below at which half the pixels lie under it, else the first
// cell from above at which half lie at or over it. 0 when neither works.
int MedianSplit(const uint32_t* marginal, int low, int high, uint32_t count) {
  const uint32_t half = count / 2;
  uint64_t sum = 0;
  int i = low;
  while (i < high && sum < half)
    sum += marginal[i++];
  if (sum >= half && low < i && i < high && sum < count)
    return i;
  sum = 0;
  for (int j = high - 1; j >= low; --j) {
    sum += marginal[j];
    if (sum >= half)
      return low < j && sum < count ? j : 0;
  }
  return 0;
}

void MeasureBox(MedianCutBox& box, const uint8_t low[3], const uint8_t high[3],
                const uint32_t* histogram) {
  uint32_t marginal[3][kCells] = {};
  uint32_t count = 0;
  std::memcpy(box.low, low, 3);
  std::memcpy(box.high, high, 3);
  ForEachCell(box, [&](int r, int g, int b) {
    const uint32_t n = histogram[Cell(r, g, b)];
    count += n;
    marginal[kRed][r] += n;
    marginal[kGreen][g] += n;
    marginal[kBlue][b] += n;
  });
  box.pixelCount = count;
  box.splitAxes = 0;
  for (int axis = kRed; axis <= kBlue; ++axis) {
    const int at = MedianSplit(marginal[axis], low[axis], high[axis], count);
    box.split[axis] = static_cast<uint8_t>(at);
    if (at)
      box.splitAxes |= 1 << axis;
  }
  // Keep only the longest axis when it can be split.
  const int length[3] = {high[kRed] - low[kRed], high[kGreen] - low[kGreen],
                         high[kBlue] - low[kBlue]};
  if ((box.splitAxes & 1) && length[kRed] >= length[kGreen] && length[kRed] >= length[kBlue])
    box.splitAxes = 1;
  else if ((box.splitAxes & 2) && length[kGreen] >= length[kRed] && length[kGreen] >= length[kBlue])
    box.splitAxes = 2;
  else if ((box.splitAxes & 4) && length[kBlue] >= length[kRed])
    box.splitAxes = 4;
}

// The splittable box with the most pixels, the first of equals; -1 for none.
int ChooseBoxToSplit(const MedianCutBox* boxes, int count) {
  int best = -1;
  uint32_t most = 0;
  for (int i = 0; i < count; ++i)
    if (boxes[i].splitAxes && boxes[i].pixelCount > most) {
      best = i;
      most = boxes[i].pixelCount;
    }
  return best;
}

void SplitBox(MedianCutBox* boxes, int& count, int k, const uint32_t* histogram) {
  const MedianCutBox whole = boxes[k];
  const int axis = std::countr_zero(unsigned{whole.splitAxes});
  uint8_t lowerHigh[3];
  uint8_t upperLow[3];
  std::memcpy(lowerHigh, whole.high, 3);
  std::memcpy(upperLow, whole.low, 3);
  lowerHigh[axis] = whole.split[axis];
  upperLow[axis] = whole.split[axis];
  MeasureBox(boxes[k], whole.low, lowerHigh, histogram);
  MeasureBox(boxes[count++], upperLow, whole.high, histogram);
}

// The mean colour of the box's pixels (8 x the mean cell, halves up); a box one
// cell wide on an axis gives that cell expanded to 8 bits.
PaletteEntry BoxColor(const MedianCutBox& box, const uint32_t* histogram) {
  uint64_t sum[3] = {};
  ForEachCell(box, [&](int r, int g, int b) {
    const uint64_t n = histogram[Cell(r, g, b)];
    sum[kRed] += r * n;
    sum[kGreen] += g * n;
    sum[kBlue] += b * n;
  });
  uint8_t value[3];
  for (int axis = kRed; axis <= kBlue; ++axis) {
    const int v = box.low[axis];
    value[axis] = box.high[axis] - v == 1
                      ? static_cast<uint8_t>(v << 3 | v >> 2)
                      : static_cast<uint8_t>((box.pixelCount / 2 + 8 * sum[axis]) / box.pixelCount);
  }
  return PaletteEntry{value[kRed], value[kGreen], value[kBlue]};
}

}  // namespace

ImageStatus BuildColorHistogram(uint32_t* histogram, int32_t& distinct, Image& image) {
  std::fill(histogram, histogram + kHistogramCells, 0u);
  distinct = 0;
  auto block = imagecore::AllocateBytes(kBlock * kBlock * 3);
  if (!block)
    return kStatusNoMemory;
  ConvertedView view;
  ImageStatus status = view.Attach(image, kImageRgb, nullptr, kDitherNone);
  if (status != kStatusOk)
    return status;
  for (int top = 0; top < view.Height(); top += kBlock) {
    const int bottom = std::min<int>(top + kBlock, view.Height());
    for (int left = 0; left < view.Width(); left += kBlock) {
      const int right = std::min<int>(left + kBlock, view.Width());
      const ShortRect rect(static_cast<int16_t>(left), static_cast<int16_t>(top),
                           static_cast<int16_t>(right), static_cast<int16_t>(bottom));
      status = view.ReadRect(block.get(), kBlock * 3, rect, kFormatThreeChannels, 1);
      if (status != kStatusOk)
        return status;
      for (int y = 0; y < bottom - top; ++y) {
        const uint8_t* p = block.get() + y * kBlock * 3;
        for (int x = 0; x < right - left; ++x, p += 3)
          ++histogram[InverseCell(p[0], p[1], p[2])];
      }
    }
  }
  distinct = static_cast<int32_t>(
      std::count_if(histogram, histogram + kHistogramCells, [](uint32_t n) { return n != 0; }));
  return kStatusOk;
}

ImageStatus BuildMedianCutPalette(Palette** palette, Image& image, int count) {
  *palette = nullptr;
  if (count < 1 || count > kMaxBoxes)
    return kStatusBadArgument;
  std::unique_ptr<QuantiserState> state(new (std::nothrow) QuantiserState);
  if (!state)
    return kStatusNoMemory;
  const uint32_t* histogram = state->histogram;
  int32_t distinct = 0;
  const ImageStatus status = BuildColorHistogram(state->histogram, distinct, image);
  if (status != kStatusOk)
    return status;

  int boxes = 0;
  if (distinct < count) {
    // Few colours: a box for each cell that holds any.
    for (int cell = 0; cell < kHistogramCells; ++cell) {
      if (!histogram[cell])
        continue;
      const uint8_t low[3] = {uint8_t(cell >> 10), uint8_t(cell >> 5 & 31), uint8_t(cell & 31)};
      const uint8_t high[3] = {uint8_t(low[0] + 1), uint8_t(low[1] + 1), uint8_t(low[2] + 1)};
      MeasureBox(state->boxes[boxes++], low, high, histogram);
    }
  } else {
    const uint8_t low[3] = {0, 0, 0};
    const uint8_t high[3] = {kCells, kCells, kCells};
    MeasureBox(state->boxes[boxes++], low, high, histogram);
    while (boxes < count) {
      const int k = ChooseBoxToSplit(state->boxes, boxes);
      if (k < 0)
        break;
      SplitBox(state->boxes, boxes, k, histogram);
    }
  }

  auto* result = new (std::nothrow) Palette(boxes);
  if (!result)
    return kStatusNoMemory;
  for (int i = 0; i < boxes; ++i)
    result->SetEntry(i, BoxColor(state->boxes[i], histogram));
  *palette = result;
  return kStatusOk;
}
