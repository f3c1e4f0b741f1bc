// Tmm rectangle throughput on a 4096 x 4096 RGB picture (48 MB, more than the
// last-level cache, so neither side runs from the cache), straight and
// through TiledImage's ReadRect/WriteRect, with the memory budget far above
// the picture (256 MB) and far below it (1 MB, the rest in the spill file),
// beside memcpy of the same bytes from a plain array.
// Patterns: bands of 128 full rows; 128 x 128 blocks band by band (as image
// copies move pixels); 64 x 64 rectangles at seeded random places.
// BM_TmmVsMemcpy runs a Tmm sweep (budget above the picture) and the memcpy
// sweep in turn within each iteration; counter "Tmm/memcpy": the median of
// the ratio of each pair, so drift of the machine falls on both.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TmmRunning.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/tmm/TiledImage.h"
#include "imagecore/tmm/Tmm.h"
#include "imagecore/tmm/TmmSpillFile.h"

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 4096;
constexpr int kPixel = 3;
constexpr int kBand = 128;
constexpr int kSide = 64;
constexpr int kRandomRects = 1024;

uint32_t BudgetKB(int64_t below) { return below ? 1024 : 256 * 1024; }
const char* BudgetLabel(int64_t below) { return below ? "budget 1 MB" : "budget 256 MB"; }

std::vector<uint8_t> PictureBytes() {
  std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * kPixel);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
  return bytes;
}

// The picture written into a Tmm object.
class TmmPicture {
 public:
  explicit TmmPicture(uint32_t budgetKB) : tmm_(budgetKB) {
    const std::vector<uint8_t> bytes = PictureBytes();
    ok_ = tmm_.ok() && TmmCreateImage(&handle_, kWidth, kHeight, 0x07, 8) == 0 &&
          TmmWriteRect(bytes.data(), kWidth * kPixel, tmm::Corner(0, 0), tmm::Corner(kWidth, kHeight), 0x07,
                       handle_) == 0;
  }
  ~TmmPicture() { TmmFreeImage(handle_); }
  bool ok() const { return ok_; }
  TmmHandle handle() const { return handle_; }

 private:
  TmmRunning tmm_;
  TmmHandle handle_ = 0;
  bool ok_ = false;
};

std::vector<std::pair<int, int>> RandomCorners() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(0, kWidth - kSide), y(0, kHeight - kSide);
  std::vector<std::pair<int, int>> corners;
  for (int i = 0; i < kRandomRects; ++i)
    corners.emplace_back(x(random), y(random));
  return corners;
}

enum Pattern : int64_t { kBands, kBlocks, kRandom };
const char* const kPatternNames[] = {"bands", "blocks", "random"};

// Runs `rect` (left, top, right, bottom) once over the picture in the
// pattern; false when a transfer failed.
template <typename Rect>
bool SweepOnce(Pattern pattern, const std::vector<std::pair<int, int>>& corners, Rect&& rect) {
  bool ok = true;
  if (pattern == kRandom) {
    for (const auto& [left, top] : corners)
      ok &= rect(left, top, left + kSide, top + kSide);
  } else {
    const int width = pattern == kBands ? kWidth : kBand;
    for (int top = 0; top < kHeight; top += kBand)
      for (int left = 0; left < kWidth; left += width)
        ok &= rect(left, top, left + width, top + kBand);
  }
  benchmark::ClobberMemory();
  return ok;
}

int64_t SweepBytes(Pattern pattern) {
  return pattern == kRandom ? int64_t{kRandomRects} * kSide * kSide * kPixel
                            : int64_t{kWidth} * kHeight * kPixel;
}

// Runs `rect` over the picture in the pattern, once an iteration, and
// reports the bytes moved.
template <typename Rect>
void Sweep(benchmark::State& state, Pattern pattern, Rect&& rect) {
  const std::vector<std::pair<int, int>> corners = RandomCorners();
  for (auto _ : state)
    if (!SweepOnce(pattern, corners, rect))
      state.SkipWithError("transfer failed");
  state.SetBytesProcessed(state.iterations() * SweepBytes(pattern));
}

// Arguments: the pattern, then 0 for the budget above the picture, 1 below.
template <bool kWrite>
void TmmRect(benchmark::State& state) {
  TmmPicture picture(BudgetKB(state.range(1)));
  if (!picture.ok()) {
    state.SkipWithError("Tmm could not start");
    return;
  }
  const auto pattern = static_cast<Pattern>(state.range(0));
  state.SetLabel(std::string(kPatternNames[pattern]) + ", " + BudgetLabel(state.range(1)));
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kBand * kPixel, 0x55);
  Sweep(state, pattern, [&](int left, int top, int right, int bottom) {
    const int stride = (right - left) * kPixel;
    const uint32_t topLeft = tmm::Corner(left, top), bottomRight = tmm::Corner(right, bottom);
    return (kWrite ? TmmWriteRect(buffer.data(), stride, topLeft, bottomRight, 0x07, picture.handle())
                   : TmmReadRect(buffer.data(), stride, topLeft, bottomRight, 0x07, picture.handle())) == 0;
  });
}

// The same through a TiledImage holding the picture.
template <bool kWrite>
void TiledImageRect(benchmark::State& state) {
  TmmRunning tmm(BudgetKB(state.range(1)));
  TiledImage image;
  std::vector<uint8_t> bytes = PictureBytes();
  if (!tmm.ok() || image.Create(kImageRgb, kWidth, kHeight, nullptr) != kStatusOk ||
      image.WriteRect(bytes.data(), kWidth * kPixel, ShortRect(0, 0, kWidth, kHeight), kFormatThreeChannels, 1,
                      false) != kStatusOk) {
    state.SkipWithError("the tiled image could not be made");
    return;
  }
  const auto pattern = static_cast<Pattern>(state.range(0));
  state.SetLabel(std::string(kPatternNames[pattern]) + ", " + BudgetLabel(state.range(1)));
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kBand * kPixel, 0x55);
  Sweep(state, pattern, [&](int left, int top, int right, int bottom) {
    const int stride = (right - left) * kPixel;
    const ShortRect rect(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                         static_cast<int16_t>(bottom));
    return (kWrite ? image.WriteRect(buffer.data(), stride, rect, kFormatThreeChannels, 1, false)
                   : image.ReadRect(buffer.data(), stride, rect, kFormatThreeChannels, 1)) == kStatusOk;
  });
}

// The memcpy of a rectangle between a plain picture and the buffer.
struct PlainCopy {
  std::vector<uint8_t>& picture;
  std::vector<uint8_t>& buffer;
  bool write;
  bool operator()(int left, int top, int right, int bottom) const {
    const size_t row = static_cast<size_t>(right - left) * kPixel;
    for (int y = top; y < bottom; ++y) {
      uint8_t* image = picture.data() + (static_cast<size_t>(y) * kWidth + left) * kPixel;
      uint8_t* rows = buffer.data() + (y - top) * row;
      write ? std::memcpy(image, rows, row) : std::memcpy(rows, image, row);
    }
    return true;
  }
};

// Argument: the pattern.
template <bool kWrite>
void Memcpy(benchmark::State& state) {
  const auto pattern = static_cast<Pattern>(state.range(0));
  state.SetLabel(kPatternNames[pattern]);
  std::vector<uint8_t> picture = PictureBytes();
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kBand * kPixel, 0x55);
  Sweep(state, pattern, PlainCopy{picture, buffer, kWrite});
}

// Arguments: the pattern, then 0 to read, 1 to write.
void BM_TmmVsMemcpy(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto pattern = static_cast<Pattern>(state.range(0));
  const bool write = state.range(1) != 0;
  state.SetLabel(std::string(kPatternNames[pattern]) + (write ? ", write" : ", read"));
  TmmPicture tmm(BudgetKB(0));
  if (!tmm.ok()) {
    state.SkipWithError("Tmm could not start");
    return;
  }
  std::vector<uint8_t> picture = PictureBytes();
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kBand * kPixel, 0x55);
  const std::vector<std::pair<int, int>> corners = RandomCorners();
  auto throughTmm = [&](int left, int top, int right, int bottom) {
    const int stride = (right - left) * kPixel;
    const uint32_t topLeft = tmm::Corner(left, top), bottomRight = tmm::Corner(right, bottom);
    return (write ? TmmWriteRect(buffer.data(), stride, topLeft, bottomRight, 0x07, tmm.handle())
                  : TmmReadRect(buffer.data(), stride, topLeft, bottomRight, 0x07, tmm.handle())) == 0;
  };
  auto seconds = [&](auto&& rect) {
    const auto start = Clock::now();
    if (!SweepOnce(pattern, corners, rect))
      state.SkipWithError("transfer failed");
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (auto _ : state) {
    const double ours = seconds(throughTmm);
    ratios.push_back(ours / seconds(PlainCopy{picture, buffer, write}));
  }
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  state.counters["Tmm/memcpy"] = ratios[ratios.size() / 2];
}

void BM_TmmReadRect(benchmark::State& state) { TmmRect<false>(state); }
void BM_TmmWriteRect(benchmark::State& state) { TmmRect<true>(state); }
void BM_TiledImageReadRect(benchmark::State& state) { TiledImageRect<false>(state); }
void BM_TiledImageWriteRect(benchmark::State& state) { TiledImageRect<true>(state); }
void BM_MemcpyRead(benchmark::State& state) { Memcpy<false>(state); }
void BM_MemcpyWrite(benchmark::State& state) { Memcpy<true>(state); }

BENCHMARK(BM_TmmReadRect)->ArgsProduct({{kBands, kBlocks, kRandom}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyRead)->DenseRange(kBands, kRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TmmWriteRect)->ArgsProduct({{kBands, kBlocks, kRandom}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyWrite)->DenseRange(kBands, kRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledImageReadRect)->ArgsProduct({{kBands, kBlocks, kRandom}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledImageWriteRect)->ArgsProduct({{kBands, kBlocks, kRandom}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TmmVsMemcpy)->ArgsProduct({{kBands, kBlocks, kRandom}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
