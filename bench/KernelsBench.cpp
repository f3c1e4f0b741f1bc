// Pixel kernels on a 12-megapixel picture, one thread: converters, the inverse
// colour map and the ditherers. bench/compare.sh sets them beside ImageMagick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "imagecore/pixels/ImageConverter.h"
#include "imagecore/pixels/Palette.h"
#include "imagecore/pixels/StandardPalettes.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A smooth colour field with some noise, like a photograph's mix of flat and
// busy areas.
const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> picture = [] {
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    std::mt19937 random(12);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        const int noise = static_cast<int>(random() % 17) - 8;
        p[0] = static_cast<uint8_t>(std::clamp(x * 255 / kWidth + noise, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(y * 255 / kHeight + noise, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp((x + y) * 255 / (kWidth + kHeight) - noise, 0, 255));
      }
    return rgb;
  }();
  return picture;
}

int RowBytes(ImageType type) {
  switch (type) {
    case kImageBilevel: return (kWidth + 7) / 8;
    case kImageGrey:
    case kImagePalette: return kWidth;
    default: return kWidth * 3;
  }
}

// Converts the whole picture from `from` (made from the RGB picture first) to
// `to` in one call.
void ConvertPicture(benchmark::State& state, ImageType from, ImageType to, int32_t option) {
  const auto palette = imagecore::StandardPalette(kCubePalette);
  std::vector<uint8_t> source(static_cast<size_t>(RowBytes(from)) * kHeight);
  if (from == kImageRgb) {
    source = Picture();
  } else {
    auto prepare = CreateImageConverter(kImageRgb, nullptr, from, palette.get(), 0);
    prepare->Convert(Picture().data(), source.data(), kHeight, kWidth, 0, 0, kWidth * 3,
                     RowBytes(from), 3, from == kImageGrey ? 1 : 3);
  }
  std::vector<uint8_t> target(static_cast<size_t>(RowBytes(to)) * kHeight);
  auto converter = CreateImageConverter(from, palette.get(), to, palette.get(), option);
  palette->InverseTable();  // built once, as an image's palette keeps it
  const int sourceStep = from == kImageGrey || from == kImagePalette ? 1 : 3;
  const int targetStep = to == kImageGrey || to == kImagePalette ? 1 : 3;
  for (auto _ : state) {
    const ImageStatus status =
        converter->Convert(source.data(), target.data(), kHeight, kWidth, 0, 0, RowBytes(from),
                           RowBytes(to), sourceStep, targetStep);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}

void BM_RgbToGrey(benchmark::State& s) { ConvertPicture(s, kImageRgb, kImageGrey, 0); }
void BM_RgbToYcbcr(benchmark::State& s) { ConvertPicture(s, kImageRgb, kImageYcbcr, 0); }
void BM_YcbcrToRgb(benchmark::State& s) { ConvertPicture(s, kImageYcbcr, kImageRgb, 0); }
void BM_RgbToHsv(benchmark::State& s) { ConvertPicture(s, kImageRgb, kImageHsv, 0); }
void BM_HsvToRgb(benchmark::State& s) { ConvertPicture(s, kImageHsv, kImageRgb, 0); }
void BM_RgbToPaletteNearest(benchmark::State& s) { ConvertPicture(s, kImageRgb, kImagePalette, 0); }
void BM_RgbToPaletteDiffusion(benchmark::State& s) { ConvertPicture(s, kImageRgb, kImagePalette, 2); }
void BM_RgbToPaletteOrdered(benchmark::State& s) { ConvertPicture(s, kImageRgb, kImagePalette, 3); }
void BM_RgbToBilevelDiffusion(benchmark::State& s) { ConvertPicture(s, kImageRgb, kImageBilevel, 2); }
void BM_RgbToBilevelOrdered(benchmark::State& s) { ConvertPicture(s, kImageRgb, kImageBilevel, 3); }
void BM_GreyToBilevelDiffusion(benchmark::State& s) { ConvertPicture(s, kImageGrey, kImageBilevel, 2); }

// The diffusion as the converted view drives it: blocks of 128 x 128 in band
// order, the error carried from block to block.
void BM_RgbToBilevelDiffusionTiled(benchmark::State& state) {
  std::vector<uint8_t> target(static_cast<size_t>(RowBytes(kImageBilevel)) * kHeight);
  auto converter = CreateImageConverter(kImageRgb, nullptr, kImageBilevel, nullptr, 2);
  const uint8_t* source = Picture().data();
  for (auto _ : state) {
    for (int top = 0; top < kHeight; top += 128)
      for (int left = 0; left < kWidth; left += 128) {
        const int rows = std::min(128, kHeight - top), columns = std::min(128, kWidth - left);
        // Each block goes to its own packed buffer, as a view's caller reads it.
        uint8_t block[128 * 16];
        converter->Convert(source + (static_cast<size_t>(top) * kWidth + left) * 3, block, rows,
                           columns, top, left, kWidth * 3, 16, 3, 1);
        benchmark::DoNotOptimize(block);
      }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}

void BM_InverseColorMap(benchmark::State& state) {
  std::mt19937 random(7);
  std::vector<uint8_t> colors(256 * 3);
  for (auto& c : colors)
    c = static_cast<uint8_t>(random());
  std::vector<uint8_t> table(kInverseTableSize);
  for (auto _ : state) {
    BuildInverseColorMap(table.data(), 5, colors.data(), 256);
    benchmark::DoNotOptimize(table.data());
  }
}

}  // namespace

BENCHMARK(BM_RgbToGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbToYcbcr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YcbcrToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbToHsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HsvToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbToPaletteNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbToPaletteDiffusion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbToPaletteOrdered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbToBilevelDiffusion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbToBilevelDiffusionTiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbToBilevelOrdered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyToBilevelDiffusion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InverseColorMap)->Unit(benchmark::kMillisecond);
