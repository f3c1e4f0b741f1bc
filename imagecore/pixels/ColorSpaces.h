#pragma once
// Rows of RGB to and from HSV and YCbCr. Each routine converts `rows` rows of
// `columns` three-byte pixels; strides are byte distances between rows, steps
// between neighbouring pixels. Source and target may be the same rows when
// their steps are equal.
//
// HSV: hue 0..251 (42 steps a sixth of the circle, 0 red), saturation and
// value 0..255. YCbCr: full range with 128 for no colour, BT.601 weights in
// 16.16 fixed point.

#include <cstdint>

void RgbToHsvRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                  int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep);

void HsvToRgbRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                  int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep);

void RgbToYcbcrRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                    int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep);

void YcbcrToRgbRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                    int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep);
