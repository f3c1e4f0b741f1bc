// Whole-image operations on a 12-megapixel RGB picture, one thread: bilinear
// scaling, free rotation, the quarter turn and the RGB-to-grey copy, each
// through CopyImage between memory images, and a new picture's memory.
// bench/compare_images.sh sets them beside libvips and ImageMagick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

#include "imagecore/image/CopyImage.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/RotatedView.h"
#include "imagecore/image/TransformViews.h"
#include "platform/BlockCache.h"
#include "platform/GlobalMemory.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A smooth colour field with some noise, like a photograph's mix of flat and
// busy areas.
GlobalMemoryImage& Picture() {
  static GlobalMemoryImage* picture = [] {
    auto* image = new GlobalMemoryImage;
    image->Create(kImageRgb, kWidth, kHeight, nullptr);
    auto* rgb = static_cast<uint8_t*>(platform::GlobalLock(image->Block()));
    std::mt19937 random(12);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = rgb + (static_cast<size_t>(y) * kWidth + x) * 3;
        const int noise = static_cast<int>(random() % 17) - 8;
        p[0] = static_cast<uint8_t>(std::clamp(x * 255 / kWidth + noise, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(y * 255 / kHeight + noise, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp((x + y) * 255 / (kWidth + kHeight) - noise, 0, 255));
      }
    platform::GlobalUnlock(image->Block());
    return image;
  }();
  return *picture;
}

void CopyInto(benchmark::State& state, Image& source, ImageType type, int width, int height) {
  GlobalMemoryImage target;
  if (target.Create(type, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr) !=
      kStatusOk) {
    state.SkipWithError("no memory for the target");
    return;
  }
  for (auto _ : state) {
    const ImageStatus status = CopyImage(target, source, 0, false, nullptr, kScaleBilinear);
    if (status != kStatusOk)
      state.SkipWithError("copy failed");
  }
}

// Scaled by numerator / denominator.
void BM_ScaleBilinear(benchmark::State& state) {
  const int numerator = static_cast<int>(state.range(0));
  const int denominator = static_cast<int>(state.range(1));
  CopyInto(state, Picture(), kImageRgb, kWidth * numerator / denominator,
           kHeight * numerator / denominator);
}
BENCHMARK(BM_ScaleBilinear)
    ->Args({2, 5})
    ->Args({1, 25})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// Turned by tenths of a degree.
void BM_Rotate(benchmark::State& state) {
  RotatedView view;
  if (view.Attach(Picture(), static_cast<int32_t>(state.range(0))) != kStatusOk) {
    state.SkipWithError("attach failed");
    return;
  }
  CopyInto(state, view, kImageRgb, view.Width(), view.Height());
}
BENCHMARK(BM_Rotate)->Arg(450)->Arg(10)->Unit(benchmark::kMillisecond);

// A quarter turn clockwise, copied in the source's 128 x 128 blocks.
void BM_QuarterTurn(benchmark::State& state) {
  RotateRightView view;
  if (view.Attach(Picture()) != kStatusOk) {
    state.SkipWithError("attach failed");
    return;
  }
  CopyInto(state, view, kImageRgb, view.Width(), view.Height());
}
BENCHMARK(BM_QuarterTurn)->Unit(benchmark::kMillisecond);

// A new 12 MP picture written once and freed, over and over, as an editor
// opens and closes pictures of one size: in fresh memory (arg 0), whose pages
// the kernel zeroes on first touch, or in the block freed just before (arg 1).
void BM_NewPicture(benchmark::State& state) {
  const size_t bytes = size_t{kWidth} * kHeight * 3;
  const bool reused = state.range(0) != 0;
  for (auto _ : state) {
    platform::GlobalHandle block =
        reused ? platform::GlobalAllocReused(bytes) : platform::GlobalAlloc(bytes);
    void* pixels = platform::GlobalLock(block);
    if (!pixels) {
      state.SkipWithError("no memory");
      return;
    }
    std::memset(pixels, 0x80, bytes);
    benchmark::DoNotOptimize(pixels);
    platform::GlobalUnlock(block);
    platform::GlobalFree(block);
    if (!reused)
      platform::FreedBlocks().Trim();
  }
}
BENCHMARK(BM_NewPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RgbToGreyCopy(benchmark::State& state) {
  CopyInto(state, Picture(), kImageGrey, kWidth, kHeight);
}
BENCHMARK(BM_RgbToGreyCopy)->Unit(benchmark::kMillisecond);

}  // namespace
