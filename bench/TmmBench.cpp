// Tmm rectangle throughput on a 2048 x 2048 RGB picture (12 MB), straight and
// through TiledImage's ReadRect/WriteRect, with the memory budget far above the
// picture (256 MB) and far below it (1 MB, the rest in the spill file), beside
// memcpy of the same bytes from a plain array.
// Patterns: bands of 128 full rows; 128 x 128 blocks band by band (as image
// copies move pixels); 64 x 64 rectangles at seeded random places.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/tmm/TiledImage.h"
#include "imagecore/tmm/Tmm.h"
#include "imagecore/tmm/TmmSpillFile.h"

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 2048;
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

// Tmm running with a spill file in a private folder.
class TmmRunning {
 public:
  explicit TmmRunning(uint32_t budgetKB) {
    const std::string path = folder_ / tmm::kSpillFileName;
    const TmmSpillDrive drive{path.c_str(), 0, 0};
    ok_ = !folder_.Path().empty() && TmmStartup(0, budgetKB, 1, &drive, nullptr) == 0;
  }
  ~TmmRunning() { TmmShutdown(); }
  bool ok() const { return ok_; }

 private:
  TempFolder folder_;
  bool ok_ = false;
};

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

// Runs `rect` (left, top, right, bottom) over the picture in the pattern and
// reports the bytes moved.
template <typename Rect>
void Sweep(benchmark::State& state, Pattern pattern, Rect&& rect) {
  const std::vector<std::pair<int, int>> corners = RandomCorners();
  auto run = [&](int left, int top, int right, int bottom) {
    if (!rect(left, top, right, bottom))
      state.SkipWithError("transfer failed");
  };
  for (auto _ : state) {
    if (pattern == kRandom) {
      for (const auto& [left, top] : corners)
        run(left, top, left + kSide, top + kSide);
    } else {
      const int width = pattern == kBands ? kWidth : kBand;
      for (int top = 0; top < kHeight; top += kBand)
        for (int left = 0; left < kWidth; left += width)
          run(left, top, left + width, top + kBand);
    }
    benchmark::ClobberMemory();
  }
  const int64_t bytes = pattern == kRandom ? int64_t{kRandomRects} * kSide * kSide * kPixel
                                           : int64_t{kWidth} * kHeight * kPixel;
  state.SetBytesProcessed(state.iterations() * bytes);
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

// Argument: the pattern.
template <bool kWrite>
void Memcpy(benchmark::State& state) {
  const auto pattern = static_cast<Pattern>(state.range(0));
  state.SetLabel(kPatternNames[pattern]);
  std::vector<uint8_t> picture = PictureBytes();
  std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kBand * kPixel, 0x55);
  Sweep(state, pattern, [&](int left, int top, int right, int bottom) {
    const size_t row = static_cast<size_t>(right - left) * kPixel;
    for (int y = top; y < bottom; ++y) {
      uint8_t* image = picture.data() + (static_cast<size_t>(y) * kWidth + left) * kPixel;
      uint8_t* rows = buffer.data() + (y - top) * row;
      kWrite ? std::memcpy(image, rows, row) : std::memcpy(rows, image, row);
    }
    return true;
  });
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

}  // namespace
