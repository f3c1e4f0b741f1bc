#pragma once
// Ditherers replace each pixel by black or white (grey bytes in, 0 or 255 out,
// in place) or by a palette index (packed RGB in, indexes out). A converter
// owns one and drives it a block of rows at a time. All state (error rows and
// the error carried between blocks, the noise position) belongs to the object.
//
// Rows are numbered as in the whole image and blocks say where their first
// pixel lies, so the ordered patterns stay aligned across blocks and the
// error diffusions carry their error into the next block to the right and
// into the block below, when blocks come in band order (left to right, then
// top to bottom).

#include <cstdint>
#include <memory>
#include <vector>

#include "imagecore/pixels/Palette.h"

class Ditherer {
 public:
  virtual ~Ditherer() = default;

  // Prepares a run for rows of `columns` pixels. The palette Ditherers keep the
  // inverse table and entries (not owned). False when out of memory.
  virtual bool Begin(int columns, const uint8_t* inverseTable, const PaletteEntry* entries) = 0;

  // Dithers `rows` rows of `columns` pixels in place, `stride` bytes apart; the
  // first pixel is at (column, row) of the image.
  virtual void DitherRow(uint8_t* data, int columns, int32_t stride, int row, int column,
                         int rows) = 0;

  // Frees what Begin allocated.
  virtual void End() {}
};

// Error diffusion to black and white: Floyd-Steinberg weights with a little
// noise, serpentine (even image rows left to right, odd rows right to left).
// Errors of both signs are kept.
class BilevelDiffusionDitherer : public Ditherer {
 public:
  BilevelDiffusionDitherer();
  ~BilevelDiffusionDitherer() override;
  bool Begin(int columns, const uint8_t*, const PaletteEntry*) override;
  void DitherRow(uint8_t* data, int columns, int32_t stride, int row, int column, int rows) override;
  void End() override;

 private:
  uint16_t NextNoiseWord();
  void DiffuseBilevelRow(uint8_t* data, int columns, bool rightToLeft);

  std::vector<int32_t> rows_;  // current and next row, a guard cell at each end
  int columns_ = 0;
  int noisePosition_ = 0;
  struct Carry;
  std::unique_ptr<Carry> carry_;
};

// Ordered threshold matrices of size 4 (3: the Bayer matrix; 4: all 128).
class HalftoneDitherer : public Ditherer {
 public:
  explicit HalftoneDitherer(int pattern) : pattern_(pattern) {}
  bool Begin(int, const uint8_t*, const PaletteEntry*) override { return true; }
  void DitherRow(uint8_t* data, int columns, int32_t stride, int row, int column, int rows) override;

 private:
  int pattern_;
};

class BayerDitherer : public HalftoneDitherer {
 public:
  BayerDitherer() : HalftoneDitherer(3) {}
};

// 0..127 black, 128..255 white.
class ThresholdDitherer : public HalftoneDitherer {
 public:
  ThresholdDitherer() : HalftoneDitherer(4) {}
};

// Ditherers to palette indexes. DitherRows reads pixels of three bytes
// `sourceStep` apart and writes indexes `targetStep` apart; the target may lie
// over the source (an index never overtakes the bytes still to be read).
// DitherRow packs each row's indexes at the start of its own RGB data.
class PaletteDitherer : public Ditherer {
 public:
  virtual void DitherRows(const uint8_t* source, int32_t sourceStride, int sourceStep,
                          uint8_t* target, int32_t targetStride, int targetStep, int columns,
                          int row, int column, int rows) = 0;
  void DitherRow(uint8_t* data, int columns, int32_t stride, int row, int column, int rows) override {
    DitherRows(data, stride, 3, data, columns, 1, columns, row, column, rows);
  }
};

// Floyd-Steinberg to the nearest palette entries, left to right.
class PaletteDiffusionDitherer : public PaletteDitherer {
 public:
  PaletteDiffusionDitherer();
  ~PaletteDiffusionDitherer() override;
  bool Begin(int columns, const uint8_t* inverseTable, const PaletteEntry* entries) override;
  void DitherRows(const uint8_t* source, int32_t sourceStride, int sourceStep, uint8_t* target,
                  int32_t targetStride, int targetStep, int columns, int row, int column,
                  int rows) override;
  void End() override;

 private:
  void DiffusePaletteRow(uint8_t* target, int targetStep, int columns);

  std::vector<int32_t> rows_;  // colours being quantised, then the next row's error
  int columns_ = 0;
  const uint8_t* inverse_ = nullptr;
  const PaletteEntry* entries_ = nullptr;
  struct Carry;
  std::unique_ptr<Carry> carry_;
};

// 4 x 4 ordered dither onto the 6 x 6 x 6 cube at the start of the palette (the
// cube standard palette's layout); reads no palette.
class CubeOrderedDitherer : public PaletteDitherer {
 public:
  CubeOrderedDitherer();
  bool Begin(int, const uint8_t*, const PaletteEntry*) override { return true; }
  void DitherRows(const uint8_t* source, int32_t sourceStride, int sourceStep, uint8_t* target,
                  int32_t targetStride, int targetStep, int columns, int row, int column,
                  int rows) override;

 private:
  // Cube index parts by matrix phase (row & 3) * 4 + (column & 3): 36 x red level,
  // 6 x green level, blue level.
  uint8_t red_[16][256], green_[16][256], blue_[16][256];
};

// The entry nearest to each pixel's cell, no dithering.
class NearestColorDitherer : public PaletteDitherer {
 public:
  bool Begin(int columns, const uint8_t* inverseTable, const PaletteEntry* entries) override;
  void DitherRows(const uint8_t* source, int32_t sourceStride, int sourceStep, uint8_t* target,
                  int32_t targetStride, int targetStep, int columns, int row, int column,
                  int rows) override;

 private:
  const uint8_t* inverse_ = nullptr;
};

namespace imagecore {

// The Ditherer a dither option asks for: 0 threshold or nearest colour,
// 2 error diffusion, any other value the ordered dither. Null when out of memory.
std::unique_ptr<Ditherer> MakeBilevelDitherer(int32_t option);
std::unique_ptr<PaletteDitherer> MakePaletteDitherer(int32_t option);

}  // namespace imagecore
