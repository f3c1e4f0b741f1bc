// The time an adjustment dialog takes to redraw its New preview after one
// change, for each adjustment, on a 24-megapixel picture selected whole: the
// picture is reduced to the preview once, each change runs the command on
// the reduced copy only. And that one-time reduction.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "editor/core/commands/adjust/FilterCommands.h"
#include "editor/core/dialogs/AdjustmentModel.h"
#include "editor/core/dialogs/AdjustmentPreview.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

GlobalMemoryImage& Picture() {
  static GlobalMemoryImage picture = [] {
    GlobalMemoryImage image;
    image.Create(kImageRgb, kWidth, kHeight, nullptr);
    std::vector<uint8_t> row(kWidth * 3);
    for (int16_t y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth * 3; ++x)
        row[x] = static_cast<uint8_t>((x * 7 + y * 3) ^ (x >> 4));
      image.WriteRect(row.data(), kWidth * 3, ShortRect(0, y, kWidth, y + 1), kFormatThreeChannels, 1, false);
    }
    return image;
  }();
  return picture;
}

PreviewLayout Layout() {
  const ShortRect frame(0, 0, 200, 150);
  return PreviewLayout::Fit(frame, frame, ShortRect(), kWidth, kHeight);
}

void BM_PrepareFromWholePicture(benchmark::State& state) {
  for (auto _ : state) {
    AdjustmentPreview preview;
    benchmark::DoNotOptimize(preview.Prepare(Picture(), Layout()));
  }
}
BENCHMARK(BM_PrepareFromWholePicture)->Unit(benchmark::kMillisecond);

std::unique_ptr<ImageCommand> CommandOf(Adjustment kind) {
  switch (kind) {
    case Adjustment::kBlur: return std::make_unique<BlurCommand>();
    case Adjustment::kBrightness: return std::make_unique<BrightnessCommand>();
    case Adjustment::kEdge: return std::make_unique<EdgeCommand>();
    case Adjustment::kColorBalance: return std::make_unique<ColorBalanceCommand>();
    case Adjustment::kContrast: return std::make_unique<ContrastCommand>();
    case Adjustment::kGamma: return std::make_unique<GammaCommand>();
    case Adjustment::kSharpen: return std::make_unique<SharpenCommand>();
  }
  return nullptr;
}

void BM_PreviewChange(benchmark::State& state) {
  const auto kind = static_cast<Adjustment>(state.range(0));
  AdjustmentPreview preview;
  if (preview.Prepare(Picture(), Layout()) != kStatusOk) {
    state.SkipWithError("no preview");
    return;
  }
  const std::unique_ptr<ImageCommand> command = CommandOf(kind);
  AdjustmentModel model(kind);
  if (model.Channels() > 0)
    model.SlideTo(0, model.Range().max);
  const AdjustmentBlock block = model.PreviewBlock();
  if (kind == Adjustment::kEdge)
    command->PreApply();
  for (auto _ : state)
    benchmark::DoNotOptimize(preview.Update(*command, block.data()));
  if (kind == Adjustment::kEdge)
    command->PostApply();
}
BENCHMARK(BM_PreviewChange)
    ->ArgName("adjustment")
    ->DenseRange(static_cast<int>(Adjustment::kBlur), static_cast<int>(Adjustment::kSharpen))
    ->Unit(benchmark::kMillisecond);

}  // namespace
