#include "framework/drawing/StandardPalette.h"

#include <memory>
#include <new>

#include "imagecore/pixels/StandardPalettes.h"

namespace {

// The cube palette holds the cube and the greys; the ramps of one colour
// channel follow with the greys' values.
std::unique_ptr<Palette> BuildScreenPalette() {
  const std::unique_ptr<Palette> cube = imagecore::StandardPalette(kCubePalette);
  std::unique_ptr<Palette> screen(new (std::nothrow) Palette(Palette::kMaxCount));
  if (!cube || !screen)
    return nullptr;
  constexpr int kCubeEntries = 216;
  constexpr int kRamp = 10;
  screen->SetEntries(0, cube->Count(), cube->Entries());
  for (int i = 0; i < kRamp; ++i) {
    const uint8_t v = cube->Entry(static_cast<uint8_t>(kCubeEntries + i)).red;
    screen->SetEntry(kCubeEntries + kRamp + i, {0, 0, v});
    screen->SetEntry(kCubeEntries + 2 * kRamp + i, {0, v, 0});
    screen->SetEntry(kCubeEntries + 3 * kRamp + i, {v, 0, 0});
  }
  return screen;
}

}  // namespace

const Palette* StandardPalette() {
  static std::unique_ptr<Palette> palette;
  if (!palette)
    palette = BuildScreenPalette();
  return palette.get();
}
