#pragma once
// The colour table the image-file code builds: identity, colour count, then the
// colours as red, green, blue bytes.

#include <cstddef>
#include <cstdint>

struct PaletteRecord {
  uint16_t id = 0;
  uint16_t count = 0;
  uint8_t colors[256][3] = {};
};

static_assert(sizeof(PaletteRecord) == 4 + 256 * 3);
static_assert(offsetof(PaletteRecord, colors) == 4);

namespace imagecore {
// Identity of the standard 216-colour palette; new identities start above it.
inline constexpr uint16_t kWebPaletteId = 1;
}  // namespace imagecore

// A fresh identity: 2, 3, 4 ... (16-bit).
uint16_t NewPaletteId();

// True when a record of 256 colours holds the standard cube of the six levels
// 0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF (blue varying fastest), judged by samples.
bool IsWebPalette(const PaletteRecord& record);
