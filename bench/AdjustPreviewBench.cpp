// The time an adjustment dialog takes to redraw its New preview after one
// change, for each adjustment, on a 24-megapixel picture selected whole and
// with a selection of a quarter of it: the selected area is reduced to the
// preview once, each change runs the command on the reduced copy only. And
// that one-time reduction.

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

// The whole picture, or (selected != 0) the bounds of a selection in its
// middle, fitted into the preview frame.
PreviewLayout Layout(int64_t selected) {
  const ShortRect frame(0, 0, 200, 150);
  const ShortRect selection = selected ? ShortRect(kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4)
                                       : ShortRect();
  return PreviewLayout::Fit(frame, frame, selection, kWidth, kHeight);
}

void BM_Prepare(benchmark::State& state) {
  for (auto _ : state) {
    AdjustmentPreview preview;
    benchmark::DoNotOptimize(preview.Prepare(Picture(), Layout(state.range(0))));
  }
}
BENCHMARK(BM_Prepare)->ArgName("selected")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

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
  if (preview.Prepare(Picture(), Layout(state.range(1))) != kStatusOk) {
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
    ->ArgNames({"adjustment", "selected"})
    ->ArgsProduct({benchmark::CreateDenseRange(static_cast<int>(Adjustment::kBlur),
                                               static_cast<int>(Adjustment::kSharpen), 1),
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
