#include "editor/core/filters/EdgeFilter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// The squared gradient size of the threshold test, 0..1016.
int ThresholdDistance(int gx, int gy) {
  const int hx = (-gx) >> 1;
  const int hy = (-gy) >> 1;
  return (hx * hx + hy * hy) >> 9;
}

}  // namespace

bool EdgeFilter::BuildTables() {
  if (mode == kGain || tables_)
    return true;
  tables_.reset(new (std::nothrow) ThresholdTables);
  if (!tables_)
    return false;
  for (int d = 0; d < 1024; ++d) {
    tables_->high[d] = d < high ? 255 : 0;
    tables_->low[d] = d < low ? 255 : 0;
  }
  return true;
}

void EdgeFilter::FreeTables() { tables_.reset(); }

namespace {

// The Sobel gradients of byte i, its neighbours `Channels` bytes away.
template <int Channels>
struct Sobel {
  const uint8_t* __restrict a;  // the row above
  const uint8_t* __restrict m;
  const uint8_t* __restrict b;  // the row below

  int X(int i) const {
    constexpr int l = 0, r = 2 * Channels;
    return (a[i + r] + 2 * m[i + r] + b[i + r]) - (a[i + l] + 2 * m[i + l] + b[i + l]);
  }
  int Y(int i) const {
    constexpr int l = 0, c = Channels, r = 2 * Channels;
    return (b[i + l] + 2 * b[i + c] + b[i + r]) - (a[i + l] + 2 * a[i + c] + a[i + r]);
  }
  uint8_t Centre(int i) const { return m[i + Channels]; }
};

}  // namespace

template <int Channels>
int EdgeFilter::Rows(const filters::FilterRows& rows) const {
  const int bytes = rows.columns * Channels;
  const int16_t gainNow = gain;
  for (int y = 0; y < rows.rows; ++y) {
    const uint8_t* above = rows.source + int64_t{y} * rows.sourceStride;
    const Sobel<Channels> sobel{above, above + rows.sourceStride, above + 2 * rows.sourceStride};
    uint8_t* __restrict out = rows.target + int64_t{y} * rows.targetStride;
    if (mode == kGain) {
      for (int i = 0; i < bytes; ++i) {
        const auto size = static_cast<int16_t>(std::abs(sobel.X(i)) + std::abs(sobel.Y(i)));
        out[i] = static_cast<uint8_t>(std::clamp(size * gainNow, 0, 255));
      }
    } else if (tables_) {
      for (int i = 0; i < bytes; ++i) {
        const int d = ThresholdDistance(sobel.X(i), sobel.Y(i));
        out[i] = static_cast<uint8_t>((sobel.Centre(i) & tables_->high[d]) | tables_->low[d]);
      }
    } else {
      for (int i = 0; i < bytes; ++i) {
        const int d = ThresholdDistance(sobel.X(i), sobel.Y(i));
        out[i] = d >= high ? 0 : d < low ? 255 : sobel.Centre(i);
      }
    }
  }
  return 0;
}

template int EdgeFilter::Rows<1>(const filters::FilterRows&) const;
template int EdgeFilter::Rows<3>(const filters::FilterRows&) const;
