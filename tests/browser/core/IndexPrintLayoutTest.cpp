// The index print's grid by page shape and count, its sizes at a printer's
// resolution, the pages it fills with their header and footer, captions
// and pictures fitted into the cells, and pages beyond 16-bit sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/core/BrowserStrings.h"
#include "browser/core/IndexPrintLayout.h"

namespace {

using browser::IndexCaption;
using browser::IndexPrintLayout;
using browser::PageRect;

// Records what the layout draws, one line a call.
class RecordingSurface : public browser::IndexPrintSurface {
 public:
  bool StartPage() override { return Log("start page"), startOk; }
  bool EndPage() override { return Log("end page"), true; }
  bool DrawPicture(const PageRect& rect) override {
    pictures.push_back(rect);
    return Log("picture"), pictureOk;
  }
  void DrawText(std::string_view text, const PageRect& rect, int32_t, int32_t alignment) override {
    texts.push_back(std::string(text));
    textRects.push_back(rect);
    Log("text " + std::string(text) + " aligned " + std::to_string(alignment));
  }
  void DrawTextBlock(std::string_view text, const PageRect& rect, int32_t, int32_t horizontal,
                     int32_t vertical) override {
    blocks.push_back(std::string(text));
    blockRects.push_back(rect);
    placements.push_back({horizontal, vertical});
  }
  std::string FitText(std::string_view text, int32_t width, int32_t) override {
    return std::string(text.substr(0, 3)) + "~" + std::to_string(width);
  }

  void Log(const std::string& line) { calls.push_back(line); }

  bool startOk = true;
  bool pictureOk = true;
  std::vector<std::string> calls;
  std::vector<PageRect> pictures;
  std::vector<std::string> texts;
  std::vector<PageRect> textRects;
  std::vector<std::string> blocks;
  std::vector<PageRect> blockRects;
  std::vector<std::pair<int32_t, int32_t>> placements;
};

// Letter pages at 300 dpi.
constexpr int32_t kDpi = 300;
constexpr int32_t kPortraitWidth = 2550;
constexpr int32_t kPortraitHeight = 3300;

const std::array<std::optional<IndexCaption>, 3> kNoCaptions{};

class IndexPrintLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { browser::InstallBrowserStrings(); }
};

TEST_F(IndexPrintLayoutTest, GridAndCaptionPlaceByPageShapeAndCount) {
  struct Case {
    bool portrait;
    int32_t count;
    int32_t columns;
    int32_t rows;
    bool below;
  };
  const Case cases[] = {
      {true, 3, 1, 3, false}, {true, 4, 2, 2, true},   {true, 6, 2, 3, true},
      {false, 3, 3, 1, true}, {false, 4, 2, 2, false}, {false, 6, 3, 2, true},
  };
  for (const Case& c : cases) {
    IndexPrintLayout layout;
    const int32_t width = c.portrait ? kPortraitWidth : kPortraitHeight;
    const int32_t height = c.portrait ? kPortraitHeight : kPortraitWidth;
    ASSERT_TRUE(layout.Setup(width, height, kDpi, c.count, 8, 8));
    EXPECT_EQ(layout.Columns(), c.columns) << c.portrait << " " << c.count;
    EXPECT_EQ(layout.Rows(), c.rows) << c.portrait << " " << c.count;
    EXPECT_EQ(layout.CaptionBelow(), c.below) << c.portrait << " " << c.count;
  }
}

TEST_F(IndexPrintLayoutTest, RefusesOtherCounts) {
  for (const int32_t count : {0, 1, 2, 5, 7, 9}) {
    IndexPrintLayout layout;
    EXPECT_FALSE(layout.Setup(kPortraitWidth, kPortraitHeight, kDpi, count, 8, 8)) << count;
  }
}

TEST_F(IndexPrintLayoutTest, LineHeightAndGutterFollowTheResolution) {
  struct Case {
    int32_t dpi;
    int32_t captionSize;
    int32_t line;
    int32_t gutter;
  };
  const Case cases[] = {{300, 8, 40, 150}, {600, 8, 80, 300}, {300, 10, 50, 150}, {72, 8, 10, 36}};
  for (const Case& c : cases) {
    IndexPrintLayout layout;
    ASSERT_TRUE(layout.Setup(c.dpi * 8, c.dpi * 11, c.dpi, 6, 8, c.captionSize));
    EXPECT_EQ(layout.LineHeight(), c.line) << c.dpi << " dpi " << c.captionSize << " pt";
    EXPECT_EQ(layout.Gutter(), c.gutter) << c.dpi << " dpi " << c.captionSize << " pt";
  }
}

TEST_F(IndexPrintLayoutTest, SevenPicturesAtSixAPageFillTwoPagesWithTheirFooters) {
  IndexPrintLayout layout;
  ASSERT_TRUE(layout.Setup(kPortraitWidth, kPortraitHeight, kDpi, 6, 8, 8));
  EXPECT_EQ(layout.PageCount(7), 2);
  RecordingSurface surface;
  const std::string header = "/photos/trip";
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(layout.BeginPage(surface, &header));
    ASSERT_TRUE(layout.PrintCell(surface, 400, 300, kNoCaptions));
    ASSERT_TRUE(layout.NextCell(surface, true));
  }
  EXPECT_TRUE(layout.FinishPage(surface, true));
  std::vector<std::string> expected = {"start page", "text /photos/trip aligned 1"};
  expected.insert(expected.end(), 6, "picture");
  expected.insert(expected.end(), {"text Page 1 aligned 1", "end page", "start page",
                                   "text /photos/trip aligned 1", "picture", "text Page 2 aligned 1",
                                   "end page"});
  EXPECT_EQ(surface.calls, expected);
  // The header in the top quarter inch, the footer in the bottom one.
  EXPECT_EQ(surface.textRects[0], (PageRect{0, 0, kPortraitWidth, 75}));
  EXPECT_EQ(surface.textRects[1], (PageRect{0, kPortraitHeight - 75, kPortraitWidth, kPortraitHeight}));
}

TEST_F(IndexPrintLayoutTest, FinishPageAfterACompletedPageDoesNothing) {
  IndexPrintLayout layout;
  ASSERT_TRUE(layout.Setup(kPortraitWidth, kPortraitHeight, kDpi, 3, 8, 8));
  RecordingSurface surface;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(layout.BeginPage(surface, nullptr));
    ASSERT_TRUE(layout.PrintCell(surface, 400, 300, kNoCaptions));
    ASSERT_TRUE(layout.NextCell(surface, false));
  }
  const size_t calls = surface.calls.size();
  EXPECT_TRUE(layout.FinishPage(surface, true));
  EXPECT_EQ(surface.calls.size(), calls);
  EXPECT_EQ(surface.calls.back(), "end page");
}

TEST_F(IndexPrintLayoutTest, APageOrPictureThatFailsIsReported) {
  IndexPrintLayout layout;
  ASSERT_TRUE(layout.Setup(kPortraitWidth, kPortraitHeight, kDpi, 4, 8, 8));
  RecordingSurface surface;
  surface.startOk = false;
  EXPECT_FALSE(layout.BeginPage(surface, nullptr));
  surface.pictureOk = false;
  EXPECT_FALSE(layout.PrintCell(surface, 400, 300, kNoCaptions));
}

TEST_F(IndexPrintLayoutTest, PicturesFitTheirCellsWithCaptionsBelowOrBeside) {
  // Portrait, 3 a page: one picture a row, captions to its right.
  IndexPrintLayout beside;
  ASSERT_TRUE(beside.Setup(kPortraitWidth, kPortraitHeight, kDpi, 3, 8, 8));
  // Cells of 2550 x 950 and boxes of 950; the grid fills the page between
  // the half gutters, so the first cell starts at (0, 75).
  EXPECT_EQ(beside.PictureRect(400, 300), (PageRect{0, 194, 950, 906}));
  EXPECT_EQ(beside.PictureRect(300, 400), (PageRect{119, 75, 831, 1025}));
  EXPECT_EQ(beside.CaptionRect(), (PageRect{1025, 75, 2550, 1025}));

  // Landscape, 3 a page: side by side, captions below in five lines.
  IndexPrintLayout below;
  ASSERT_TRUE(below.Setup(kPortraitHeight, kPortraitWidth, kDpi, 3, 8, 8));
  RecordingSurface surface;
  ASSERT_TRUE(below.BeginPage(surface, nullptr));
  ASSERT_TRUE(below.NextCell(surface, false));  // the second cell
  const std::array<std::optional<IndexCaption>, 3> captions = {
      IndexCaption{"IMG_0001.JPG", false}, std::nullopt, IndexCaption{"A long location", true}};
  ASSERT_TRUE(below.PrintCell(surface, 400, 300, captions));
  // Cells of 1000 wide; box 1000; the picture centred in the box's band.
  ASSERT_EQ(surface.pictures.size(), 1u);
  const PageRect cell = below.CaptionRect();
  EXPECT_EQ(cell.Width(), 1000);
  EXPECT_EQ(cell.Height(), 5 * 40);
  EXPECT_EQ(surface.pictures[0].Width(), 1000);
  EXPECT_EQ(surface.pictures[0].Height(), 750);
  EXPECT_EQ(surface.pictures[0].left, cell.left);
  EXPECT_EQ(cell.top - surface.pictures[0].bottom, 125 + 10);  // centred in the box, a quarter line below
  EXPECT_EQ(surface.blocks, (std::vector<std::string>{"IMG_0001.JPG\r\nA l~1000"}));
  EXPECT_EQ(surface.placements, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
}

TEST_F(IndexPrintLayoutTest, APictureWithoutWidthOrHeightDrawsOnlyItsCaptions) {
  IndexPrintLayout layout;
  ASSERT_TRUE(layout.Setup(kPortraitWidth, kPortraitHeight, kDpi, 6, 8, 8));
  RecordingSurface surface;
  const std::array<std::optional<IndexCaption>, 3> captions = {IndexCaption{"empty", false}};
  for (const auto& [width, height] : {std::pair{0, 300}, std::pair{300, 0}, std::pair{0, 0}}) {
    EXPECT_TRUE(layout.PrintCell(surface, width, height, captions)) << width << "x" << height;
  }
  EXPECT_TRUE(surface.pictures.empty());
  EXPECT_EQ(surface.blocks.size(), 3u);
}

TEST_F(IndexPrintLayoutTest, PagesOfHighResolutionPrintersKeepTheirSizes) {
  // A legal page at 3000 dpi: 25500 x 42000 printer pixels.
  IndexPrintLayout layout;
  ASSERT_TRUE(layout.Setup(25500, 42000, 3000, 6, 8, 8));
  EXPECT_EQ(layout.LineHeight(), 400);
  EXPECT_EQ(layout.Gutter(), 1500);
  RecordingSurface surface;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(layout.BeginPage(surface, nullptr));
    ASSERT_TRUE(layout.PrintCell(surface, 300, 400, kNoCaptions));
    ASSERT_TRUE(layout.NextCell(surface, false));
  }
  // The last cell: cells of 12000 x 12500, boxes shrunk to 10400 by the captions.
  EXPECT_EQ(layout.PictureRect(300, 400), (PageRect{15600, 28750, 23400, 39150}));
  EXPECT_EQ(layout.CaptionRect(), (PageRect{13500, 39250, 25500, 41250}));
}

}  // namespace
