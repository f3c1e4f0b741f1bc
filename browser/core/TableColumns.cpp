#include "browser/core/TableColumns.h"

#include <algorithm>
#include <cstdlib>

namespace browser {

namespace {

struct KindRow {
  int32_t kind;
  ColumnKindInfo info;
};

constexpr KindRow kKinds[] = {
    {0, {623, 150, false}},    {1, {624, 150, false}},    {2, {625, 75, false}},     {3, {621, 75, true}},
    {4, {622, 75, false}},     {5, {626, 75, false}},     {7, {61456, 50, false}},   {8, {61457, 75, false}},
    {9, {627, 200, false}},    {10, {619, 150, false}},   {11, {61454, 50, true}},   {12, {61455, 50, true}},
    {13, {620, 150, false}},   {14, {61452, 50, false}},  {15, {61453, 50, false}},  {16, {61451, 75, false}},
    {17, {61458, 75, false}},  {18, {61462, 40, false}},
};

}  // namespace

ColumnKindInfo ColumnKindSpec(int32_t kind) {
  for (const KindRow& row : kKinds) {
    if (row.kind == kind)
      return row.info;
  }
  return {0, 150, false};
}

TableColumn MakeColumn(int32_t kind) {
  const ColumnKindInfo info = ColumnKindSpec(kind);
  TableColumn column;
  if (info.titleId != 0)
    column.title.LoadString(info.titleId);
  column.width = info.width;
  column.kind = static_cast<int16_t>(kind);
  column.rightAligned = info.rightAligned;
  return column;
}

std::optional<DividerHit> HitColumnDivider(const std::vector<TableColumn>& columns, int32_t x, int32_t y,
                                           int32_t scrollX, int32_t headerHeight) {
  if (y > headerHeight + 1)
    return std::nullopt;
  const int32_t contentX = x + scrollX;
  int32_t right = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const int32_t left = right;
    right += columns[i].width;
    if (std::abs(right - contentX) <= kDividerReach) {
      const int32_t limit = left - scrollX;
      return DividerHit{i, columns[i].kind == kColumnName ? limit + kNameColumnMinimum : limit};
    }
  }
  return std::nullopt;
}

int32_t ResizeLineX(int32_t x, int32_t limit, int32_t visibleRight) {
  return std::max(limit, std::min(x, visibleRight + 20));
}

ResizeOutcome ResizeColumn(int32_t oldWidth, int32_t startX, int32_t currentX) {
  if (std::abs(currentX - startX) <= kResizeDeadZone)
    return {ResizeOutcome::kUnchanged, oldWidth};
  const int32_t width = oldWidth + currentX - startX;
  if (width > kRemovedColumnWidth)
    return {ResizeOutcome::kResized, width};
  return {ResizeOutcome::kRemoved, 0};
}

std::optional<std::pair<int32_t, int32_t>> ColumnSpan(const std::vector<TableColumn>& columns, int16_t kind) {
  int32_t left = 0;
  for (const TableColumn& column : columns) {
    if (column.kind == kind)
      return std::pair{left, left + column.width};
    left += column.width;
  }
  return std::nullopt;
}

}  // namespace browser
