/*
 * Replaces the bytes of each row by differences, or restores them, in place and modulo 256, so the
 * two directions cancel out.
 */
#include "fileformats/tiff/TifPredictor.h"

size_t TifPredictorDistance(uint16_t samplesPerPixel) {
  return samplesPerPixel == 1 || samplesPerPixel == 4 ? samplesPerPixel : 3;
}

void TifUndoDifferencing(uint8_t* rows, size_t rowBytes, size_t bytes, uint16_t samplesPerPixel) {
  const size_t distance = TifPredictorDistance(samplesPerPixel);
  // A partial row at the end stays untouched; the rowBytes test prevents an endless loop.
  for (size_t start = 0; rowBytes > 0 && start + rowBytes <= bytes; start += rowBytes) {
    uint8_t* row = rows + start;
    for (size_t i = distance; i < rowBytes; ++i)
      row[i] = static_cast<uint8_t>(row[i] + row[i - distance]);
  }
}

void TifApplyDifferencing(uint8_t* rows, size_t rowBytes, size_t bytes, uint16_t samplesPerPixel) {
  const size_t distance = TifPredictorDistance(samplesPerPixel);
  for (size_t start = 0; rowBytes > 0 && start + rowBytes <= bytes; start += rowBytes) {
    uint8_t* row = rows + start;
    // Going right to left subtracts bytes not yet changed: at distance 1, 10 12 15 becomes 10 2 3.
    for (size_t i = rowBytes; i-- > distance;)
      row[i] = static_cast<uint8_t>(row[i] - row[i - distance]);
  }
}
