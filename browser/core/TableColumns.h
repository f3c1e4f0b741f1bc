#pragma once
// The columns a details table can show: each kind's title, starting width
// and alignment, and the arithmetic of the header's dividers.

#include <cstdint>
#include <optional>
#include <vector>

#include "imagecore/base/TextString.h"

namespace browser {

// Column kinds beyond the picture properties of the same numbers.
inline constexpr int16_t kColumnName = 10;
inline constexpr int16_t kColumnProtection = 17;
inline constexpr int16_t kColumnThumbnail = 18;

// The Name column is never dragged narrower than this.
inline constexpr int32_t kNameColumnMinimum = 150;
// A divider is hit this far either side of it.
inline constexpr int32_t kDividerReach = 3;
// A divider drag of this much or less changes nothing.
inline constexpr int32_t kResizeDeadZone = 4;
// A column dragged to this width or less is removed.
inline constexpr int32_t kRemovedColumnWidth = 3;

struct ColumnKindInfo {
  unsigned titleId;  // 0: an empty title
  int32_t width;
  bool rightAligned;
};

ColumnKindInfo ColumnKindSpec(int32_t kind);

struct TableColumn {
  TextString title;
  int32_t width = 0;
  int16_t kind = 0;
  bool rightAligned = false;
};

// A column of `kind` with its title, starting width and alignment.
TableColumn MakeColumn(int32_t kind);

// A divider under the pointer: the column whose right edge it is, and the
// smallest x (client coordinates) the resize line may take.
struct DividerHit {
  size_t column;
  int32_t limit;
};

// `x` and `y` are client coordinates, `scrollX` the horizontal scroll
// position. None below the header (more than one pixel past its height).
std::optional<DividerHit> HitColumnDivider(const std::vector<TableColumn>& columns, int32_t x, int32_t y,
                                           int32_t scrollX, int32_t headerHeight);

// The resize line's x for a pointer at `x`: never left of the limit nor
// more than 20 pixels past the visible right edge.
int32_t ResizeLineX(int32_t x, int32_t limit, int32_t visibleRight);

struct ResizeOutcome {
  enum Kind { kUnchanged, kResized, kRemoved } kind;
  int32_t width;  // the new width when resized
};

// The outcome of a divider drag from `startX` to the line's `currentX`.
ResizeOutcome ResizeColumn(int32_t oldWidth, int32_t startX, int32_t currentX);

// Left and right edges (content coordinates) of the first column of `kind`.
std::optional<std::pair<int32_t, int32_t>> ColumnSpan(const std::vector<TableColumn>& columns, int16_t kind);

}  // namespace browser
