// Rendering one line of text 2000 pixels wide into a picture's mask at 8
// samples a pixel each way, through the toolkit's fonts: the band drawing
// and the coverage reduction together. Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <string>

#include "TmmRunning.h"
#include "WindowBenchmarkMain.h"
#include "editor/core/text/TextRenderer.h"
#include "editor/text/WxTextRasterizer.h"
#include "imagecore/tmm/TiledImage.h"

namespace {

void BM_RenderLineAt8x(benchmark::State& state) {
  TmmRunning tmm(256 * 1024);
  WxTextRasterizer rasterizer;
  const TextStyle style{.face = "DejaVu Sans", .height = 40};
  std::string text = "The quick brown fox jumps over the lazy dog. ";
  while (rasterizer.Measure(style, 1, text).width < 2000)
    text += text.substr(0, 10);
  const TextExtent bounds = TextBounds(rasterizer, style, text);
  TiledImage image;
  if (!tmm.ok() || image.Create(kImageRgb, static_cast<int16_t>(bounds.width),
                                static_cast<int16_t>(bounds.height), nullptr) != kStatusOk) {
    state.SkipWithError("no picture");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(RenderTextMask(rasterizer, style, text, 8, image));
  state.counters["width"] = bounds.width;
}
BENCHMARK(BM_RenderLineAt8x)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
