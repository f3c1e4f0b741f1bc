#pragma once
// Colour table of palette images, with an inverse table that answers in one
// lookup which entry lies nearest to a colour.

#include <array>
#include <cstdint>
#include <memory>

struct PaletteEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  bool operator==(const PaletteEntry&) const = default;
};

// Cells of the inverse table: a 32 x 32 x 32 grid over the colour cube.
inline constexpr int kInverseTableSize = 32768;

// Cell of a colour in the inverse table.
constexpr int InverseCell(unsigned red, unsigned green, unsigned blue) {
  return static_cast<int>((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
}

class Palette {
 public:
  static constexpr int kMaxCount = 256;

  // `count` entries (clamped to 0..256), all black until set.
  explicit Palette(int count);
  Palette(const Palette& other);
  Palette& operator=(const Palette& other);
  ~Palette();

  int Count() const { return count_; }

  // The entries. Indexes past Count() read black, so any byte is a safe index:
  // the array always has 256 entries.
  const PaletteEntry* Entries() const { return entries_.data(); }
  PaletteEntry Entry(uint8_t index) const { return entries_[index]; }

  // Changing entries makes the inverse table stale; it is rebuilt on next use.
  void SetEntry(int index, PaletteEntry entry);
  void SetEntries(int first, int count, const PaletteEntry* entries);

  // Same count and the same colours in the same order.
  bool operator==(const Palette& other) const;

  // The inverse table for the present entries, built first when missing or
  // stale; null when its memory cannot be had. Cell: InverseCell(r, g, b).
  const uint8_t* InverseTable() const;

  // Builds (or rebuilds) the inverse table; false when out of memory.
  bool BuildInverseTable() const;

  // True while a current inverse table is held.
  bool HasInverseTable() const { return inverse_ && !stale_; }

 private:
  int count_;
  std::array<PaletteEntry, kMaxCount> entries_{};
  mutable std::unique_ptr<uint8_t[]> inverse_;
  mutable bool stale_ = false;
};

// Fills a table of 2^(3 * bits) cells (bits 1 to 8) with the index of the
// colour nearest to each cell's centre by squared distance, the lower index
// winning ties. `colors` holds `count` packed red-green-blue triples; no
// colours gives index 0 everywhere. Needs no working memory.
void BuildInverseColorMap(uint8_t* table, int bits, const uint8_t* colors, int count);

// The direct search over the 32 x 32 x 32 grid: the last of equally near colours
// wins; no colours gives index 0 everywhere.
void BuildInverseColorMapBruteForce(uint8_t* table, const uint8_t* colors, int count);
