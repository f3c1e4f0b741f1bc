#pragma once
// The camera's recorded sound: a 44-byte WAVE header and 4-bit adaptive
// differential samples, turned into unsigned 8-bit samples in place.

#include <cstddef>
#include <cstdint>

namespace camlink {

inline constexpr size_t kWaveHeaderSize = 44;

// The smallest buffer that holds a coded byte after the header.
inline constexpr size_t kSmallestCodedSound = kWaveHeaderSize + 2;

struct AdpcmState {
  int16_t step = 2;
  int16_t sum = 0;
};

// Decodes one nibble (0..15): the new sum, -512..511. `first` starts the
// state afresh before the nibble.
int16_t adpcm_decode_nibble(AdpcmState& state, int nibble, bool first);

// The n = (size - 44) / 2 coded bytes after the header become 2n samples
// from offset 44 on; the header stays as it is. A buffer under 46 bytes is
// left alone.
void adpcm_decode_buffer(uint8_t* buffer, size_t size);

}  // namespace camlink
