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

template <int Channels>
int EdgeFilter::Rows(const filters::FilterRows& rows) const {
  constexpr int l = 0, c = Channels, r = 2 * Channels;
  const int bytes = rows.columns * Channels;
  for (int y = 0; y < rows.rows; ++y) {
    const uint8_t* a = rows.source + int64_t{y} * rows.sourceStride;
    const uint8_t* m = a + rows.sourceStride;
    const uint8_t* b = m + rows.sourceStride;
    uint8_t* out = rows.target + int64_t{y} * rows.targetStride;
    const auto gradient = [&](int i, int& gx, int& gy) {
      gx = (a[i + r] + 2 * m[i + r] + b[i + r]) - (a[i + l] + 2 * m[i + l] + b[i + l]);
      gy = (b[i + l] + 2 * b[i + c] + b[i + r]) - (a[i + l] + 2 * a[i + c] + a[i + r]);
    };
    int gx, gy;
    if (mode == kGain) {
      for (int i = 0; i < bytes; ++i) {
        gradient(i, gx, gy);
        out[i] = static_cast<uint8_t>(std::clamp((std::abs(gx) + std::abs(gy)) * gain, 0, 255));
      }
    } else if (tables_) {
      for (int i = 0; i < bytes; ++i) {
        gradient(i, gx, gy);
        const int d = ThresholdDistance(gx, gy);
        out[i] = static_cast<uint8_t>((m[i + c] & tables_->high[d]) | tables_->low[d]);
      }
    } else {
      for (int i = 0; i < bytes; ++i) {
        gradient(i, gx, gy);
        const int d = ThresholdDistance(gx, gy);
        out[i] = d >= high ? 0 : d < low ? 255 : m[i + c];
      }
    }
  }
  return 0;
}

template int EdgeFilter::Rows<1>(const filters::FilterRows&) const;
template int EdgeFilter::Rows<3>(const filters::FilterRows&) const;
