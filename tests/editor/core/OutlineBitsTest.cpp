#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/masks/MaskRenderer.h"
#include "editor/core/masks/OutlineBits.h"

using editortest::PointList;

namespace {

class OutlineBitsTest : public editortest::MaskTest {
 protected:
  // The outline's bits as text ('#' set) over a view of the size.
  std::vector<std::string> Outline(Image& image, ZoomRatio zoom, int originX, int originY, int width, int height) {
    SpanRegion region;
    EXPECT_EQ(region.Build(zoom, image), kStatusOk);
    OutlineBits bits;
    EXPECT_TRUE(bits.Render(region, zoom, originX, originY, width, height));
    std::vector<std::string> art;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x)
        row += bits.IsSet(x, y) ? '#' : '.';
      art.push_back(row);
    }
    for (int by = 0; by < bits.BlockRows(); ++by)
      for (int bx = 0; bx < bits.BlocksAcross(); ++bx) {
        bool any = false;
        for (int y = by * 8; y < std::min(height, by * 8 + 8); ++y)
          for (int x = bx * 32; x < std::min(width, bx * 32 + 32); ++x)
            any = any || bits.IsSet(x, y);
        EXPECT_EQ(bits.IsMarked(bx, by), any) << bx << "," << by;
      }
    return art;
  }

  // A 8 x 6 picture with (2, 1)-(4, 3) selected.
  std::unique_ptr<TiledImage> Selected() {
    auto image = MakeBlank(8, 6);
    PointList square{{2, 1}, {4, 1}, {4, 3}, {2, 3}};
    EXPECT_EQ(MaskRenderer().RenderPolygon(*image, square.Array()), kStatusOk);
    return image;
  }
};

TEST_F(OutlineBitsTest, AtOneToOneTheEdgePixelsAreSet) {
  auto image = Selected();
  const std::vector<std::string> expected = {"........", "..###...", "..#.#...", "..###...", "........",
                                             "........"};
  EXPECT_EQ(Outline(*image, {1, 1}, 0, 0, 8, 6), expected);
}

TEST_F(OutlineBitsTest, AtTwoToOneEachPixelShowsTheEdgesFacingOut) {
  auto image = Selected();
  // The picture's origin one view pixel left of and above the client area.
  const std::vector<std::string> expected = {
      "..........", "...######.", "...#....#.", "...#....#.", "...#....#.", "...#....#.",
      "...######.", "..........",
  };
  EXPECT_EQ(Outline(*image, {2, 1}, -1, -1, 10, 8), expected);
}

TEST_F(OutlineBitsTest, ZoomedOutTheOutlineIsAtViewScale) {
  auto image = MakeBlank(16, 8);
  PointList half{{0, 0}, {7, 0}, {7, 7}, {0, 7}};
  ASSERT_EQ(MaskRenderer().RenderPolygon(*image, half.Array()), kStatusOk);
  const std::vector<std::string> expected = {"####....", "#..#....", "#..#....", "####....", "........"};
  EXPECT_EQ(Outline(*image, {1, 2}, 0, 0, 8, 5), expected);
}

}  // namespace
