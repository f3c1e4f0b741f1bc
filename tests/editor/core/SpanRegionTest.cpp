#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/masks/SpanRegion.h"

namespace {

class SpanRegionTest : public editortest::MaskTest {
 protected:
  // A grey picture whose mask is drawn as text: '#' selected.
  static std::unique_ptr<TiledImage> MaskedPicture(const std::vector<std::string>& art) {
    const int width = int(art[0].size());
    const int height = int(art.size());
    auto image = MakeBlank(width, height);
    std::vector<uint8_t> mask;
    for (const std::string& row : art)
      for (char c : row)
        mask.push_back(c == '#' ? 255 : 0);
    EXPECT_EQ(image->WriteRect(mask.data(), width, image->Bounds(), kFormatMask, 1, false),
              kStatusOk);
    image->SetHasMask(true);
    return image;
  }
};

// Each row's spans as "first-end:edges", in chain order.
std::vector<std::string> SpanRows(const SpanTable& table) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < table.Rows(); ++r) {
    std::string text;
    for (uint32_t i = table.Head(r); i != 0; i = table.Entry(i).next) {
      const SpanEntry& span = table.Entry(i);
      text += (text.empty() ? "" : " ") + std::to_string(span.first) + "-" +
              std::to_string(span.end) + ":" + std::to_string(span.edges);
    }
    rows.push_back(text);
  }
  return rows;
}

struct BuildCase {
  const char* name;
  std::vector<std::string> mask;
  ZoomRatio zoom;
  FillBox area;
  std::vector<std::string> spans;
  bool full;
};

TEST_F(SpanRegionTest, TableHoldsTheEdgePixelsAtTheZoomsScale) {
  const std::vector<std::string> block{"......", ".####.", ".####.", ".####.", "......"};
  const BuildCase cases[] = {
      {"a block at 1:1", block, {1, 1}, {1, 1, 5, 4},
       {"0-1:5 1-3:4 3-4:6", "0-1:1 3-4:2", "0-1:9 1-3:8 3-4:10"}, true},
      {"a block at 2:1 is built at image scale", block, {2, 1}, {1, 1, 5, 4},
       {"0-1:5 1-3:4 3-4:6", "0-1:1 3-4:2", "0-1:9 1-3:8 3-4:10"}, true},
      {"an L", {"#...", "#...", "###."}, {1, 1}, {0, 0, 3, 3},
       {"0-1:7", "0-1:3", "0-1:9 1-2:12 2-3:14"}, false},
      {"one pixel", {"....", "..#.", "...."}, {3, 3}, {2, 1, 3, 2}, {"0-1:15"}, true},
      {"1:2 combines two by two", {"........", "...#....", "....#...", "........"}, {1, 2},
       {1, 0, 3, 2}, {"0-1:15", "1-2:15"}, false},
      {"1:2 folds the last odd column into the last view pixel", {"........#", "........."},
       {1, 2}, {3, 0, 4, 1}, {"0-1:15"}, true},
      {"2:3 steps by one and a half", {".....#...", "........."}, {2, 3}, {3, 0, 4, 1},
       {"0-1:15"}, true},
  };
  for (const BuildCase& c : cases) {
    auto image = MaskedPicture(c.mask);
    SpanRegion region;
    ASSERT_EQ(region.Build(c.zoom, *image), kStatusOk) << c.name;
    EXPECT_EQ(region.Area(), c.area) << c.name;
    EXPECT_EQ(SpanRows(region.Table()), c.spans) << c.name;
    EXPECT_EQ(region.IsMaskFull(), c.full) << c.name;
  }
}

TEST_F(SpanRegionTest, KnowsTheZoomItWasBuiltFor) {
  auto image = MaskedPicture({"........", ".######.", ".######.", "........"});
  SpanRegion region;
  EXPECT_FALSE(region.IsBuiltFor({1, 1}));
  ASSERT_EQ(region.Build({1, 2}, *image), kStatusOk);
  EXPECT_TRUE(region.IsBuiltFor({1, 2}));
  EXPECT_FALSE(region.IsBuiltFor({2, 1}));
  EXPECT_EQ(region.Table().RowLength(), 4);
  ASSERT_EQ(region.Build({2, 1}, *image), kStatusOk);
  EXPECT_TRUE(region.IsBuiltFor({2, 1}));
  EXPECT_EQ(region.Table().RowLength(), 6);
  ASSERT_EQ(region.Build({4, 4}, *image), kStatusOk);
  EXPECT_TRUE(region.IsBuiltFor({1, 1}));
  region.Free();
  EXPECT_FALSE(region.IsBuiltFor({1, 1}));
  EXPECT_EQ(region.Build({0, 1}, *image), kStatusBadArgument);
}

// Random masks: every selected pixel with an unselected neighbour lies in
// exactly one span, which carries that pixel's edges, and no two spans that
// touch carry the same edges.
TEST_F(SpanRegionTest, SpansHoldExactlyTheEdgesOfNoise) {
  std::mt19937 random(9);
  for (const int width : {1, 2, 9, 37}) {
    const int height = 23;
    std::vector<std::string> art(height, std::string(size_t(width), '.'));
    for (std::string& row : art)
      for (char& c : row)
        c = random() % 2 ? '#' : '.';
    art[0][0] = '#';
    auto selected = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < width && y < height && art[y][x] == '#';
    };
    auto image = MaskedPicture(art);
    SpanRegion region;
    ASSERT_EQ(region.Build({1, 1}, *image), kStatusOk);
    const FillBox area = region.Area();
    std::vector<int> found(size_t(width) * height, 0);
    for (int32_t r = 0; r < region.Table().Rows(); ++r) {
      int32_t lastEnd = -1;
      uint8_t lastEdges = 0;
      for (uint32_t i = region.Table().Head(r); i != 0; i = region.Table().Entry(i).next) {
        const SpanEntry& span = region.Table().Entry(i);
        EXPECT_FALSE(span.first == lastEnd && span.edges == lastEdges) << "row " << r;
        for (int x = span.first; x < span.end; ++x)
          found[size_t(r + area.top) * width + x + area.left] += 100 + span.edges;
        lastEnd = span.end;
        lastEdges = span.edges;
      }
    }
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int edges = !selected(x, y) ? 0
                                          : !selected(x - 1, y) * kSpanEdgeLeft |
                                                !selected(x + 1, y) * kSpanEdgeRight |
                                                !selected(x, y - 1) * kSpanEdgeAbove |
                                                !selected(x, y + 1) * kSpanEdgeBelow;
        EXPECT_EQ(found[size_t(y) * width + x], edges ? 100 + edges : 0)
            << width << " wide, at " << x << "," << y;
      }
  }
}

// A checkerboard: every selected pixel is a span of its own.
TEST_F(SpanRegionTest, ChainsMoreThan65535SpansAndGrowsByDoubling) {
  constexpr int kWidth = 600;
  constexpr int kHeight = 300;
  auto image = MakeBlank(kWidth, kHeight);
  std::vector<uint8_t> mask(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      mask[size_t(y) * kWidth + x] = (x + y) % 2 ? 0 : 255;
  ASSERT_EQ(image->WriteRect(mask.data(), kWidth, image->Bounds(), kFormatMask, 1, false),
            kStatusOk);
  SpanRegion region;
  ASSERT_EQ(region.Build({1, 1}, *image), kStatusOk);
  const SpanTable& table = region.Table();
  ASSERT_EQ(table.Count(), uint32_t(kWidth * kHeight / 2));
  for (int32_t r = 0; r < kHeight; ++r) {
    int32_t x = r % 2;
    for (uint32_t i = table.Head(r); i != 0; i = table.Entry(i).next, x += 2) {
      const SpanEntry& span = table.Entry(i);
      ASSERT_EQ(span.first, x) << "row " << r;
      ASSERT_EQ(span.end, x + 1) << "row " << r;
      ASSERT_EQ(span.edges, 15) << "row " << r;
    }
    ASSERT_EQ(x, kWidth + r % 2) << "row " << r;
  }
  EXPECT_EQ(table.Capacity(), SpanTable::kFirstCapacity << 8);
}

TEST_F(SpanRegionTest, BilevelPictureIsReadThroughItsByteMask) {
  auto image = MakePicture(kImageBilevel, 10, 3, [](int, int, int) { return 1; });
  ASSERT_EQ(image->FillRectValue(0, image->Bounds(), kFormatMask, false), kStatusOk);
  uint8_t selected[2] = {255, 255};
  ASSERT_EQ(image->WriteRect(selected, 2, ShortRect(8, 1, 10, 2), kFormatMask, 1, false),
            kStatusOk);
  SpanRegion region;
  ASSERT_EQ(region.Build({1, 1}, *image), kStatusOk);
  EXPECT_EQ(region.Area(), (FillBox{8, 1, 10, 2}));
  EXPECT_EQ(SpanRows(region.Table()), std::vector<std::string>{"0-1:13 1-2:14"});
}

}  // namespace
