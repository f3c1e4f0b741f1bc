#pragma once
// The edges of a selection, row by row: runs of edge pixels with the same
// edge flags (spans), each row's spans chained from the row's head. Entries
// are numbered from 1; index 0 ends a chain. The table grows by doubling, so
// building it costs time in proportion to its spans however many there are.

#include <cstdint>
#include <memory>
#include <vector>

// Which neighbours of a span's pixels are unselected.
enum SpanEdge : uint8_t {
  kSpanEdgeLeft = 1,
  kSpanEdgeRight = 2,
  kSpanEdgeAbove = 4,
  kSpanEdgeBelow = 8,
};

struct SpanEntry {
  uint8_t edges = 0;     // SpanEdge bits
  int16_t first = 0;     // first x
  int16_t end = 0;       // x past the last
  uint32_t next = 0;     // the row's next span; 0 for the last
};

class SpanTable {
 public:
  static constexpr uint32_t kFirstCapacity = 512;

  // An empty table of `rows` rows of `rowLength` pixels; false when memory
  // is short.
  bool Start(int32_t rowLength, int32_t rows);
  void Free();

  // Appends a span to the end of the row's chain. Rows are appended top to
  // bottom and the spans of a row left to right. False when memory is short.
  bool Append(int32_t row, uint8_t edges, int32_t first, int32_t end);

  int32_t RowLength() const { return rowLength_; }
  int32_t Rows() const { return static_cast<int32_t>(heads_.size()); }
  uint32_t Head(int32_t row) const { return heads_[static_cast<size_t>(row)]; }
  const SpanEntry& Entry(uint32_t index) const { return entries_[index]; }
  // Spans held, and the entries there is room for.
  uint32_t Count() const { return static_cast<uint32_t>(entries_.size() - 1); }
  uint32_t Capacity() const { return capacity_; }

 private:
  int32_t rowLength_ = 0;
  std::vector<uint32_t> heads_;
  std::vector<SpanEntry> entries_;  // entry 0 unused
  uint32_t capacity_ = 0;
  int32_t lastRow_ = -1;
};
