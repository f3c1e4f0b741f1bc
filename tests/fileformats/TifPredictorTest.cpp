/*
 * Checks that differencing replaces a byte by its difference from the one a sample distance
 * earlier in its row, and that undoing it on the same buffer restores the original.
 */
#include "fileformats/tiff/TifPredictor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct PredictorCase {
  const char* name;
  uint16_t samples;
  size_t rowBytes;
  Bytes plain;
  Bytes differenced;
};

// The first pixel of a row is kept as it is. In the grey case 4 - 250 is -246, stored as 10, and 0
// - 4 is stored as 252. With two samples only the fourth byte changes: 5 - 1 is 4.
TEST(TifPredictor, DifferencesBytesAtTheSampleDistanceRowByRow) {
  const PredictorCase cases[] = {
      {"RGB", 3, 6, {10, 20, 30, 15, 25, 35}, {10, 20, 30, 5, 5, 5}},
      {"grey wraps modulo 256", 1, 4, {250, 4, 4, 0}, {250, 10, 0, 252}},
      {"four samples", 4, 8, {1, 2, 3, 4, 2, 4, 6, 8}, {1, 2, 3, 4, 1, 2, 3, 4}},
      {"two samples use a distance of 3", 2, 4, {1, 2, 3, 5}, {1, 2, 3, 4}},
      {"each row starts afresh", 1, 2, {5, 6, 7, 9}, {5, 1, 7, 2}},
  };
  for (const PredictorCase& c : cases) {
    Bytes rows = c.plain;
    TifApplyDifferencing(rows.data(), c.rowBytes, rows.size(), c.samples);
    EXPECT_EQ(rows, c.differenced) << c.name;
    TifUndoDifferencing(rows.data(), c.rowBytes, rows.size(), c.samples);
    EXPECT_EQ(rows, c.plain) << c.name;
  }
}

}  // namespace
