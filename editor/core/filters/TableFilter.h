#pragma once
// Point filters that map every byte through a 256-entry table: a given
// table, brightness and contrast.

#include <array>
#include <cstdint>

#include "imagecore/image/ImageFilter.h"

class TableFilter : public ImageFilter {
 public:
  // A copy of the table; the identity for null.
  explicit TableFilter(const uint8_t* table = nullptr) { SetTable(table); }

  void SetTable(const uint8_t* table);
  const std::array<uint8_t, 256>& Table() const { return table_; }

  int16_t KernelSize() override { return 1; }
  int FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                    int32_t targetStride, int32_t sourceStride) override;
  int FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                     int32_t targetStride, int32_t sourceStride) override;
  void MapBytes(uint8_t* target, const uint8_t* source, int32_t count) const;

 protected:
  std::array<uint8_t, 256> table_;
};

// Adds value * scale / 100 (truncated toward zero) to every byte.
class BrightnessTableFilter : public TableFilter {
 public:
  BrightnessTableFilter(int16_t value, int16_t scale);
  void SetValue(int16_t value);

 private:
  int16_t value_ = 0;
  int16_t scale_;
};

// Stretches every byte away from the pivot by 1 + value / 100.
class ContrastTableFilter : public TableFilter {
 public:
  ContrastTableFilter(int16_t value, int16_t pivot);
  void SetValue(int16_t value);

 private:
  int16_t value_ = 0;
  int16_t pivot_;
};
