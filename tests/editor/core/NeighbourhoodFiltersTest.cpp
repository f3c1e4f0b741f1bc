#include <gtest/gtest.h>

#include <random>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/filters/EdgeFilter.h"
#include "editor/core/filters/FilterChain.h"
#include "editor/core/filters/Kernel3Filter.h"
#include "editor/core/filters/SeparableFilter.h"
#include "editor/core/filters/TableFilter.h"
#include "editor/core/filters/UnsharpMaskFilter.h"

using editortest::GreyBlock;
using editortest::RunFilter;

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Kernel3Filter, StartsAsTheIdentity) {
  Kernel3Filter filter;
  const Bytes block = GreyBlock(5, 4, [](int x, int y) { return 40 * x + 7 * y; });
  EXPECT_EQ(RunFilter(filter, block, 3, 2), (Bytes{47, 87, 127, 54, 94, 134}));
}

TEST(Kernel3Filter, SumsTruncatedProductsAndSaturates) {
  Kernel3Filter filter;
  const double ninth = 1.0 / 9;
  filter.SetWeights({ninth, ninth, ninth, ninth, ninth, ninth, ninth, ninth, ninth});
  // trunc(v * 65536 / 9) for 1..9 sums to 327676, just under 5 << 16: the
  // sum is rounded, not truncated to 4.
  EXPECT_EQ(RunFilter(filter, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1), Bytes{5});

  filter.SetWeights({-1, -1, -1, -1, 9, -1, -1, -1, -1});
  const Bytes bright = GreyBlock(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 100 : 50; });
  const Bytes dark = GreyBlock(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 10 : 50; });
  const Bytes mild = GreyBlock(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 60 : 50; });
  EXPECT_EQ(RunFilter(filter, bright, 1, 1), Bytes{255});  // 500
  EXPECT_EQ(RunFilter(filter, dark, 1, 1), Bytes{0});      // -310
  EXPECT_EQ(RunFilter(filter, mild, 1, 1), Bytes{140});
}

TEST(Kernel3Filter, TakesNeighboursFromTheSameChannel) {
  Kernel3Filter filter;
  filter.SetWeights({0, 0, 0, 1, 0, 0, 0, 0, 0});  // the left neighbour
  // Three RGB pixels a row, three rows; one output pixel.
  const Bytes block = {0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                       1, 2, 3, 4, 5, 6, 7, 8, 9,  //
                       0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(RunFilter(filter, block, 1, 1, 3), (Bytes{1, 2, 3}));
}

// One output pixel over a 3 x 3 block of columns left, centre, right.
Bytes Columns(int left, int centre, int right) {
  return GreyBlock(3, 3, [=](int x, int) { return x == 0 ? left : x == 1 ? centre : right; });
}

TEST(EdgeFilter, GainModeMultipliesTheGradientSize) {
  EdgeFilter filter;
  EXPECT_EQ(filter.mode, EdgeFilter::kGain);
  EXPECT_EQ(filter.gain, 5);
  EXPECT_EQ(RunFilter(filter, Columns(90, 90, 90), 1, 1), Bytes{0});
  EXPECT_EQ(RunFilter(filter, Columns(0, 10, 10), 1, 1), Bytes{200});  // |gx| 40
  EXPECT_EQ(RunFilter(filter, Columns(0, 100, 100), 1, 1), Bytes{255});  // |gx| 400
  const Bytes rows = GreyBlock(3, 3, [](int, int y) { return y == 0 ? 20 : 0; });
  EXPECT_EQ(RunFilter(filter, rows, 1, 1), Bytes{255});  // |gy| 80
  filter.gain = 1;
  EXPECT_EQ(RunFilter(filter, rows, 1, 1), Bytes{80});
  filter.gain = -1;
  EXPECT_EQ(RunFilter(filter, rows, 1, 1), Bytes{0});
}

TEST(EdgeFilter, ThresholdModeBlackensEdgesAndWhitensFlatPlaces) {
  EdgeFilter filter;
  filter.mode = EdgeFilter::kThreshold;
  filter.high = 100;
  filter.low = 20;
  struct Case {
    int left, centre, right, out;
  };
  const Case cases[] = {
      {0, 10, 10, 255},    // gx 40: d 0
      {0, 100, 100, 100},  // gx 400: d 78, kept
      {100, 77, 0, 77},    // gx -400: d 78, kept
      {0, 255, 255, 0},    // gx 1020: d 508
  };
  for (bool tabled : {false, true}) {
    if (tabled) {
      ASSERT_TRUE(filter.BuildTables());
    }
    EXPECT_EQ(filter.TablesBuilt(), tabled);
    for (const Case& c : cases)
      EXPECT_EQ(RunFilter(filter, Columns(c.left, c.centre, c.right), 1, 1), Bytes{uint8_t(c.out)})
          << c.left << " " << c.centre << " " << c.right << (tabled ? " tabled" : "");
  }
  filter.FreeTables();
  EXPECT_FALSE(filter.TablesBuilt());
}

TEST(EdgeFilter, TabledThresholdEqualsTheDirectRule) {
  std::mt19937 random(7);
  Bytes block(34 * 12 * 3);
  for (uint8_t& byte : block)
    byte = static_cast<uint8_t>(random());
  EdgeFilter filter;
  filter.mode = EdgeFilter::kThreshold;
  filter.high = 300;
  filter.low = 40;
  const Bytes direct = RunFilter(filter, block, 32, 10, 3);
  ASSERT_TRUE(filter.BuildTables());
  EXPECT_EQ(RunFilter(filter, block, 32, 10, 3), direct);
}

TEST(EdgeFilter, GainModeBuildsNoTables) {
  EdgeFilter filter;
  EXPECT_TRUE(filter.BuildTables());
  EXPECT_FALSE(filter.TablesBuilt());
}

// Each pass rounds its sum: truncating both passes would give 25 for the
// ramp and 75 for the flat 77, darkening every blurred picture.
TEST(SeparableFilter, FiveTapsRoundEachPass) {
  Separable5Filter filter;
  const Bytes ramp = GreyBlock(5, 5, [](int x, int y) { return 10 * x + 3 * y; });
  EXPECT_EQ(RunFilter(filter, ramp, 1, 1), Bytes{26});
  const Bytes flat = GreyBlock(9, 9, [](int, int) { return 77; });
  EXPECT_EQ(RunFilter(filter, flat, 5, 5), Bytes(25, 77));
}

TEST(SeparableFilter, SevenTapsOnAStep) {
  const Bytes step = GreyBlock(9, 7, [](int x, int) { return x < 4 ? 0 : 200; });
  Separable7Filter plain;
  GaussianBlurFilter gaussian;
  EXPECT_EQ(plain.KernelSize(), 7);
  EXPECT_EQ(RunFilter(plain, step, 3, 1), (Bytes{84, 116, 144}));
  EXPECT_EQ(RunFilter(gaussian, step, 3, 1), (Bytes{67, 133, 180}));
}

TEST(SeparableFilter, RgbChannelsStaySeparate) {
  Separable5Filter filter;
  const Bytes block = [] {
    Bytes bytes;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        for (int c = 0; c < 3; ++c)
          bytes.push_back(static_cast<uint8_t>((x * 40 + c * 7 + y * 11) % 256));
    return bytes;
  }();
  EXPECT_EQ(RunFilter(filter, block, 2, 1, 3), (Bytes{102, 109, 116, 142, 149, 146}));
}

TEST(SeparableFilter, ThresholdKeepsSmallOrLargeChanges) {
  // A spot in a flat 100 blurs to 100.
  struct Case {
    int spot;
    int16_t threshold;
    int out;
  };
  const Case cases[] = {
      {109, 0, 100},  {109, 10, 109},  // a difference of 9 is below 10
      {110, 10, 110}, {110, 9, 100},   {109, 9, 109},  // -9 is not below -9
      {109, -10, 100}, {110, -10, 100}, {110, -9, 110},
  };
  for (const Case& c : cases) {
    Separable5Filter filter;
    filter.SetThreshold(c.threshold);
    const Bytes block = GreyBlock(5, 5, [&](int x, int y) { return x == 2 && y == 2 ? c.spot : 100; });
    EXPECT_EQ(RunFilter(filter, block, 1, 1), Bytes{uint8_t(c.out)}) << c.spot << " " << c.threshold;
  }
  Separable5Filter filter;
  filter.SetThreshold(500);
  EXPECT_EQ(filter.Threshold(), 192);
}

TEST(SeparableFilter, StrengthMixesWithTheUnfilteredValue) {
  const Bytes ramp = GreyBlock(6, 5, [](int x, int y) { return 10 * x + 3 * y + (x == 2 ? 40 : 0); });
  Separable5Filter filter;
  filter.SetStrength(0);
  EXPECT_EQ(RunFilter(filter, ramp, 2, 1), (Bytes{66, 36}));
  filter.SetStrength(-5);
  EXPECT_EQ(filter.Strength(), 0);
  // Step 0 | 100: the blurred values 40 and 60 at strength 50.
  const Bytes step = GreyBlock(6, 5, [](int x, int) { return x < 3 ? 0 : 100; });
  filter.SetStrength(50);
  EXPECT_EQ(RunFilter(filter, step, 2, 1), (Bytes{20, 80}));
}

TEST(UnsharpMaskFilter, PushesAwayFromTheBlur) {
  const Bytes step = GreyBlock(6, 5, [](int x, int) { return x < 3 ? 0 : 100; });
  UnsharpMaskFilter filter;
  EXPECT_EQ(filter.Amount(), 100);
  EXPECT_EQ(filter.KernelSize(), 5);
  EXPECT_EQ(RunFilter(filter, step, 2, 1), (Bytes{0, 140}));  // 2 o - b of 40 and 60
  filter.SetAmount(50);
  EXPECT_EQ(RunFilter(filter, step, 2, 1), (Bytes{0, 120}));
  // Neither the blur's sums nor the amount's shares lose a level.
  const Bytes flat = GreyBlock(9, 6, [](int, int) { return 77; });
  EXPECT_EQ(RunFilter(filter, flat, 5, 2), Bytes(10, 77));
  UnsharpMask7Filter seven;
  EXPECT_EQ(seven.KernelSize(), 7);
  const Bytes flatRgb(9 * 7 * 3, 201);
  EXPECT_EQ(RunFilter(seven, flatRgb, 3, 1, 3), Bytes(9, 201));
}

TEST(FilterChain, KernelSizeAddsTheHalves) {
  FilterChain chain;
  EXPECT_EQ(chain.RemoveLast(), nullptr);
  ASSERT_EQ(chain.Add(std::make_unique<Separable7Filter>()), kStatusOk);
  ASSERT_EQ(chain.Add(std::make_unique<Separable5Filter>()), kStatusOk);
  EXPECT_EQ(chain.KernelSize(), 11);
  EXPECT_EQ(chain.Count(), 2);
  EXPECT_EQ(chain.At(1)->KernelSize(), 5);
  EXPECT_EQ(chain.At(2), nullptr);
  std::unique_ptr<ImageFilter> last = chain.RemoveLast();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->KernelSize(), 5);
  EXPECT_EQ(chain.KernelSize(), 7);
  chain.Clear();
  EXPECT_EQ(chain.Count(), 0);
}

// Two filters in a chain give what they give one after the other.
TEST(FilterChain, RunsItsFiltersInTurn) {
  std::mt19937 random(3);
  Bytes block(18 * 14 * 3);  // 8 x 4 pixels through kernels of 7 and 5
  for (uint8_t& byte : block)
    byte = static_cast<uint8_t>(random());
  GaussianBlurFilter blur;
  UnsharpMaskFilter sharpen;
  BrightnessTableFilter brighter(30, 100);
  const Bytes blurred = RunFilter(blur, block, 12, 8, 3);
  const Bytes sharpened = RunFilter(sharpen, blurred, 8, 4, 3);
  const Bytes expected = RunFilter(brighter, sharpened, 8, 4, 3);
  ASSERT_FALSE(expected.empty());

  FilterChain chain;
  ASSERT_EQ(chain.Add(std::make_unique<GaussianBlurFilter>()), kStatusOk);
  ASSERT_EQ(chain.Add(std::make_unique<UnsharpMaskFilter>()), kStatusOk);
  ASSERT_EQ(chain.Add(std::make_unique<BrightnessTableFilter>(30, 100)), kStatusOk);
  EXPECT_EQ(RunFilter(chain, block, 8, 4, 3), expected);
  chain.RemoveLast();
  EXPECT_EQ(RunFilter(chain, block, 8, 4, 3), sharpened);
  chain.RemoveLast();
  EXPECT_EQ(RunFilter(chain, block, 12, 8, 3), blurred);
}

}  // namespace
