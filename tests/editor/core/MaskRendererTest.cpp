#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/masks/MaskRenderer.h"

using editortest::MaskArt;
using editortest::PointList;

namespace {

class MaskRendererTest : public editortest::MaskTest {};

using Art = std::vector<std::string>;

struct PolygonCase {
  const char* name;
  PointList points;
  Art expected;
};

TEST_F(MaskRendererTest, SelectsThePolygonsInsideAndOutline) {
  const PolygonCase cases[] = {
      {"three collinear points across",
       {{2, 5}, {5, 5}, {8, 5}},
       {"..........", "..........", "..........", "..........", "..........", "..#######.",
        "..........", ".........."}},
      {"three collinear points down a diagonal",
       {{1, 1}, {4, 4}, {7, 7}},
       {"..........", ".#........", "..#.......", "...#......", "....#.....", ".....#....",
        "......#...", ".......#.."}},
      {"three collinear points turning back",
       {{3, 0}, {3, 7}, {3, 4}},
       {"...#......", "...#......", "...#......", "...#......", "...#......", "...#......",
        "...#......", "...#......"}},
      {"an arch: the notch below stays outside",
       {{1, 1}, {8, 1}, {8, 6}, {6, 6}, {6, 3}, {3, 3}, {3, 6}, {1, 6}},
       {"..........", ".########.", ".########.", ".########.", ".###..###.", ".###..###.",
        ".###..###.", ".........."}},
      {"a triangle",
       {{0, 0}, {6, 0}, {0, 6}},
       {"#######...", "######....", "#####.....", "####......", "###.......", "##........",
        "#.........", ".........."}},
      {"a square half outside the picture",
       {{-5, -5}, {4, -5}, {4, 4}, {-5, 4}},
       {"#####.....", "#####.....", "#####.....", "#####.....", "#####.....", "..........",
        "..........", ".........."}},
  };
  for (const PolygonCase& c : cases) {
    auto image = MakeBlank(10, 8);
    MaskRenderer renderer;
    ASSERT_EQ(renderer.RenderPolygon(*image, c.points.Array()), kStatusOk) << c.name;
    EXPECT_EQ(MaskArt(*image), c.expected) << c.name;
    EXPECT_TRUE(image->HasMask()) << c.name;
  }
}

TEST_F(MaskRendererTest, RectangleFromOriginToNineSelectsTenByTen) {
  auto image = MakeBlank(16, 12);
  MaskRenderer renderer;
  const PointList square{{0, 0}, {9, 0}, {9, 9}, {0, 9}};
  ASSERT_EQ(renderer.RenderPolygon(*image, square.Array()), kStatusOk);
  const std::vector<uint8_t> mask = imagetest::ReadAll(*image, kFormatMask);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(mask[size_t(y) * 16 + x], x < 10 && y < 10 ? 255 : 0) << x << "," << y;
  ShortRect bounds;
  image->GetMaskBounds(bounds);
  EXPECT_EQ(bounds, ShortRect(0, 0, 10, 10));
}

TEST_F(MaskRendererTest, NewPolygonReplacesTheSelection) {
  auto image = MakeBlank(8, 4);
  MaskRenderer renderer;
  ASSERT_EQ(renderer.RenderPolygon(*image, PointList{{0, 0}, {2, 0}, {2, 2}}.Array()), kStatusOk);
  ASSERT_EQ(renderer.RenderPolygon(*image, PointList{{5, 1}, {7, 1}, {7, 3}, {5, 3}}.Array()),
            kStatusOk);
  EXPECT_EQ(MaskArt(*image), (Art{"........", ".....###", ".....###", ".....###"}));
}

TEST_F(MaskRendererTest, PolygonOutsideThePictureLeavesAnEmptySelection) {
  auto image = MakeBlank(6, 3);
  MaskRenderer renderer;
  ASSERT_EQ(renderer.RenderPolygon(*image, PointList{{-9, -9}, {-2, -9}, {-2, -2}}.Array()),
            kStatusOk);
  EXPECT_EQ(MaskArt(*image), (Art{"......", "......", "......"}));
  EXPECT_TRUE(image->HasMask());
}

TEST_F(MaskRendererTest, RefusedPolygonsLeaveTheSelectionAsItWas) {
  const struct {
    const char* name;
    PointList points;
  } cases[] = {
      {"two points", {{0, 0}, {3, 3}}},
      {"no point", {}},
      {"wider than a picture may be", {{-20000, 0}, {20000, 0}, {0, 2}}},
  };
  for (const auto& c : cases) {
    auto image = MakeBlank(6, 3);
    MaskRenderer renderer;
    ASSERT_EQ(renderer.RenderPolygon(*image, PointList{{0, 0}, {1, 0}, {1, 1}, {0, 1}}.Array()),
              kStatusOk);
    EXPECT_EQ(renderer.RenderPolygon(*image, c.points.Array()), kStatusBadArgument) << c.name;
    EXPECT_EQ(MaskArt(*image), (Art{"##....", "##....", "......"})) << c.name;
  }
}

TEST_F(MaskRendererTest, BilevelPictureTakesTheSelectionInBytes) {
  auto image = MakePicture(kImageBilevel, 12, 3, [](int x, int, int) { return x % 2; });
  MaskRenderer renderer;
  ASSERT_EQ(renderer.RenderPolygon(*image, PointList{{1, 0}, {9, 0}, {9, 1}, {1, 1}}.Array()),
            kStatusOk);
  EXPECT_EQ(MaskArt(*image), (Art{".#########..", ".#########..", "............"}));
  EXPECT_TRUE(image->HasMask());
}

TEST_F(MaskRendererTest, SelectAllAndClearMaskSetEveryByteAndDifferInTheFlag) {
  for (const bool clear : {false, true}) {
    auto image = MakeBlank(5, 2);
    MaskRenderer renderer;
    ASSERT_EQ(renderer.RenderPolygon(*image, PointList{{0, 0}, {1, 0}, {1, 1}}.Array()), kStatusOk);
    ASSERT_EQ(clear ? MaskRenderer::ClearMask(*image) : MaskRenderer::SelectAll(*image), kStatusOk);
    EXPECT_EQ(MaskArt(*image), (Art{"#####", "#####"})) << clear;
    EXPECT_EQ(image->HasMask(), !clear);
    EXPECT_TRUE(image->IsMaskFull()) << clear;
  }
}

}  // namespace
