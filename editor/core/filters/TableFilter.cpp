#include "editor/core/filters/TableFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void TableFilter::SetTable(const uint8_t* table) {
  if (table) {
    std::memcpy(table_.data(), table, table_.size());
    return;
  }
  for (int i = 0; i < 256; ++i)
    table_[i] = static_cast<uint8_t>(i);
}

void TableFilter::MapBytes(uint8_t* target, const uint8_t* source, int32_t count) const {
  for (int32_t i = 0; i < count; ++i)
    target[i] = table_[source[i]];
}

int TableFilter::FilterRgbRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                               int32_t targetStride, int32_t sourceStride) {
  for (int y = 0; y < rows; ++y)
    MapBytes(target + int64_t{y} * targetStride, source + int64_t{y} * sourceStride, columns * 3);
  return 0;
}

int TableFilter::FilterGrayRows(uint8_t* target, const uint8_t* source, int16_t columns, int16_t rows,
                                int32_t targetStride, int32_t sourceStride) {
  for (int y = 0; y < rows; ++y)
    MapBytes(target + int64_t{y} * targetStride, source + int64_t{y} * sourceStride, columns);
  return 0;
}

BrightnessTableFilter::BrightnessTableFilter(int16_t value, int16_t scale) : scale_(scale) { SetValue(value); }

void BrightnessTableFilter::SetValue(int16_t value) {
  value_ = value;
  const int offset = value_ * scale_ / 100;
  for (int i = 0; i < 256; ++i)
    table_[i] = static_cast<uint8_t>(std::clamp(i + offset, 0, 255));
}

ContrastTableFilter::ContrastTableFilter(int16_t value, int16_t pivot) : pivot_(pivot) { SetValue(value); }

void ContrastTableFilter::SetValue(int16_t value) {
  value_ = value;
  const double slope = 1.0 - value_ * -0.01;
  for (int i = 0; i < 256; ++i) {
    const double stretched = std::trunc(pivot_ + (i - pivot_) * slope);
    table_[i] = static_cast<uint8_t>(std::clamp(stretched, 0.0, 255.0));
  }
}
