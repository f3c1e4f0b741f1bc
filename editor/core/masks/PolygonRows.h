#pragma once
// A closed polygon's outline as runs of pixels per row, and the gaps between
// the runs that the outline encloses: those no path of 4-connected steps
// through non-outline pixels joins to the outside of the polygon's box. The
// runs stay small however large the box is, so a part of the box can be
// rendered without the rest of it.

#include <cstdint>
#include <vector>

#include "editor/core/masks/SeedFill.h"

class PtrArray;

class PolygonRows {
 public:
  // `points` holds ShortPoint pointers (at least one, none null) whose
  // bounding box (right and bottom exclusive) is `box`. Throws std::bad_alloc
  // when memory is short.
  PolygonRows(const PtrArray& points, const FillBox& box);

  // Writes `selected` for the outline and the enclosed pixels of row y
  // between columns left (inclusive) and right (exclusive), 0 for the rest.
  void WriteRow(int32_t y, int32_t left, int32_t right, uint8_t selected, uint8_t* out) const;

 private:
  struct Run {
    int32_t first;
    int32_t last;  // inclusive
  };

  void AddOutline(const PtrArray& points);
  void MergeRuns();
  void FindEnclosedGaps();

  FillBox box_;
  // Per row of the box: the outline's runs, sorted and apart.
  std::vector<std::vector<Run>> outline_;
  // Per row of the box: the enclosed gaps, sorted.
  std::vector<std::vector<Run>> enclosed_;
};
