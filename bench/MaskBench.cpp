// The magic wand and the outline's span table on a noisy 24-megapixel picture
// (6000 x 4000) held in tiled memory, as the editor holds its working image.
// Grey: every pixel a uniform random value, the seed 128 with tolerances 83
// below and above, so 65 % of the pixels are accepted, just past the share at
// which accepted pixels join up across the picture: the area is one huge
// tangle with millions of holes, the hardest case for the fill and the span
// table. RGB: each channel uniform, tolerances 111, the same share.
// BM_SpanBuild builds the span table of the grey wand's selection at 1:1 and
// at 1:4.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "TmmRunning.h"
#include "editor/core/masks/MagicWandRegion.h"
#include "editor/core/masks/SpanRegion.h"
#include "framework/drawing/ShortPoint.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/tmm/TiledImage.h"

namespace {

constexpr int16_t kWidth = 6000;
constexpr int16_t kHeight = 4000;
constexpr ShortPoint kSeed{3000, 2000};

// The noisy picture, its seed pixel mid-grey.
std::unique_ptr<TiledImage> NoisyPicture(ImageType type) {
  auto image = std::make_unique<TiledImage>();
  if (image->Create(type, kWidth, kHeight, nullptr) != kStatusOk)
    return nullptr;
  const int channels = type == kImageRgb ? 3 : 1;
  const PixelFormat format = channels == 3 ? kFormatThreeChannels : kFormatOneChannel;
  std::mt19937 random(12);
  std::vector<uint8_t> row(size_t(kWidth) * channels);
  for (int16_t y = 0; y < kHeight; ++y) {
    for (uint8_t& byte : row)
      byte = static_cast<uint8_t>(random() >> 24);
    if (y == kSeed.y)
      for (int c = 0; c < channels; ++c)
        row[size_t(kSeed.x) * channels + c] = 128;
    if (image->WriteRect(row.data(), kWidth * channels, ShortRect(0, y, kWidth, int16_t(y + 1)),
                         format, 1, false) != kStatusOk)
      return nullptr;
  }
  return image;
}

ImageStatus Wand(TiledImage& image, uint16_t tolerance) {
  ShortPoint seed = kSeed;
  PtrArray seeds;
  seeds.Append(&seed);
  MagicWandRegion wand;
  wand.SetTolerance({tolerance, tolerance, tolerance, tolerance, tolerance, tolerance});
  return wand.RenderSeeds(image, seeds);
}

void BM_MagicWand(benchmark::State& state) {
  const bool rgb = state.range(0) != 0;
  TmmRunning tmm(512 * 1024);
  std::unique_ptr<TiledImage> image = tmm.ok() ? NoisyPicture(rgb ? kImageRgb : kImageGrey) : nullptr;
  if (!image) {
    state.SkipWithError("no picture");
    return;
  }
  for (auto _ : state)
    if (Wand(*image, rgb ? 111 : 83) != kStatusOk)
      state.SkipWithError("the wand failed");
  state.SetLabel(rgb ? "RGB noise" : "grey noise");
}
BENCHMARK(BM_MagicWand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpanBuild(benchmark::State& state) {
  const auto denominator = static_cast<int16_t>(state.range(0));
  TmmRunning tmm(512 * 1024);
  std::unique_ptr<TiledImage> image = tmm.ok() ? NoisyPicture(kImageGrey) : nullptr;
  if (!image || Wand(*image, 83) != kStatusOk) {
    state.SkipWithError("no selection");
    return;
  }
  SpanRegion region;
  for (auto _ : state)
    if (region.Build({1, denominator}, *image) != kStatusOk)
      state.SkipWithError("the build failed");
  state.counters["spans"] = region.Table().Count();
  state.SetLabel(denominator == 1 ? "1:1" : "1:4");
}
BENCHMARK(BM_SpanBuild)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
