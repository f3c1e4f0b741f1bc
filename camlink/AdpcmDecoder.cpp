#include "camlink/AdpcmDecoder.h"

#include <algorithm>
#include <cstring>

namespace camlink {
namespace {

constexpr int kMinSum = -512;
constexpr int kMaxSum = 511;
constexpr int kMinStep = 1;
constexpr int kMaxStep = 48;

uint8_t Sample(int sum) { return static_cast<uint8_t>((sum >> 2) + 128); }

}  // namespace

int16_t adpcm_decode_nibble(AdpcmState& state, int nibble, bool first) {
  if (first)
    state = AdpcmState{};
  const bool negative = nibble >= 8;
  const int m = negative ? 16 - nibble : nibble;
  const int s = state.step;
  int d;
  int step;
  switch (m) {
    case 0: d = 0; step = (3 * s) >> 2; break;
    case 1: d = s; step = (3 * s) >> 2; break;
    case 2: d = 2 * s; step = s; break;
    case 3: d = 3 * s; step = s; break;
    case 4: d = 4 * s; step = s; break;
    case 5: d = 5 * s + (s >> 1); step = s + (s >> 2); break;
    case 6: d = (15 * s) >> 1; step = 2 * s; break;
    // Nibble 7 adds ten and a half steps, nibble 9 takes away nine and a half.
    case 7: d = (negative ? 9 * s : 10 * s) + (s >> 1); step = 2 * s + (s >> 1); break;
    default: d = 12 * s + (s >> 1); step = 5 * s; break;  // nibble 8
  }
  const int sum = std::clamp(negative ? state.sum - d : state.sum + d, kMinSum, kMaxSum);
  state.sum = static_cast<int16_t>(sum);
  state.step = static_cast<int16_t>(std::clamp(step, kMinStep, kMaxStep));
  return state.sum;
}

void adpcm_decode_buffer(uint8_t* buffer, size_t size) {
  if (size < kSmallestCodedSound)
    return;
  const size_t n = (size - kWaveHeaderSize) / 2;
  uint8_t* out = buffer + kWaveHeaderSize;
  const uint8_t* coded = out + n;
  std::memmove(out + n, out, n);
  AdpcmState state;
  // Each output pair lands at or below the coded byte it comes from, which
  // has been read by then.
  for (size_t i = 0; i < n; ++i) {
    const uint8_t byte = coded[i];
    out[2 * i] = Sample(adpcm_decode_nibble(state, byte >> 4, i == 0));
    out[2 * i + 1] = Sample(adpcm_decode_nibble(state, byte & 0x0F, false));
  }
}

}  // namespace camlink
