#pragma once
// Sobel edges over each channel. In gain mode the gradient's size times the
// gain, saturated; in threshold mode a strong edge goes black, a flat place
// white and anything between keeps its value. The threshold test can be
// tabled for the length of a command (BuildTables, FreeTables).

#include <cstdint>
#include <memory>

#include "editor/core/filters/RowFilter.h"

class EdgeFilter : public RowFilter<EdgeFilter> {
 public:
  enum Mode : int32_t { kThreshold = 0, kGain = 1 };

  int16_t KernelSize() override { return 3; }
  template <int Channels>
  int Rows(const filters::FilterRows& rows) const;

  // The threshold tables; nothing in gain mode or when built. False when
  // memory is short (the direct test then serves).
  bool BuildTables();
  void FreeTables();
  bool TablesBuilt() const { return static_cast<bool>(tables_); }

  int16_t high = 8;
  int16_t low = 8;
  int16_t gain = 5;
  Mode mode = kGain;

 private:
  // out = (in AND high[d]) OR low[d] for d = 0..1023.
  struct ThresholdTables {
    uint8_t high[1024];
    uint8_t low[1024];
  };

  std::unique_ptr<ThresholdTables> tables_;
};
