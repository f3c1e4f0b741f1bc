// The index print's grid: columns and rows by the page's inches, square
// cells a quarter inch apart with two caption lines each, the block between
// the header and footer bands, pictures fitted into their cells.
#include <gtest/gtest.h>

#include "browser/core/GridPrintLayout.h"

namespace {

using framework::DeviceRect;

// 8 x 10.5 inches at 300 dpi.
browser::GridPrintLayout Grid(bool small, bool header, bool footer) {
  return browser::GridPrintLayout({.width = 2400, .height = 3150, .dotsPerInch = 300, .header = header, .footer = footer},
                                  small);
}

TEST(GridPrintLayout, ColumnsAndRowsFollowThePagesInchesAndTheSizes) {
  struct Case {
    browser::GridPrintLayout grid;
    int32_t columns, rows, cell;
  };
  const Case kCases[] = {
      {Grid(false, false, false), 3, 4, 707},
      {Grid(true, false, false), 4, 6, 445},
      {Grid(false, true, true), 3, 4, 677},
      // A page smaller than an inch still has one cell.
      {browser::GridPrintLayout({.width = 200, .height = 150, .dotsPerInch = 300}, false), 1, 1, 70},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.grid.Columns(), c.columns) << c.cell;
    EXPECT_EQ(c.grid.Rows(), c.rows) << c.cell;
    EXPECT_EQ(c.grid.Cell(), c.cell);
  }
  EXPECT_EQ(Grid(false, false, false).LineHeight(), 40);
}

TEST(GridPrintLayout, CellsAreAQuarterInchApartWithTwoCaptionLinesBelow) {
  const browser::GridPrintLayout grid = Grid(false, false, false);
  // A block of 3 x 707 + 2 x 75 by 4 x (707 + 80) centred on the page.
  EXPECT_EQ(grid.CellRect(0), (DeviceRect{64, 1, 771, 708}));
  EXPECT_EQ(grid.CellRect(1), (DeviceRect{846, 1, 1553, 708}));
  EXPECT_EQ(grid.CellRect(3), (DeviceRect{64, 788, 771, 1495}));
  EXPECT_EQ(grid.CellRect(11).bottom + 2 * grid.LineHeight(), 3149);
}

TEST(GridPrintLayout, TheBlockStaysBetweenTheHeaderAndFooterBands) {
  for (const auto& [header, footer] : {std::pair{true, true}, std::pair{false, true}, std::pair{true, false}}) {
    const browser::GridPrintLayout grid = Grid(false, header, footer);
    const int32_t last = grid.PerPage() - 1;
    EXPECT_GE(grid.CellRect(0).top, header ? 60 : 0) << header << footer;
    EXPECT_LE(grid.CellRect(last).bottom + 2 * grid.LineHeight(), grid.FooterRect().top) << header << footer;
  }
  const browser::GridPrintLayout grid = Grid(false, true, true);
  EXPECT_EQ(grid.FooterRect(), (DeviceRect{0, 3090, 2400, 3150}));
  EXPECT_EQ(grid.HeaderRect(), (DeviceRect{0, 0, 2400, 80}));
}

TEST(GridPrintLayout, PicturesFillTheirCellsByTheLongSideWithCaptionsBelow) {
  const browser::GridPrintLayout grid = Grid(false, false, false);
  const DeviceRect wide = grid.PictureRect(0, 400, 300);
  EXPECT_EQ(wide, (DeviceRect{64, 89, 771, 619}));
  EXPECT_EQ(grid.CaptionRect(0, wide, 0), (DeviceRect{64, 619, 771, 659}));
  EXPECT_EQ(grid.CaptionRect(0, wide, 1), (DeviceRect{64, 659, 771, 699}));
  EXPECT_EQ(grid.PictureRect(1, 300, 400), (DeviceRect{934, 1, 1464, 708}));
  // A picture without a size draws nothing; its captions sit below the cell.
  const DeviceRect none = grid.PictureRect(2, 0, 300);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(grid.CaptionRect(2, none, 0).top, 708);
}

TEST(GridPrintLayout, PagesHoldColumnsTimesRows) {
  const browser::GridPrintLayout grid = Grid(false, false, false);
  EXPECT_EQ(grid.PageCount(0), 0);
  EXPECT_EQ(grid.PageCount(12), 1);
  EXPECT_EQ(grid.PageCount(13), 2);
}

}  // namespace
