#pragma once
// The grid of a contact sheet: equal cells in rows, scrolled by whole rows.
// Extent and visible rectangle are in cells (columns across, rows down), as
// the view's scroll bars take them; cell rectangles are client pixels.

#include <cstdint>
#include <optional>

#include "imagecore/base/ShortRect.h"

namespace browser {

enum ContactSheetViewMode : int32_t {
  kViewLargeThumbnails = 1,
  kViewSmallThumbnails = 2,
  kViewDetails = 4,
};

struct CellSizes {
  int16_t boxWidth = 0;
  int16_t boxHeight = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int16_t marginX = 10;
  int16_t marginY = 10;
};

// The plain sheet's sizes: large thumbnails for kViewLargeThumbnails, small
// ones for every other mode.
CellSizes BaseCellSizes(int32_t mode);
// The disk sheet's sizes: a 4:3 box (160 x 120 large, 80 x 60 small) with a
// caption line above and one below, each `lineHeight` + `lineGap` high.
CellSizes DiskCellSizes(int32_t mode, int32_t lineHeight, int32_t lineGap);

struct CellRange {
  int32_t first;
  int32_t last;
};

class SheetGeometry {
 public:
  void SetCellSizes(const CellSizes& sizes) { sizes_ = sizes; }
  const CellSizes& Sizes() const { return sizes_; }

  // Columns, visible and total rows for a client area and a picture count.
  void ComputeGrid(int32_t clientWidth, int32_t clientHeight, int32_t imageCount);
  // The grid, then the extent and the visible rows; a change of the column
  // count keeps the first visible picture about where it was.
  void ComputeExtent(int32_t clientWidth, int32_t clientHeight, int32_t imageCount);
  // The rows after a new picture count with the columns kept.
  void SetImageCount(int32_t imageCount);
  // Moves the visible rectangle by whole columns and rows.
  void ScrollBy(int32_t dx, int32_t dy);

  ShortRect CellRectByIndex(int32_t index) const;
  // The first and last picture whose cell meets `rect`; none when no cell
  // does (the margins hit nothing).
  std::optional<CellRange> HitTest(const ShortRect& rect, int32_t imageCount) const;
  // The pictures from the top row to one row below the bottom one.
  CellRange PaintRange(int32_t imageCount) const;
  // The box of the cell's picture, centred in the cell.
  ShortRect BoxInCell(const ShortRect& cell) const;

  int32_t Columns() const { return columns_; }
  int32_t VisibleRows() const { return visibleRows_; }
  int32_t TotalRows() const { return totalRows_; }
  int32_t TopRow() const { return visible_.top; }
  const ShortRect& Extent() const { return extent_; }
  const ShortRect& Visible() const { return visible_; }

 private:
  CellSizes sizes_;
  int32_t columns_ = 1;
  int32_t visibleRows_ = 0;
  int32_t totalRows_ = 0;
  ShortRect extent_;
  ShortRect visible_;
};

}  // namespace browser
