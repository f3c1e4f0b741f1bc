#pragma once
// The TIFF horizontal-differencing predictor (Predictor 2), applied byte-wise
// per row with a distance of the samples per pixel when that is 1 or 4, else 3.

#include <cstddef>
#include <cstdint>

size_t TifPredictorDistance(uint16_t samplesPerPixel);

// Decoding: each byte from the distance on plus the byte that far before it,
// left to right, in every row of `rowBytes` of the block.
void TifUndoDifferencing(uint8_t* rows, size_t rowBytes, size_t bytes, uint16_t samplesPerPixel);

// Encoding: each byte minus the byte that far before it, right to left.
void TifApplyDifferencing(uint8_t* rows, size_t rowBytes, size_t bytes, uint16_t samplesPerPixel);
