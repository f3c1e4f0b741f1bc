#pragma once
// Converters between image types. CreateImageConverter makes one for a source
// and a target type; Convert turns a block of source rows into target rows.
// Conversions toward bilevel and palette go through a Ditherer chosen by the
// dither option: 0 threshold or nearest colour, 2 error diffusion, any other
// value an ordered dither.

#include <cstdint>
#include <memory>

#include "imagecore/image/ImageTypes.h"
#include "imagecore/pixels/Palette.h"

class ImageConverter {
 public:
  ImageConverter() = default;
  ImageConverter(const ImageConverter&) = delete;
  ImageConverter& operator=(const ImageConverter&) = delete;
  virtual ~ImageConverter();

  // Converts `rows` rows of `columns` pixels. `source` and `target` address the
  // first pixel of the first row; strides are signed byte distances between
  // rows, steps byte distances between neighbouring pixels (ignored for packed
  // bilevel rows). The block's first pixel is at (firstColumn, firstRow) of
  // the image: the ordered dithers take their phase from it and the error
  // diffusions carry error into the next block of the same band and the band
  // below. The source is only read. kStatusOk, or kStatusNoMemory when memory ran out (the target may
  // then be partly written).
  virtual ImageStatus Convert(const uint8_t* source, uint8_t* target, int rows, int columns,
                              int firstRow, int firstColumn, int32_t sourceStride,
                              int32_t targetStride, int sourceStep, int targetStep) = 0;

  // The scratch buffer, grown to at least rows x rowBytes (it never shrinks);
  // null when it cannot be had.
  uint8_t* Scratch(int rows, int rowBytes);

 private:
  std::unique_ptr<uint8_t[]> scratch_;
  size_t scratchSize_ = 0;
};

// A converter from `sourceType` to `targetType`. Palettes are needed for the
// palette type on either side, are kept by pointer and must outlive the
// converter. Every pair of the types 0, 2, 3, 4, 5, 7, 9 and 10 converts (four
// channels are read as RGB with a fourth byte that is dropped, and written with
// a fourth byte of 255); any type converts to itself by copying. Null when
// refused, with `*status` (when given): kStatusWrongType for a pair that cannot
// convert, kStatusBadArgument for a missing palette, kStatusNoMemory when out
// of memory.
std::unique_ptr<ImageConverter> CreateImageConverter(ImageType sourceType,
                                                     const Palette* sourcePalette,
                                                     ImageType targetType,
                                                     const Palette* targetPalette,
                                                     int32_t ditherOption,
                                                     ImageStatus* status = nullptr);
