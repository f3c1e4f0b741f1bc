#include "editor/core/filters/SeparableFilter.h"

#include <algorithm>

#include "imagecore/image/Image.h"

namespace {

// The passes run many bytes at a time; a processor with AVX2 runs twice as
// many (the clone is picked when the program loads). ThreadSanitizer's
// runtime is not up yet when load-time resolvers run, so its builds keep the
// plain version.
#if defined(__SANITIZE_THREAD__)
#define SNAPDECK_WIDE_CLONES
#else
#define SNAPDECK_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// Row `in` of the grown block summed down the taps' rows.
template <int Taps>
SNAPDECK_WIDE_CLONES void DownPass(const uint8_t* in, int32_t stride, uint8_t* __restrict down,
                                   int bytes, const int16_t* weights) {
  const uint8_t* __restrict taps[Taps];
  int16_t w[Taps];
  for (int k = 0; k < Taps; ++k) {
    taps[k] = in + int64_t{k} * stride;
    w[k] = weights[k];
  }
  for (int j = 0; j < bytes; ++j) {
    int32_t sum = 0;
    for (int k = 0; k < Taps; ++k)
      sum += w[k] * taps[k][j];
    down[j] = filters::ClampSum<14>(sum);
  }
}

// That row summed along, the taps `Channels` bytes apart.
template <int Taps, int Channels>
SNAPDECK_WIDE_CLONES void AcrossPass(const uint8_t* __restrict down, uint8_t* __restrict out,
                                     int bytes, const int16_t* weights) {
  int16_t w[Taps];
  for (int k = 0; k < Taps; ++k)
    w[k] = weights[k];
  for (int x = 0; x < bytes; ++x) {
    int32_t sum = 0;
    for (int k = 0; k < Taps; ++k)
      sum += w[k] * down[x + k * Channels];
    out[x] = filters::ClampSum<14>(sum);
  }
}

}  // namespace

SeparableFilter::SeparableFilter(int taps) : taps_(static_cast<size_t>(taps)) {
  std::vector<double> identity(static_cast<size_t>(taps), 0.0);
  identity[static_cast<size_t>(taps / 2)] = 1.0;
  SetWeights(identity);
  SetStrength(100);
  SetThreshold(0);
}

void SeparableFilter::SetWeights(const std::vector<double>& weights) {
  for (size_t k = 0; k < taps_.size() && k < weights.size(); ++k)
    taps_[k] = filters::ShortWeight(weights[k]);
}

void SeparableFilter::SetStrength(int16_t strength) {
  strength_ = std::clamp<int16_t>(strength, 0, 100);
  for (int i = 0; i < 256; ++i) {
    strengthTable_[i] = static_cast<uint8_t>(i * strength_ / 100);
    // The rest of i, so an unchanged value stays (two truncated shares
    // would lose a level).
    restTable_[i] = static_cast<uint8_t>(i - strengthTable_[i]);
  }
}

void SeparableFilter::SetThreshold(int16_t threshold) {
  threshold_ = std::clamp<int16_t>(threshold, -192, 192);
  const int t = threshold_;
  for (int d = -255; d <= 255; ++d) {
    const bool applied = t > 0 ? (d < -t || d >= t) : (t <= d && d < -t);
    thresholdTable_[d + 255] = static_cast<int16_t>(applied ? d : 0);
  }
}

template <int Channels, int Taps>
int SeparableFilter::Filter(const filters::FilterRows& rows) const {
  constexpr int half = Taps / 2;
  const int grownBytes = (rows.columns + Taps - 1) * Channels;
  const int outBytes = rows.columns * Channels;
  auto column = imagecore::AllocateBytes(grownBytes);
  if (!column)
    return kStatusNoMemory;
  const int32_t stride = rows.sourceStride;
  for (int y = 0; y < rows.rows; ++y) {
    const uint8_t* in = rows.source + int64_t{y} * stride;
    uint8_t* out = rows.target + int64_t{y} * rows.targetStride;
    DownPass<Taps>(in, stride, column.get(), grownBytes, taps_.data());
    AcrossPass<Taps, Channels>(column.get(), out, outBytes, taps_.data());
    if (threshold_ == 0 && strength_ == 100)
      continue;
    const uint8_t* centre = in + half * stride + half * Channels;
    for (int x = 0; x < outBytes; ++x) {
      const int o = centre[x];
      int b = out[x];
      if (threshold_ != 0)
        b = o + thresholdTable_[b - o + 255];
      if (strength_ != 100)
        b = strengthTable_[b] + restTable_[o];
      out[x] = static_cast<uint8_t>(b);
    }
  }
  return kStatusOk;
}

template <int Channels>
int SeparableFilter::Rows(const filters::FilterRows& rows) const {
  return taps_.size() == 5 ? Filter<Channels, 5>(rows) : Filter<Channels, 7>(rows);
}

template int SeparableFilter::Rows<1>(const filters::FilterRows&) const;
template int SeparableFilter::Rows<3>(const filters::FilterRows&) const;
