#pragma once
// The system's two standard palettes and the tests that recognise them.

#include <cstdint>
#include <memory>

#include "imagecore/image/ImageTypes.h"
#include "imagecore/pixels/Palette.h"

// Kind 8: the 6 x 6 x 6 cube of the levels 0, 51, ... 255 (entry 36 r + 6 g + b)
// and the ten greys 17, 34, 68, ... 238 that it lacks (226 entries).
inline constexpr int32_t kCubePalette = 8;
// Kind 4: the 16 VGA colours.
inline constexpr int32_t kVgaPalette = 4;

// A new palette of that kind in `*palette` (the caller owns it):
// kStatusOk; kStatusBadArgument for any other kind, `*palette` untouched.
ImageStatus MakeStandardPalette(Palette** palette, int32_t kind);

namespace imagecore {
// The same, owned: null for another kind or when out of memory.
std::unique_ptr<Palette> StandardPalette(int32_t kind);
}  // namespace imagecore

// At least 216 entries holding every cube colour, and otherwise only greys.
bool IsWebCubePalette(const Palette& palette);

// Exactly the 16 VGA colours in order.
bool IsVgaPalette(const Palette& palette);

// Neither of the two above.
bool IsCustomPalette(const Palette& palette);

// 0 to 5 for the cube levels 0, 51, 102, 153, 204, 255; -1 for other values.
int CubeLevelIndex(int component);
