#include <gtest/gtest.h>

#include "browser/core/SheetGeometry.h"

namespace {

using browser::BaseCellSizes;
using browser::SheetGeometry;

// A grid of 100 x 100 cells with margins of 10.
SheetGeometry Grid(int32_t clientWidth, int32_t clientHeight, int32_t imageCount) {
  SheetGeometry grid;
  grid.SetCellSizes({.boxWidth = 48, .boxHeight = 48, .cellWidth = 100, .cellHeight = 100});
  grid.ComputeExtent(clientWidth, clientHeight, imageCount);
  return grid;
}

TEST(SheetGeometry, NoPicturesMakeNoRowsAndHitNothing) {
  const SheetGeometry grid = Grid(400, 300, 0);
  EXPECT_EQ(grid.TotalRows(), 0);
  EXPECT_EQ(grid.VisibleRows(), 0);
  EXPECT_EQ(grid.Extent(), ShortRect(0, 0, 4, 0));
  EXPECT_FALSE(grid.HitTest(ShortRect(0, 0, 400, 300), 0));
  EXPECT_LT(grid.PaintRange(0).last, grid.PaintRange(0).first);
}

TEST(SheetGeometry, TenPicturesInFourColumnsTakeThreeRows) {
  const SheetGeometry grid = Grid(430, 1000, 10);
  EXPECT_EQ(grid.Columns(), 4);
  EXPECT_EQ(grid.TotalRows(), 3);
  EXPECT_EQ(grid.VisibleRows(), 3);
  // Index 9: column 1 of row 2.
  EXPECT_EQ(grid.CellRectByIndex(9), ShortRect(110, 210, 200, 300));
  EXPECT_EQ(grid.PaintRange(10).last, 9);
}

TEST(SheetGeometry, FewerColumnsKeepTheFirstVisiblePictureInView) {
  SheetGeometry grid = Grid(400, 300, 400);
  grid.ScrollBy(0, 5);
  ASSERT_EQ(grid.TopRow(), 5);
  grid.ComputeExtent(200, 300, 400);
  EXPECT_EQ(grid.Columns(), 2);
  EXPECT_EQ(grid.TopRow(), 10);
  EXPECT_EQ(grid.Visible().bottom, 13);
  // Near the end the last rows fill the view.
  grid.ScrollBy(0, 187);
  grid.ComputeExtent(400, 300, 400);
  EXPECT_EQ(grid.TopRow(), 100 - 3);
}

TEST(SheetGeometry, AHitCoversTheCellsTheRectangleMeetsButNotTheMargins) {
  const SheetGeometry grid = Grid(400, 300, 10);
  const auto hit = grid.HitTest(ShortRect(50, 50, 250, 150), 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->first, 0);
  EXPECT_EQ(hit->last, 6);
  EXPECT_FALSE(grid.HitTest(ShortRect(102, 50, 108, 60), 10));
}

TEST(SheetGeometry, TheBaseSizesAndTheBoxCentredInItsCell) {
  EXPECT_EQ(BaseCellSizes(browser::kViewLargeThumbnails).cellWidth, 202);
  EXPECT_EQ(BaseCellSizes(browser::kViewLargeThumbnails).boxWidth, 96);
  EXPECT_EQ(BaseCellSizes(browser::kViewSmallThumbnails).cellHeight, 138);
  EXPECT_EQ(BaseCellSizes(browser::kViewDetails).boxHeight, 48);
  const SheetGeometry grid = Grid(400, 300, 10);
  EXPECT_EQ(grid.BoxInCell(ShortRect(10, 10, 100, 100)), ShortRect(31, 31, 79, 79));
}

TEST(SheetGeometry, TheDiskCellHoldsA4To3BoxAndTwoCaptionLines) {
  struct Case {
    int32_t mode;
    int16_t boxWidth, boxHeight;
    int32_t cellWidth, cellHeight;
  };
  // Lines of 15 pixels with a gap of 4.
  const Case kCases[] = {
      {browser::kViewLargeThumbnails, 160, 120, 200, 10 + 120 + 38 + 1},
      {browser::kViewSmallThumbnails, 80, 60, 110, 10 + 60 + 38 + 1},
      {browser::kViewDetails, 80, 60, 110, 10 + 60 + 38 + 1},
  };
  for (const Case& c : kCases) {
    const browser::CellSizes sizes = browser::DiskCellSizes(c.mode, 15, 4);
    EXPECT_EQ(sizes.boxWidth, c.boxWidth) << c.mode;
    EXPECT_EQ(sizes.boxHeight, c.boxHeight) << c.mode;
    EXPECT_EQ(sizes.cellWidth, c.cellWidth) << c.mode;
    EXPECT_EQ(sizes.cellHeight, c.cellHeight) << c.mode;
  }
}

}  // namespace
