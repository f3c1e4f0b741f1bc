#include "imagecore/pixels/Ditherer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <unordered_map>

namespace {

// Fixed pseudo-random bytes, read cyclically two at a time for the noise words.
constexpr std::array<uint8_t, 257> kNoiseTable = [] {
  std::array<uint8_t, 257> t{0, 143, 49, 206, 149, 122, 89, 228, 209, 190, 44, 219, 181, 130, 77, 3};
  uint32_t state = 0x2545F491u;
  for (size_t i = 16; i < t.size(); ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    t[i] = static_cast<uint8_t>(state >> 24);
  }
  return t;
}();

constexpr uint8_t kHalftonePatterns[2][4][4] = {
    {{15, 136, 45, 166}, {196, 75, 226, 105}, {60, 181, 30, 151}, {240, 120, 211, 90}},
    {{128, 128, 128, 128}, {128, 128, 128, 128}, {128, 128, 128, 128}, {128, 128, 128, 128}},
};

constexpr uint8_t kOrderedMatrix4[4][4] = {
    {1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};

// The byte-sized working rows of the diffusions: allocation failures are
// answered, never thrown.
bool Resize(std::vector<int32_t>& cells, size_t count) {
  try {
    cells.assign(count, 0);
    return true;
  } catch (const std::bad_alloc&) {
    cells.clear();
    return false;
  }
}

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// Error a diffusion leaves behind a block of rows: for each image column the
// error meant for the next row (tagged with that row), and at the block's
// right edge the error meant for the first pixel of the block to its right,
// in this row and the next. A block that continues the picture takes them up;
// a block anywhere else finds none that fit and starts fresh.
template <int K>
class ErrorCarry {
 public:
  // Adds what was left for `row` at columns [column, column + count) into
  // `cells` (K values a pixel).
  void Take(int row, int column, int count, int32_t* cells) {
    if (row < 0 || column < 0)
      return;
    try {
      if (columns_.size() < static_cast<size_t>(column + count))
        columns_.resize(column + count);
    } catch (const std::bad_alloc&) {
      return;
    }
    for (int x = 0; x < count; ++x) {
      const Column& c = columns_[column + x];
      if (c.row == row)
        for (int k = 0; k < K; ++k)
          cells[K * x + k] += c.error[k];
    }
    const auto side = side_.find(Key(row, column));
    if (side != side_.end()) {
      for (int k = 0; k < K; ++k)
        cells[k] += side->second[k];
      side_.erase(side);
    }
  }

  // Keeps the errors of one block row. `row` and `next` hold count + 2 pixels:
  // the block's pixels with one guard pixel at each end. The right guards are
  // meant for the first pixel of the block to the right, in this row and the
  // next. The left guards point into the block to the left, which is done, so
  // inside the picture their error goes to the pixel below the block's first
  // pixel instead of being lost.
  void Leave(int row, int column, int count, const int32_t* rowCells, int32_t* nextCells) {
    if (row < 0 || column < 0 || columns_.size() < static_cast<size_t>(column + count))
      return;
    if (column > 0)
      for (int k = 0; k < K; ++k)
        nextCells[K + k] += rowCells[k] + nextCells[k];
    for (int x = 0; x < count; ++x) {
      Column& c = columns_[column + x];
      c.row = row + 1;
      std::copy(nextCells + K * (x + 1), nextCells + K * (x + 2), c.error.begin());
    }
    const int32_t* rightOfRow = rowCells + K * (count + 1);
    const int32_t* rightOfNext = nextCells + K * (count + 1);
    try {
      Error& same = side_[Key(row, column + count)];
      for (int k = 0; k < K; ++k)
        same[k] += rightOfRow[k];
      Error& below = side_[Key(row + 1, column + count)];
      std::copy(rightOfNext, rightOfNext + K, below.begin());
    } catch (const std::bad_alloc&) {
    }
  }

 private:
  using Error = std::array<int32_t, K>;
  struct Column {
    int32_t row = -1;
    Error error{};
  };
  static uint64_t Key(int row, int column) {
    return static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32 | static_cast<uint32_t>(column);
  }

  std::vector<Column> columns_;
  std::unordered_map<uint64_t, Error> side_;
};

struct BilevelDiffusionDitherer::Carry : ErrorCarry<1> {};
struct PaletteDiffusionDitherer::Carry : ErrorCarry<3> {};

// Bilevel error diffusion ------------------------------------------------------

BilevelDiffusionDitherer::BilevelDiffusionDitherer() : carry_(new (std::nothrow) Carry) {}
BilevelDiffusionDitherer::~BilevelDiffusionDitherer() = default;

bool BilevelDiffusionDitherer::Begin(int columns, const uint8_t*, const PaletteEntry*) {
  columns_ = std::max(columns, 0);
  return carry_ && Resize(rows_, 2 * (static_cast<size_t>(columns_) + 2));
}

void BilevelDiffusionDitherer::End() {
  rows_.clear();
  rows_.shrink_to_fit();
}

uint16_t BilevelDiffusionDitherer::NextNoiseWord() {
  const unsigned hi = kNoiseTable[noisePosition_];
  noisePosition_ = noisePosition_ + 1 == 257 ? 0 : noisePosition_ + 1;
  const unsigned lo = kNoiseTable[noisePosition_];
  noisePosition_ = noisePosition_ + 1 == 257 ? 0 : noisePosition_ + 1;
  return static_cast<uint16_t>(hi << 8 | lo);
}

void BilevelDiffusionDitherer::DitherRow(uint8_t* data, int columns, int32_t stride, int row,
                                         int column, int rows) {
  if (rows_.empty() || columns <= 0 || columns > columns_)
    return;
  const size_t width = static_cast<size_t>(columns) + 2;
  int32_t* current = rows_.data();
  int32_t* next = current + width;
  for (int k = 0; k < rows; ++k, data += stride) {
    // Grey v counts v * 257, so white is 65535.
    current[0] = current[columns + 1] = 0;
    for (int x = 0; x < columns; ++x)
      current[x + 1] = data[x] * 257;
    carry_->Take(row + k, column, columns, current + 1);
    std::fill(next, next + width, 0);
    DiffuseBilevelRow(data, columns, ((row + k) & 1) != 0);
    carry_->Leave(row + k, column, columns, current, next);
  }
}

void BilevelDiffusionDitherer::DiffuseBilevelRow(uint8_t* data, int columns, bool rightToLeft) {
  // Threshold 50 % of 255 on the 16-bit scale; noise of amount 50 moves parts of
  // the shares between neighbours.
  constexpr int32_t kThreshold = (50 * 255 / 100) * 256;
  constexpr uint64_t kNoiseBehind = (50 * 65536) / 800;
  constexpr uint64_t kNoiseRight = (50 * 65536) / 160;
  int32_t* current = rows_.data() + 1;
  int32_t* next = current + columns + 2;
  const int d = rightToLeft ? -1 : 1;
  for (int i = 0, x = rightToLeft ? columns - 1 : 0; i < columns; ++i, x += d) {
    const int32_t m = current[x];
    int32_t error;
    if (m < kThreshold) {
      data[x] = 0;
      error = m;
    } else {
      data[x] = 255;
      error = m - 65535;
    }
    // The shares are worked out on the error's size and spread with its sign.
    const uint64_t size = static_cast<uint64_t>(std::abs(error));
    const uint64_t q1 = NextNoiseWord(), q2 = NextNoiseWord();
    const int32_t h = static_cast<int32_t>((kNoiseBehind * ((q1 * size) >> 16)) >> 16);
    const int32_t l = static_cast<int32_t>((kNoiseRight * ((q2 * size) >> 16)) >> 16);
    const int32_t o = static_cast<int32_t>((size + 8) >> 4);
    const int32_t sign = error < 0 ? -1 : 1;
    current[x + d] += sign * (7 * o + l);
    next[x - d] += sign * (3 * o + h);
    next[x] += sign * std::max(5 * o - l, 0);
    next[x + d] += sign * (o - h);
  }
}

// Halftone ---------------------------------------------------------------------

void HalftoneDitherer::DitherRow(uint8_t* data, int columns, int32_t stride, int row, int column,
                                 int rows) {
  const auto& matrix = kHalftonePatterns[pattern_ == 3 ? 0 : 1];
  for (int k = 0; k < rows; ++k, data += stride) {
    const uint8_t* thresholds = matrix[(row + k) & 3];
    for (int x = 0; x < columns; ++x)
      data[x] = data[x] < thresholds[(column + x) & 3] ? 0 : 255;
  }
}

// Palette error diffusion ------------------------------------------------------

PaletteDiffusionDitherer::PaletteDiffusionDitherer() : carry_(new (std::nothrow) Carry) {}
PaletteDiffusionDitherer::~PaletteDiffusionDitherer() = default;

bool PaletteDiffusionDitherer::Begin(int columns, const uint8_t* inverseTable,
                                     const PaletteEntry* entries) {
  columns_ = std::max(columns, 0);
  inverse_ = inverseTable;
  entries_ = entries;
  return carry_ && Resize(rows_, 6 * (static_cast<size_t>(columns_) + 2));
}

void PaletteDiffusionDitherer::End() {
  rows_.clear();
  rows_.shrink_to_fit();
}

void PaletteDiffusionDitherer::DitherRows(const uint8_t* source, int32_t sourceStride,
                                          int sourceStep, uint8_t* target, int32_t targetStride,
                                          int targetStep, int columns, int row, int column,
                                          int rows) {
  if (rows_.empty() || !inverse_ || !entries_ || columns <= 0 || columns > columns_)
    return;
  const size_t width = 3 * (static_cast<size_t>(columns) + 2);
  int32_t* colours = rows_.data();
  int32_t* next = colours + width;
  for (int k = 0; k < rows; ++k, source += sourceStride, target += targetStride) {
    // The whole row is read before any index is written over it.
    std::fill(colours, colours + width, 0);
    for (int x = 0; x < columns; ++x)
      for (int c = 0; c < 3; ++c)
        colours[3 * (x + 1) + c] = source[x * sourceStep + c];
    carry_->Take(row + k, column, columns, colours + 3);
    for (int i = 3; i < 3 * (columns + 1); ++i)
      colours[i] = std::clamp(colours[i], 0, 255);
    std::fill(next, next + width, 0);
    DiffusePaletteRow(target, targetStep, columns);
    carry_->Leave(row + k, column, columns, colours, next);
  }
}

void PaletteDiffusionDitherer::DiffusePaletteRow(uint8_t* target, int targetStep, int columns) {
  int32_t* colours = rows_.data() + 3;
  int32_t* next = colours + 3 * (columns + 2);
  for (int x = 0; x < columns; ++x) {
    int32_t* p = colours + 3 * x;
    const uint8_t index = inverse_[InverseCell(p[0], p[1], p[2])];
    target[x * targetStep] = index;
    const uint8_t* entry = &entries_[index].red;
    for (int c = 0; c < 3; ++c) {
      const int32_t e = p[c] - entry[c];
      // The pixel to the right is a colour and stays one; past the row's end
      // the share is kept as error for the next block.
      p[3 + c] = x + 1 < columns ? ClampByte(p[3 + c] + 7 * e / 16) : p[3 + c] + 7 * e / 16;
      next[3 * (x - 1) + c] += 3 * e / 16;
      next[3 * x + c] += 5 * e / 16;
      next[3 * (x + 1) + c] += e / 16;
    }
  }
}

// Ordered cube -------------------------------------------------------------------

CubeOrderedDitherer::CubeOrderedDitherer() {
  for (int phase = 0; phase < 16; ++phase) {
    const int m = kOrderedMatrix4[phase >> 2][phase & 3];
    for (int c = 0; c < 256; ++c) {
      // High nibble: the cube level at or below c; low nibble: the way to the next.
      const int t = 256 * c / 809;
      const int level = (t >> 4) + ((t & 15) >= m ? 1 : 0);
      red_[phase][c] = static_cast<uint8_t>(36 * level);
      green_[phase][c] = static_cast<uint8_t>(6 * level);
      blue_[phase][c] = static_cast<uint8_t>(level);
    }
  }
}

void CubeOrderedDitherer::DitherRows(const uint8_t* source, int32_t sourceStride, int sourceStep,
                                     uint8_t* target, int32_t targetStride, int targetStep,
                                     int columns, int row, int column, int rows) {
  for (int k = 0; k < rows; ++k, source += sourceStride, target += targetStride) {
    const int rowPhase = ((row + k) & 3) << 2;
    const uint8_t* s = source;
    for (int x = 0; x < columns; ++x, s += sourceStep) {
      const int phase = rowPhase | ((column + x) & 3);
      target[x * targetStep] =
          static_cast<uint8_t>(red_[phase][s[0]] + green_[phase][s[1]] + blue_[phase][s[2]]);
    }
  }
}

// Nearest colour -----------------------------------------------------------------

bool NearestColorDitherer::Begin(int, const uint8_t* inverseTable, const PaletteEntry*) {
  inverse_ = inverseTable;
  return true;
}

void NearestColorDitherer::DitherRows(const uint8_t* source, int32_t sourceStride, int sourceStep,
                                      uint8_t* target, int32_t targetStride, int targetStep,
                                      int columns, int, int, int rows) {
  if (!inverse_)
    return;
  for (int k = 0; k < rows; ++k, source += sourceStride, target += targetStride) {
    const uint8_t* s = source;
    for (int x = 0; x < columns; ++x, s += sourceStep)
      target[x * targetStep] = inverse_[InverseCell(s[0], s[1], s[2])];
  }
}

namespace imagecore {

std::unique_ptr<Ditherer> MakeBilevelDitherer(int32_t option) {
  if (option == 0)
    return std::unique_ptr<Ditherer>(new (std::nothrow) ThresholdDitherer);
  if (option == 2)
    return std::unique_ptr<Ditherer>(new (std::nothrow) BilevelDiffusionDitherer);
  return std::unique_ptr<Ditherer>(new (std::nothrow) BayerDitherer);
}

std::unique_ptr<PaletteDitherer> MakePaletteDitherer(int32_t option) {
  if (option == 0)
    return std::unique_ptr<PaletteDitherer>(new (std::nothrow) NearestColorDitherer);
  if (option == 2)
    return std::unique_ptr<PaletteDitherer>(new (std::nothrow) PaletteDiffusionDitherer);
  return std::unique_ptr<PaletteDitherer>(new (std::nothrow) CubeOrderedDitherer);
}

}  // namespace imagecore
