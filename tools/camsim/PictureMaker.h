#pragma once
// Pictures and sounds as the simulated camera holds them: baseline JPEGs made
// with libjpeg, and WAVE headers with coded samples.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace camsim {

// A JPEG of width x height whose colours follow `seed`, with `label` in a
// comment segment; further comment bytes make it exactly `padTo` bytes long
// when that is more than it needs.
std::vector<uint8_t> MakeJpeg(int width, int height, uint32_t seed, const std::string& label, size_t padTo = 0);

// A 44-byte header of an 8-bit mono WAVE file of `samples` samples.
std::vector<uint8_t> MakeWaveHeader(uint32_t samples);

}  // namespace camsim
