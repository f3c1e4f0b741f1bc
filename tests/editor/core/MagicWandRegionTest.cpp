#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/masks/MagicWandRegion.h"

using editortest::MaskArt;
using editortest::PointList;

namespace {

class MagicWandRegionTest : public editortest::MaskTest {};

using Art = std::vector<std::string>;

// The first and last selected column of row 0, or (-1, -1).
std::pair<int, int> SelectedColumns(Image& image) {
  const std::string row = MaskArt(image)[0];
  const auto first = row.find('#');
  if (first == std::string::npos)
    return {-1, -1};
  return {int(first), int(row.rfind('#'))};
}

TEST_F(MagicWandRegionTest, GreySeedAcceptsItsValueWithinTheTolerances) {
  const struct {
    int seed;
    std::array<uint16_t, 6> tolerance;
    std::pair<int, int> columns;
  } cases[] = {
      {100, {32, 32, 32, 32, 32, 32}, {68, 132}},
      {10, {32, 32, 32, 32, 32, 32}, {0, 42}},
      {250, {32, 32, 32, 32, 32, 32}, {218, 255}},
      {100, {10, 50, 0, 0, 0, 0}, {90, 150}},
      {100, {0, 0, 99, 99, 99, 99}, {100, 100}},
  };
  for (const auto& c : cases) {
    // Column x holds grey x on every row.
    auto image = MakePicture(kImageGrey, 256, 3, [](int x, int, int) { return x; });
    MagicWandRegion wand;
    wand.SetTolerance(c.tolerance);
    ASSERT_EQ(wand.RenderSeeds(*image, PointList{{int16_t(c.seed), 1}}.Array()), kStatusOk);
    EXPECT_EQ(SelectedColumns(*image), c.columns) << c.seed;
    const Art art = MaskArt(*image);
    EXPECT_EQ(art[1], art[0]);
    EXPECT_EQ(art[2], art[0]);
    EXPECT_TRUE(image->HasMask());
  }
}

TEST_F(MagicWandRegionTest, ToleranceKeepsItsOrderOfPairs) {
  MagicWandRegion wand;
  EXPECT_EQ(wand.GetTolerance(), (std::array<uint16_t, 6>{32, 32, 32, 32, 32, 32}));
  wand.SetTolerance({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(wand.GetTolerance(), (std::array<uint16_t, 6>{1, 2, 3, 4, 5, 6}));
}

TEST_F(MagicWandRegionTest, ColourToleranceAppliesPerChannelInCellsOfEight) {
  // Seed (100, 100, 100); green may go 40 below: cells 7..12 of green, the
  // seed's cell (12) of red and blue.
  const std::array<uint8_t, 3> columns[] = {
      {100, 100, 100}, {100, 60, 100}, {100, 56, 100}, {100, 103, 103},  // accepted
      {100, 50, 100},                                                    // green too low
  };
  auto image = MakePicture(kImageRgb, 6, 1, [&](int x, int, int c) {
    return x < 5 ? columns[x][c] : uint8_t(100);
  });
  MagicWandRegion wand;
  wand.SetTolerance({0, 0, 40, 0, 0, 0});
  ASSERT_EQ(wand.RenderSeeds(*image, PointList{{0, 0}}.Array()), kStatusOk);
  EXPECT_EQ(MaskArt(*image), (Art{"####.."}));
}

TEST_F(MagicWandRegionTest, SelectsOnlyTheAreaOfTheLastSeed) {
  // Red, blue, red, across; a stroke from the left red area to the right one.
  auto colour = [](int x, int, int c) -> uint8_t {
    const bool red = (x >= 1 && x <= 3) || (x >= 8 && x <= 10);
    return red ? (c == 0 ? 220 : 20) : (c == 2 ? 220 : 20);
  };
  const struct {
    PointList seeds;
    const char* selected;
  } cases[] = {
      {{{2, 1}, {3, 0}, {9, 1}}, "........###."},
      {{{9, 1}, {2, 1}}, ".###........"},
  };
  for (const auto& c : cases) {
    auto image = MakePicture(kImageRgb, 12, 3, colour);
    MagicWandRegion wand;
    ASSERT_EQ(wand.RenderSeeds(*image, c.seeds.Array()), kStatusOk);
    EXPECT_EQ(MaskArt(*image), (Art{c.selected, c.selected, c.selected}));
  }
}

TEST_F(MagicWandRegionTest, EverySeedWidensTheAcceptedColours) {
  // Grey 100 on the left, 200 on the right, touching.
  auto image = MakePicture(kImageGrey, 8, 2, [](int x, int, int) { return x < 4 ? 100 : 200; });
  MagicWandRegion wand;
  ASSERT_EQ(wand.RenderSeeds(*image, PointList{{1, 0}}.Array()), kStatusOk);
  EXPECT_EQ(MaskArt(*image), (Art{"####....", "####...."}));
  ASSERT_EQ(wand.RenderSeeds(*image, PointList{{6, 0}, {1, 0}}.Array()), kStatusOk);
  EXPECT_EQ(MaskArt(*image), (Art{"########", "########"}));
}

TEST_F(MagicWandRegionTest, PaletteAndBilevelPicturesAreReadAsRgbAndGrey) {
  Palette palette(3);
  palette.SetEntry(0, {250, 0, 0});
  palette.SetEntry(1, {0, 0, 250});
  palette.SetEntry(2, {240, 10, 10});  // near the first
  auto indexed = MakePicture(
      kImagePalette, 6, 1, [](int x, int, int) { return uint8_t(x == 3 ? 1 : x % 2 * 2); },
      &palette);
  auto bits = MakePicture(kImageBilevel, 6, 1, [](int x, int, int) { return x < 3 ? 1 : 0; });
  MagicWandRegion wand;
  ASSERT_EQ(wand.RenderSeeds(*indexed, PointList{{0, 0}}.Array()), kStatusOk);
  EXPECT_EQ(MaskArt(*indexed), (Art{"###..."}));
  ASSERT_EQ(wand.RenderSeeds(*bits, PointList{{5, 0}}.Array()), kStatusOk);
  EXPECT_EQ(MaskArt(*bits), (Art{"...###"}));
  EXPECT_TRUE(bits->HasMask());
}

TEST_F(MagicWandRegionTest, NoSeedOrALastSeedOutsideChangesNothing) {
  const struct {
    PointList seeds;
    ImageStatus status;
  } cases[] = {
      {{}, kStatusOk},
      {{{1, 0}, {4, 0}}, kStatusBadArgument},
      {{{1, 0}, {-1, 0}}, kStatusBadArgument},
  };
  for (const auto& c : cases) {
    auto image = MakeBlank(4, 1);
    EXPECT_EQ(MagicWandRegion().RenderSeeds(*image, c.seeds.Array()), c.status);
    EXPECT_EQ(MaskArt(*image), (Art{"####"}));
    EXPECT_FALSE(image->HasMask());
  }
}

}  // namespace
