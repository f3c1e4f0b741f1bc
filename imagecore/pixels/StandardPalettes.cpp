#include "imagecore/pixels/StandardPalettes.h"

#include <algorithm>
#include <new>

namespace {

constexpr PaletteEntry kVgaColors[16] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

constexpr uint8_t kExtraGreys[10] = {17, 34, 68, 85, 119, 136, 170, 187, 221, 238};

void FillCube(Palette& palette) {
  for (int i = 0; i < 216; ++i)
    palette.SetEntry(i, {static_cast<uint8_t>(51 * (i / 36)), static_cast<uint8_t>(51 * (i / 6 % 6)),
                         static_cast<uint8_t>(51 * (i % 6))});
  for (int i = 0; i < 10; ++i)
    palette.SetEntry(216 + i, {kExtraGreys[i], kExtraGreys[i], kExtraGreys[i]});
}

}  // namespace

ImageStatus MakeStandardPalette(Palette** palette, int32_t kind) {
  if (kind != kCubePalette && kind != kVgaPalette)
    return kStatusBadArgument;
  Palette* made = new (std::nothrow) Palette(kind == kCubePalette ? 226 : 16);
  if (!made) {
    *palette = nullptr;
    return kStatusNoMemory;
  }
  if (kind == kCubePalette)
    FillCube(*made);
  else
    made->SetEntries(0, 16, kVgaColors);
  *palette = made;
  return kStatusOk;
}

std::unique_ptr<Palette> imagecore::StandardPalette(int32_t kind) {
  Palette* made = nullptr;
  return std::unique_ptr<Palette>(MakeStandardPalette(&made, kind) == kStatusOk ? made : nullptr);
}

int CubeLevelIndex(int component) {
  return component >= 0 && component <= 255 && component % 51 == 0 ? component / 51 : -1;
}

bool IsWebCubePalette(const Palette& palette) {
  if (palette.Count() < 216)
    return false;
  bool seen[216] = {};
  for (int i = 0; i < palette.Count(); ++i) {
    const PaletteEntry e = palette.Entry(static_cast<uint8_t>(i));
    const int r = CubeLevelIndex(e.red), g = CubeLevelIndex(e.green), b = CubeLevelIndex(e.blue);
    if (r >= 0 && g >= 0 && b >= 0)
      seen[36 * r + 6 * g + b] = true;
    else if (e.red != e.green || e.green != e.blue)
      return false;
  }
  return std::all_of(std::begin(seen), std::end(seen), [](bool s) { return s; });
}

bool IsVgaPalette(const Palette& palette) {
  return palette.Count() == 16 && std::equal(std::begin(kVgaColors), std::end(kVgaColors),
                                             palette.Entries());
}

bool IsCustomPalette(const Palette& palette) {
  return !IsWebCubePalette(palette) && !IsVgaPalette(palette);
}
