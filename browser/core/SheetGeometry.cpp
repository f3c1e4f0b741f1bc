#include "browser/core/SheetGeometry.h"

#include <algorithm>

namespace browser {

namespace {

int32_t RowsFor(int32_t imageCount, int32_t columns) {
  return imageCount <= 0 ? 0 : (imageCount + columns - 1) / columns;
}

int16_t Short(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

CellSizes BaseCellSizes(int32_t mode) {
  if (mode == kViewLargeThumbnails)
    return {.boxWidth = 96, .boxHeight = 96, .cellWidth = 202, .cellHeight = 202};
  return {.boxWidth = 48, .boxHeight = 48, .cellWidth = 138, .cellHeight = 138};
}

CellSizes DiskCellSizes(int32_t mode, int32_t lineHeight, int32_t lineGap) {
  CellSizes sizes;
  const bool large = mode == kViewLargeThumbnails;
  sizes.boxWidth = large ? 160 : 80;
  sizes.boxHeight = large ? 120 : 60;
  sizes.cellWidth = sizes.marginX + (large ? 190 : 100);
  sizes.cellHeight = sizes.marginY + sizes.boxHeight + 2 * (lineHeight + lineGap) + 1;
  return sizes;
}

void SheetGeometry::ComputeGrid(int32_t clientWidth, int32_t clientHeight, int32_t imageCount) {
  columns_ = std::max(1, clientWidth / std::max(1, sizes_.cellWidth));
  const int32_t fitting = std::max(1, clientHeight / std::max(1, sizes_.cellHeight));
  totalRows_ = RowsFor(imageCount, columns_);
  visibleRows_ = std::min(fitting, totalRows_);
}

void SheetGeometry::ComputeExtent(int32_t clientWidth, int32_t clientHeight, int32_t imageCount) {
  const int32_t oldColumns = std::max(1, visible_.right - visible_.left);
  const int32_t oldTop = visible_.top;
  ComputeGrid(clientWidth, clientHeight, imageCount);
  extent_ = ShortRect(0, 0, Short(columns_), Short(totalRows_));
  visible_.right = Short(visible_.left + columns_);
  if (visibleRows_ != totalRows_) {
    int32_t top = oldTop * oldColumns / columns_;
    if (top + visibleRows_ > totalRows_)
      top = totalRows_ - visibleRows_;
    visible_.top = Short(top);
    visible_.bottom = Short(top + visibleRows_);
  } else {
    visible_.top = 0;
    visible_.bottom = Short(visibleRows_);
  }
}

void SheetGeometry::SetImageCount(int32_t imageCount) {
  totalRows_ = RowsFor(imageCount, columns_);
  visibleRows_ = std::min(visibleRows_, totalRows_);
}

void SheetGeometry::ScrollBy(int32_t dx, int32_t dy) { visible_.Offset(Short(dx), Short(dy)); }

ShortRect SheetGeometry::CellRectByIndex(int32_t index) const {
  const int32_t row = index / columns_ - visible_.top;
  const int32_t x = index % columns_ * sizes_.cellWidth + sizes_.marginX;
  const int32_t y = row * sizes_.cellHeight + sizes_.marginY;
  return ShortRect(Short(x), Short(y), Short(x + sizes_.cellWidth - sizes_.marginX),
                   Short(y + sizes_.cellHeight - sizes_.marginY));
}

std::optional<CellRange> SheetGeometry::HitTest(const ShortRect& rect, int32_t imageCount) const {
  const int32_t from = columns_ * visible_.top;
  const int32_t to = std::min(imageCount - 1, columns_ * (visible_.bottom + 1) - 1);
  std::optional<CellRange> hit;
  for (int32_t index = std::max(0, from); index <= to; ++index) {
    ShortRect overlap;
    if (!overlap.Intersect(CellRectByIndex(index), rect))
      continue;
    if (!hit)
      hit = CellRange{index, index};
    hit->last = index;
  }
  return hit;
}

CellRange SheetGeometry::PaintRange(int32_t imageCount) const {
  const int32_t first = columns_ * visible_.top;
  const int32_t count = std::min(columns_ * (visible_.bottom - visible_.top + 2), imageCount - first);
  return {first, first + count - 1};
}

ShortRect SheetGeometry::BoxInCell(const ShortRect& cell) const {
  ShortRect box(0, 0, sizes_.boxWidth, sizes_.boxHeight);
  box.CenterOn(&cell);
  return box;
}

}  // namespace browser
