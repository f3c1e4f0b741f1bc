#include "imagecore/pixels/PaletteRecord.h"

#include <algorithm>
#include <array>

namespace {

// Module state: the next identity to hand out.
uint16_t nextPaletteId = 2;

constexpr uint8_t kLevels[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};

// Colours of the cube's entries 0, 1, 6, 7, 12, 13, 18 and 19.
constexpr uint8_t kCubeStart[8][3] = {
    {0, 0, 0},    {0, 0, 0x33},    {0, 0x33, 0}, {0, 0x33, 0x33},
    {0, 0x66, 0}, {0, 0x66, 0x33}, {0, 0x99, 0}, {0, 0x99, 0x33},
};

bool HoldsColors(const PaletteRecord& record, const std::array<int, 8>& entries) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (!std::equal(kCubeStart[i], kCubeStart[i] + 3, record.colors[entries[i]]))
      return false;
  return true;
}

bool SampledEntriesUseLevels(const PaletteRecord& record) {
  constexpr int kSamples[] = {0, 1, 10, 15, 21, 31, 41, 51, 61, 71, 81};
  for (int entry : kSamples)
    for (uint8_t component : record.colors[entry])
      if (std::find(std::begin(kLevels), std::end(kLevels), component) == std::end(kLevels))
        return false;
  return true;
}

}  // namespace

uint16_t NewPaletteId() {
  const uint16_t id = nextPaletteId++;
  // After a wrap, 0 (none) and 1 (the standard palette) are never handed out.
  if (nextPaletteId <= imagecore::kWebPaletteId)
    nextPaletteId = imagecore::kWebPaletteId + 1;
  return id;
}

bool IsWebPalette(const PaletteRecord& record) {
  // A record with fewer colours cannot hold the cube, whatever its unused
  // entries happen to contain.
  if (record.count != 256)
    return false;
  return HoldsColors(record, {0, 1, 6, 7, 12, 13, 18, 19}) ||
         HoldsColors(record, {255, 254, 249, 248, 243, 242, 237, 236}) ||
         SampledEntriesUseLevels(record);
}
