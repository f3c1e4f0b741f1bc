#pragma once
// A sink that a picture is written into at full size, row by row while it is
// decoded, and that keeps only a box-averaged reduction of bounded size, so a
// thumbnail is made without ever holding the full picture. Its width and
// height are the source picture's (writes come in source coordinates); the
// reduced pixels are read with CopyOut.
//
// Source pixel (x, y) falls in reduced pixel (x * rw / sw, y * rh / sh),
// rounded down in 16.16 fixed point. Written rows are first summed column by
// column into a band of 16-bit sums while they fall in the same reduced row;
// the band is folded into the accumulators of its reduced pixels when the
// reduced row or the written columns change, so each source byte costs one
// vector addition.

#include <cstdint>
#include <memory>

#include "imagecore/image/Image.h"

class ReductionImage : public Image {
 public:
  ReductionImage() = default;
  ReductionImage(const ReductionImage&) = delete;
  ReductionImage& operator=(const ReductionImage&) = delete;
  ~ReductionImage() override;

  // Frees the reduced pixels and the accumulators.
  void Release() override;
  // A reduction is read with CopyOut: kErrorUnsupported, kStatusImageError.
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  // Adds the written pixels, rows `stride` bytes apart, to their reduced
  // pixels. Format 0 or the own format; kStatusBadArgument for others,
  // kStatusImageError (kErrorUnsupported) before Setup.
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  // Prepares for a picture of sourceWidth x sourceHeight: RGB (type 4) keeps
  // three channels, every other type one. The reduction keeps the picture's
  // proportions inside maxWidth x maxHeight, is never larger than the source
  // and never narrower or lower than 1. The fourth argument is not read.
  // kStatusOk; kStatusNoMemory when memory is short; kStatusBadArgument for
  // sizes below 1.
  ImageStatus Setup(ImageType type, int16_t sourceWidth, int16_t sourceHeight, int32_t unused,
                    int16_t maxWidth, int16_t maxHeight);
  // The size Setup reduces a picture of sourceWidth x sourceHeight to (all
  // sizes at least 1).
  static void FittedSize(int sourceWidth, int sourceHeight, int maxWidth, int maxHeight, int& width, int& height);

  // Copies a rectangle of the reduced picture into rows `rowBytes` apart:
  // each pixel the average of the source pixels written into it (rounded
  // down), white where none was. Format 0 or the own format.
  // kStatusOk; kStatusBadArgument for a rectangle outside the reduction or
  // rows too short; kStatusImageError (kErrorUnsupported) before Setup.
  ImageStatus CopyOut(uint8_t* buffer, int32_t rowBytes, const ShortRect& rect, PixelFormat format,
                      int flag);

  int16_t ReducedWidth() const { return reducedWidth_; }
  int16_t ReducedHeight() const { return reducedHeight_; }
  // Bytes of one reduced row.
  int32_t ReducedRowBytes() const { return rowBytes_; }

 private:
  // The reduced row or column a source row or column falls in.
  int ReducedRow(int y) const { return static_cast<int>((static_cast<uint32_t>(y) * rowFactor_) >> 16); }
  int ReducedColumn(int x) const {
    return static_cast<int>((static_cast<uint32_t>(x) * columnFactor_) >> 16);
  }
  // Format 0 becomes the own format; kStatusImageError (kErrorUnsupported)
  // before Setup, kStatusBadArgument for another format.
  ImageStatus CheckFormat(PixelFormat& format);
  // Adds the band's sums to the accumulators and empties it.
  void FoldBand();
  // Turns the accumulators into the reduced pixels.
  void ComputeAverages();

  int channels_ = 0;
  int16_t reducedWidth_ = 0;
  int16_t reducedHeight_ = 0;
  int32_t rowBytes_ = 0;
  uint32_t columnFactor_ = 0;  // reduced width * 65536 / source width
  uint32_t rowFactor_ = 0;     // reduced height * 65536 / source height
  bool pending_ = false;       // pixels were added since the averages were made

  std::unique_ptr<uint8_t[]> pixels_;   // the reduced picture, rows of rowBytes_
  std::unique_ptr<uint64_t[]> counts_;  // source pixels added, per reduced pixel
  std::unique_ptr<uint64_t[]> sums_;    // channel sums, per reduced pixel
  std::unique_ptr<int32_t[]> columnStart_;  // first source column of each reduced column, and the width

  // Source rows of one reduced row, all over the same columns, not yet folded.
  std::unique_ptr<uint16_t[]> bandSums_;  // per source column and channel
  int bandRow_ = -1;                      // its reduced row; -1 while empty
  int bandLeft_ = 0;
  int bandRight_ = 0;
  int bandRows_ = 0;
};
