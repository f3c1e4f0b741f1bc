#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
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

// A picture far larger than every shape below renders it whole; a small
// picture holds only part of it. The small picture's mask must be that part
// of the whole render.
TEST_F(MaskRendererTest, ShapesCrossingThePicturesEdgesKeepTheirWholeRendersPixels) {
  constexpr int kWidth = 20;
  constexpr int kHeight = 16;
  constexpr int kMargin = 40;
  const struct {
    const char* name;
    std::vector<ShortPoint> points;
  } cases[] = {
      {"a square over the left edge", {{-10, 3}, {5, 3}, {5, 12}, {-10, 12}}},
      {"a square over the right edge", {{14, 2}, {30, 2}, {30, 10}, {14, 10}}},
      {"a triangle over the top edge", {{10, -15}, {18, 8}, {2, 8}}},
      {"a slanted shape over the bottom edge", {{3, 9}, {16, 11}, {12, 30}, {1, 25}}},
      {"a square over every edge", {{-5, -5}, {25, -5}, {25, 21}, {-5, 21}}},
      {"a U whose opening lies below the picture",
       {{2, 2}, {17, 2}, {17, 25}, {13, 25}, {13, 6}, {6, 6}, {6, 25}, {2, 25}}},
      {"a ring over the corner whose hole opens outside",
       {{-8, -8}, {12, -8}, {12, 12}, {-8, 12}, {-8, 4}, {-4, 4}, {-4, 8}, {8, 8}, {8, -4},
        {-4, -4}, {-4, 0}, {-8, 0}}},
      {"a ring over the corner whose hole is closed outside",
       {{-8, -8}, {12, -8}, {12, 12}, {-8, 12}, {-8, 2}, {-4, 2}, {-4, 8}, {8, 8}, {8, -4},
        {-4, -4}, {-4, 2}, {-8, 2}}},
      {"crossing edges around the corner",
       {{-10, -10}, {10, 14}, {-10, 14}, {10, -10}}},
      {"a lasso running out and back through the right edge",
       {{10, 4}, {35, 4}, {35, 12}, {10, 12}, {10, 9}, {30, 9}, {30, 7}, {10, 7}}},
  };
  for (const auto& c : cases) {
    std::vector<ShortPoint> near = c.points;
    std::vector<ShortPoint> far = c.points;
    for (ShortPoint& point : far) {
      point.x = static_cast<int16_t>(point.x + kMargin);
      point.y = static_cast<int16_t>(point.y + kMargin);
    }
    PtrArray nearList;
    PtrArray farList;
    for (size_t i = 0; i < near.size(); ++i) {
      nearList.Append(&near[i]);
      farList.Append(&far[i]);
    }
    auto small = MakeBlank(kWidth, kHeight);
    auto large = MakeBlank(kWidth + 2 * kMargin, kHeight + 2 * kMargin);
    ASSERT_EQ(MaskRenderer().RenderPolygon(*small, nearList), kStatusOk) << c.name;
    ASSERT_EQ(MaskRenderer().RenderPolygon(*large, farList), kStatusOk) << c.name;
    const std::vector<uint8_t> part = imagetest::ReadAll(*small, kFormatMask);
    const std::vector<uint8_t> whole = imagetest::ReadAll(*large, kFormatMask);
    int selected = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t expected = whole[size_t(y + kMargin) * (kWidth + 2 * kMargin) + x + kMargin];
        ASSERT_EQ(part[size_t(y) * kWidth + x], expected) << c.name << " at " << x << "," << y;
        selected += expected != 0;
      }
    EXPECT_GT(selected, 0) << c.name;
  }
}

TEST_F(MaskRendererTest, EnclosedAndOpenHolesOverTheCorner) {
  // The two rings above: the hole opening outside the picture stays out of
  // the selection, the closed one is selected.
  auto open = MakeBlank(10, 10);
  auto closed = MakeBlank(10, 10);
  ASSERT_EQ(MaskRenderer().RenderPolygon(
                *open, PointList{{-8, -8}, {12, -8}, {12, 12}, {-8, 12}, {-8, 4}, {-4, 4}, {-4, 8},
                                 {8, 8}, {8, -4}, {-4, -4}, {-4, 0}, {-8, 0}}
                           .Array()),
            kStatusOk);
  ASSERT_EQ(MaskRenderer().RenderPolygon(
                *closed, PointList{{-8, -8}, {12, -8}, {12, 12}, {-8, 12}, {-8, 2}, {-4, 2}, {-4, 8},
                                   {8, 8}, {8, -4}, {-4, -4}, {-4, 2}, {-8, 2}}
                             .Array()),
            kStatusOk);
  EXPECT_EQ(MaskArt(*open), (Art{"........##", "........##", "........##", "........##",
                                 "........##", "........##", "........##", "........##",
                                 "##########", "##########"}));
  EXPECT_EQ(MaskArt(*closed), (Art(10, "##########")));
}

#if defined(__has_feature)
#define MASK_TEST_HAS_FEATURE(x) __has_feature(x)
#else
#define MASK_TEST_HAS_FEATURE(x) 0
#endif

// A lasso dragged far past a small picture: its box is about 32700 pixels
// square, but rendering it must not need memory in proportion to the box.
TEST_F(MaskRendererTest, AHugeShapeOverASmallPictureRendersInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    MASK_TEST_HAS_FEATURE(address_sanitizer) || MASK_TEST_HAS_FEATURE(thread_sanitizer)
  GTEST_SKIP() << "sanitizers reserve address space of their own";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto render = [this] {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1)
        pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
    const rlimit cap{limit, limit};
    if (pages == 0 || setrlimit(RLIMIT_AS, &cap) != 0)
      std::_Exit(3);
    auto image = MakeBlank(20, 16);
    const PointList lasso{{-32000, -32000}, {700, -32000}, {700, 10}, {-32000, 10}};
    if (MaskRenderer().RenderPolygon(*image, lasso.Array()) != kStatusOk)
      std::_Exit(1);
    const std::vector<uint8_t> mask = imagetest::ReadAll(*image, kFormatMask);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x)
        if (mask[size_t(y) * 20 + x] != (y <= 10 ? 255 : 0))
          std::_Exit(2);
    std::_Exit(0);
  };
  EXPECT_EXIT(render(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
