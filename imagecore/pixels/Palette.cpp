/*
 * Stores a bounded list of colours and answers which entry is nearest to a given colour through an
 * inverse table over a grid of RGB cells. Changing the entries only marks the table stale;
 * InverseTable rebuilds it when next asked, so a run of edits costs one rebuild. The rebuild
 * passes the entries as packed bytes to BuildInverseColorMap, which prunes the colours per box of
 * cells before comparing distances. A direct search over all colours gives the same nearest
 * distances without pruning.
 */
#include "imagecore/pixels/Palette.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

Palette::Palette(int count) : count_(std::clamp(count, 0, kMaxCount)) {}

// The inverse table is not copied; the new palette builds its own when first asked.
Palette::Palette(const Palette& other) : count_(other.count_), entries_(other.entries_) {}

Palette& Palette::operator=(const Palette& other) {
  if (this != &other) {
    count_ = other.count_;
    entries_ = other.entries_;
    // The table buffer is kept but describes the old colours. Self-assignment skips this, so a
    // current table stays usable.
    stale_ = true;
  }
  return *this;
}

Palette::~Palette() = default;

void Palette::SetEntry(int index, PaletteEntry entry) {
  // An index out of range is ignored without a report, so SetEntries drops just the entries that
  // fall outside: with 4 colours, first 3 and count 3, only entries[0] is stored.
  if (index < 0 || index >= count_)
    return;
  entries_[index] = entry;
  stale_ = true;
}

void Palette::SetEntries(int first, int count, const PaletteEntry* entries) {
  for (int i = 0; i < count; ++i)
    SetEntry(first + i, entries[i]);
}

bool Palette::operator==(const Palette& other) const {
  // Only the first `count_` entries take part; leftovers beyond them and the state of the table do
  // not.
  return count_ == other.count_ &&
         std::equal(entries_.begin(), entries_.begin() + count_, other.entries_.begin());
}

// Null only when memory for the table cannot be had. The palette owns the buffer and refills it in
// place, so a pointer held across an edit sees new contents after the next rebuild. Though const,
// the call may write.
const uint8_t* Palette::InverseTable() const {
  if (!HasInverseTable() && !BuildInverseTable())
    return nullptr;
  return inverse_.get();
}

bool Palette::BuildInverseTable() const {
  if (!inverse_) {
    inverse_.reset(new (std::nothrow) uint8_t[kInverseTableSize]);
    if (!inverse_)
      return false;
  }
  uint8_t colors[kMaxCount * 3];
  // Copies the full capacity, but only the first `count_` colours are searched.
  std::memcpy(colors, entries_.data(), sizeof(colors));
  BuildInverseColorMap(inverse_.get(), 5, colors, count_);
  stale_ = false;
  return true;
}

namespace {

// BuildInverseTable copies entries as bare byte triples; padding would shift every colour after
// the first.
static_assert(sizeof(PaletteEntry) == 3);

// Direct search over a grid of 2^bits cells an axis; the last of equally near
// colours wins.
void NearestByDirectSearch(uint8_t* table, int bits, const uint8_t* colors, int count) {
  const int n = 1 << bits;
  const int width = 256 >> bits;
  int cell = 0;
  for (int r = 0; r < n; ++r)
    for (int g = 0; g < n; ++g)
      for (int b = 0; b < n; ++b, ++cell) {
        const int cr = r * width + width / 2, cg = g * width + width / 2, cb = b * width + width / 2;
        // 0x30000 is 196608, above the greatest possible distance 3 x 255 x 255 = 195075, so the
        // first colour is always accepted.
        int best = 0x30000, index = 0;
        for (int k = 0; k < count; ++k) {
          const int dr = colors[3 * k] - cr, dg = colors[3 * k + 1] - cg, db = colors[3 * k + 2] - cb;
          const int distance = dr * dr + dg * dg + db * db;
          if (distance <= best) {
            best = distance;
            index = k;
          }
        }
        table[cell] = static_cast<uint8_t>(index);
      }
}

// The colours that can be nearest to some cell of a box of cells: every colour
// whose least distance to the box is within the smallest greatest distance of
// any colour. The nearest colour of every cell in the box is among them.
int BoxCandidates(const int lo[3], const int hi[3], const uint8_t* colors, int count,
                  uint8_t* candidates) {
  int least[Palette::kMaxCount];
  int bound = std::numeric_limits<int>::max();
  for (int k = 0; k < count; ++k) {
    int near = 0, far = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const int v = colors[3 * k + axis];
      // `lo` and `hi` are the centres of the outermost cells. With lo 4 and hi 28, a value of 40
      // is 12 outside and at most 36 away; a value of 10 is 0 outside and at most 18 away.
      const int outside = v < lo[axis] ? lo[axis] - v : v > hi[axis] ? v - hi[axis] : 0;
      const int farthest = std::max(std::abs(v - lo[axis]), std::abs(v - hi[axis]));
      near += outside * outside;
      far += farthest * farthest;
    }
    least[k] = near;
    bound = std::min(bound, far);
  }
  int n = 0;
  for (int k = 0; k < count; ++k)
    if (least[k] <= bound)
      candidates[n++] = static_cast<uint8_t>(k);
  return n;
}

}  // namespace

void BuildInverseColorMap(uint8_t* table, int bits, const uint8_t* colors, int count) {
  // Other sizes leave the table untouched. The caller provides 2^(3 x bits) bytes, 32768 for 5
  // bits.
  if (bits < 1 || bits > 8)
    return;
  const int n = 1 << bits;
  const int width = 256 >> bits;
  if (count <= 0) {
    std::memset(table, 0, size_t{1} << (3 * bits));
    return;
  }
  count = std::min(count, Palette::kMaxCount);
  // Boxes of up to 4 x 4 x 4 cells, each searched over its own short list.
  const int box = std::min(n, 4);
  uint8_t candidates[Palette::kMaxCount];
  for (int r0 = 0; r0 < n; r0 += box)
    for (int g0 = 0; g0 < n; g0 += box)
      for (int b0 = 0; b0 < n; b0 += box) {
        const int first[3] = {r0, g0, b0};
        int lo[3], hi[3];
        for (int axis = 0; axis < 3; ++axis) {
          // Centres, not edges: at 5 bits a cell is 8 wide, so a box starting at cell 4 runs from
          // 36 to 60.
          lo[axis] = first[axis] * width + width / 2;
          hi[axis] = (first[axis] + box - 1) * width + width / 2;
        }
        const int found = BoxCandidates(lo, hi, colors, count, candidates);
        for (int r = r0; r < r0 + box; ++r)
          for (int g = g0; g < g0 + box; ++g)
            for (int b = b0; b < b0 + box; ++b) {
              const int cr = r * width + width / 2, cg = g * width + width / 2,
                        cb = b * width + width / 2;
              int best = std::numeric_limits<int>::max(), index = 0;
              for (int i = 0; i < found; ++i) {
                const uint8_t* c = colors + 3 * candidates[i];
                const int dr = c[0] - cr, dg = c[1] - cg, db = c[2] - cb;
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < best) {  // candidates ascend, so the lower index keeps a tie
                  best = distance;
                  index = candidates[i];
                }
              }
              // Boxes are not visited in table order, so the position is computed: at 5 bits, cell
              // (1, 2, 3) is 1024 + 64 + 3 = 1091.
              table[(r << (2 * bits)) | (g << bits) | b] = static_cast<uint8_t>(index);
            }
      }
}

// Ties go to the higher index here and to the lower in BuildInverseColorMap: for equal colours at
// 3 and 7 this gives 7, the other 3.
void BuildInverseColorMapBruteForce(uint8_t* table, const uint8_t* colors, int count) {
  NearestByDirectSearch(table, 5, colors, count);
}
