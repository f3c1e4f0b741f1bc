#include "editor/core/masks/PolygonRows.h"

#include <algorithm>
#include <numeric>

#include "editor/core/masks/EdgeLine.h"
#include "framework/drawing/ShortPoint.h"
#include "imagecore/base/PtrArray.h"

namespace {

// Union-find over the gaps; node 0 stands for everything outside the box.
class GapSets {
 public:
  explicit GapSets(size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }
  size_t Find(size_t node) {
    while (parent_[node] != node) {
      parent_[node] = parent_[parent_[node]];
      node = parent_[node];
    }
    return node;
  }
  void Join(size_t a, size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b)
      parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<size_t> parent_;
};

}  // namespace

PolygonRows::PolygonRows(const PtrArray& points, const FillBox& box)
    : box_(box), outline_(static_cast<size_t>(box.bottom - box.top)) {
  AddOutline(points);
  MergeRuns();
  FindEnclosedGaps();
}

void PolygonRows::AddOutline(const PtrArray& points) {
  const int16_t count = points.GetCount();
  for (int16_t i = 0; i < count; ++i) {
    const auto* from = static_cast<const ShortPoint*>(points.GetAt(i));
    const auto* to = static_cast<const ShortPoint*>(points.GetAt(int16_t((i + 1) % count)));
    // A line's pixels on one row are side by side, so each row gets one run.
    int32_t row = -1;
    Run run{};
    auto flush = [&] {
      if (row >= 0)
        outline_[static_cast<size_t>(row)].push_back(run);
    };
    EdgeLine(from->x - box_.left, from->y - box_.top, to->x - box_.left, to->y - box_.top,
             [&](int32_t x, int32_t y) {
               if (y != row) {
                 flush();
                 row = y;
                 run = {x, x};
               }
               run.first = std::min(run.first, x);
               run.last = std::max(run.last, x);
             });
    flush();
  }
}

void PolygonRows::MergeRuns() {
  for (std::vector<Run>& runs : outline_) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    size_t kept = 0;
    for (const Run& run : runs) {
      if (kept > 0 && run.first <= runs[kept - 1].last + 1)
        runs[kept - 1].last = std::max(runs[kept - 1].last, run.last);
      else
        runs[kept++] = run;
    }
    runs.resize(kept);
  }
}

void PolygonRows::FindEnclosedGaps() {
  // The gaps between a row's runs; a gap before the first run or after the
  // last reaches the frame around the box and stays outside.
  const size_t rows = outline_.size();
  std::vector<std::vector<Run>> gaps(rows);
  std::vector<size_t> firstNode(rows + 1, 1);
  for (size_t y = 0; y < rows; ++y) {
    const std::vector<Run>& runs = outline_[y];
    for (size_t i = 1; i < runs.size(); ++i)
      gaps[y].push_back({runs[i - 1].last + 1, runs[i].first - 1});
    firstNode[y + 1] = firstNode[y] + gaps[y].size();
  }
  GapSets sets(firstNode[rows]);
  if (rows > 0) {
    for (size_t i = 0; i < gaps.front().size(); ++i)
      sets.Join(0, firstNode[0] + i);
    for (size_t i = 0; i < gaps.back().size(); ++i)
      sets.Join(0, firstNode[rows - 1] + i);
  }
  // Gaps of neighbouring rows that share a column are joined; a gap that
  // shares a column with the outside part of the row next to it is outside.
  for (size_t y = 0; y + 1 < rows; ++y) {
    const std::vector<Run>& above = gaps[y];
    const std::vector<Run>& below = gaps[y + 1];
    const std::vector<Run>& runsAbove = outline_[y];
    const std::vector<Run>& runsBelow = outline_[y + 1];
    for (size_t i = 0; i < above.size(); ++i)
      if (runsBelow.empty() || above[i].first < runsBelow.front().first ||
          above[i].last > runsBelow.back().last)
        sets.Join(0, firstNode[y] + i);
    for (size_t j = 0; j < below.size(); ++j)
      if (runsAbove.empty() || below[j].first < runsAbove.front().first ||
          below[j].last > runsAbove.back().last)
        sets.Join(0, firstNode[y + 1] + j);
    size_t i = 0;
    size_t j = 0;
    while (i < above.size() && j < below.size()) {
      if (std::max(above[i].first, below[j].first) <= std::min(above[i].last, below[j].last))
        sets.Join(firstNode[y] + i, firstNode[y + 1] + j);
      if (above[i].last < below[j].last)
        ++i;
      else
        ++j;
    }
  }
  enclosed_.resize(rows);
  for (size_t y = 0; y < rows; ++y)
    for (size_t i = 0; i < gaps[y].size(); ++i)
      if (sets.Find(firstNode[y] + i) != 0)
        enclosed_[y].push_back(gaps[y][i]);
}

void PolygonRows::WriteRow(int32_t y, int32_t left, int32_t right, uint8_t selected,
                           uint8_t* out) const {
  std::fill(out, out + (right - left), uint8_t{0});
  const size_t row = static_cast<size_t>(y - box_.top);
  auto mark = [&](const std::vector<Run>& runs) {
    for (const Run& run : runs) {
      const int32_t from = std::max(run.first + box_.left, left);
      const int32_t to = std::min(run.last + box_.left + 1, right);
      if (from < to)
        std::fill(out + (from - left), out + (to - left), selected);
    }
  };
  mark(outline_[row]);
  mark(enclosed_[row]);
}
