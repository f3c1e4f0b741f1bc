#include <gtest/gtest.h>

#include <array>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/filters/ColorBalanceFilter.h"
#include "editor/core/filters/TableFilter.h"

using editortest::RunFilter;

namespace {

TEST(TableFilter, WithoutATableLeavesPixelsAlone) {
  TableFilter filter;
  const std::vector<uint8_t> rgb = {0, 1, 2, 128, 254, 255, 9, 8, 7};
  EXPECT_EQ(RunFilter(filter, rgb, 3, 1, 3), rgb);
  EXPECT_EQ(RunFilter(filter, rgb, 3, 3, 1), rgb);
  EXPECT_EQ(filter.KernelSize(), 1);
}

TEST(TableFilter, MapsEveryByteOfRgbAndGreyRows) {
  std::array<uint8_t, 256> inverse;
  for (int i = 0; i < 256; ++i)
    inverse[i] = static_cast<uint8_t>(255 - i);
  TableFilter filter(inverse.data());
  const std::vector<uint8_t> rgb = {0, 1, 2, 128, 254, 255};
  EXPECT_EQ(RunFilter(filter, rgb, 2, 1, 3), (std::vector<uint8_t>{255, 254, 253, 127, 1, 0}));
  // Grey rows of more than eight pixels.
  const std::vector<uint8_t> grey = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  EXPECT_EQ(RunFilter(filter, grey, 11, 1),
            (std::vector<uint8_t>{255, 245, 235, 225, 215, 205, 195, 185, 175, 165, 155}));
  filter.SetTable(nullptr);
  EXPECT_EQ(RunFilter(filter, grey, 11, 1), grey);
}

TEST(BrightnessTableFilter, OffsetsByValueTimesScaleTruncatedAndSaturates) {
  struct Case {
    int16_t value, scale;
    std::array<std::pair<int, int>, 3> map;  // input, output
  };
  const Case cases[] = {
      {50, 120, {{{0, 60}, {100, 160}, {200, 255}}}},
      {-50, 120, {{{0, 0}, {100, 40}, {255, 195}}}},
      {7, 30, {{{0, 2}, {100, 102}, {254, 255}}}},    // 2.1 -> 2
      {-7, 30, {{{1, 0}, {100, 98}, {255, 253}}}},   // -2.1 -> -2
      {0, 60, {{{0, 0}, {100, 100}, {255, 255}}}},
  };
  for (const Case& c : cases) {
    BrightnessTableFilter filter(c.value, c.scale);
    for (auto [in, out] : c.map)
      EXPECT_EQ(filter.Table()[in], out) << c.value << " x " << c.scale << " at " << in;
  }
  BrightnessTableFilter filter(0, 120);
  filter.SetValue(10);
  EXPECT_EQ(filter.Table()[100], 112);
}

TEST(ContrastTableFilter, StretchesAboutThePivot) {
  struct Case {
    int16_t value, pivot;
    std::array<std::pair<int, int>, 4> map;
  };
  const Case cases[] = {
      {50, 128, {{{0, 0}, {100, 86}, {200, 236}, {255, 255}}}},   // slope 1.5
      {-50, 128, {{{0, 64}, {127, 127}, {255, 191}, {100, 114}}}},  // 127.5 -> 127
      {100, 128, {{{10, 0}, {128, 128}, {129, 130}, {250, 255}}}},  // a negative result gives 0
      {0, 150, {{{0, 0}, {77, 77}, {150, 150}, {255, 255}}}},
  };
  for (const Case& c : cases) {
    ContrastTableFilter filter(c.value, c.pivot);
    for (auto [in, out] : c.map)
      EXPECT_EQ(filter.Table()[in], out) << c.value << " about " << c.pivot << " at " << in;
  }
}

TEST(ColorBalanceFilter, OffsetsFromThePercentages) {
  struct Case {
    int16_t red, green, blue;
    int16_t offsets[3];
  };
  const Case cases[] = {
      {100, 0, 0, {25, -15, -15}},
      {0, 100, 0, {-20, 20, -20}},
      {0, 0, 100, {-5, -5, 35}},
      {-40, 20, 10, {-14, 9, 5}},  // -14.5, 9.5, 5.5 truncated toward zero
  };
  for (const Case& c : cases) {
    ColorBalanceFilter filter;
    filter.SetBalance(c.red, c.green, c.blue);
    EXPECT_EQ(filter.RedOffset(), c.offsets[0]);
    EXPECT_EQ(filter.GreenOffset(), c.offsets[1]);
    EXPECT_EQ(filter.BlueOffset(), c.offsets[2]);
  }
}

TEST(ColorBalanceFilter, AddsTheOffsetsToRgbAndLeavesGrey) {
  ColorBalanceFilter filter;
  EXPECT_EQ(filter.RedOffset(), 0);
  filter.SetBalance(100, 0, 0);
  const std::vector<uint8_t> rgb = {10, 250, 100, 240, 5, 15};
  EXPECT_EQ(RunFilter(filter, rgb, 2, 1, 3), (std::vector<uint8_t>{35, 235, 85, 255, 0, 0}));
  EXPECT_EQ(RunFilter(filter, rgb, 6, 1, 1), rgb);
}

}  // namespace
