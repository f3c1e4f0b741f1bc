#pragma once
// A source image seen in another ImageType (and, for the palette type, another
// Palette). Reads convert the source's pixels on the fly and writes convert
// them back; the clipping, background and mask blending of Image apply on
// top. A selection mask crossing between a bilevel and a byte image changes
// between packed bits and bytes. The source is borrowed and must outlive the
// view.

#include <functional>
#include <memory>

#include "imagecore/image/Image.h"
#include "imagecore/pixels/ImageConverter.h"

// Dither options of the conversions toward bilevel and palette types.
inline constexpr int32_t kDitherNone = 0;       // threshold, or the nearest colour
inline constexpr int32_t kDitherDiffusion = 2;  // error diffusion
inline constexpr int32_t kDitherOrdered = 3;    // any value but 0 and 2

class ConvertedView : public Image {
 public:
  ConvertedView() = default;
  ~ConvertedView() override;

  void Release() override;
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  // Shows the source as `type` (with a copy of `palette` for the palette
  // type). The dither option serves conversions toward bilevel and palette:
  // 0 threshold or nearest colour, 2 error diffusion, other values ordered.
  // A palette target without a palette records kErrorNoMemory and answers kStatusImageError; a pair
  // the converters refuse gives their status (kStatusWrongType, or kStatusNoMemory when memory is short).
  ImageStatus Attach(Image& source, ImageType type, const Palette* palette, int32_t dither);

  // Whether reads and writes convert (false when they pass straight through).
  bool Converts() const { return forward_ != nullptr; }

 private:
  ImageStatus Transfer(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       bool write);
  ImageStatus TransferColour(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                             PixelFormat format, bool write);
  ImageStatus ReadMask(uint8_t* buffer, int32_t stride, const ShortRect& rect);
  ImageStatus WriteMask(uint8_t* buffer, int32_t stride, const ShortRect& rect);

  std::unique_ptr<ImageConverter> forward_;   // source type to the view's
  std::unique_ptr<ImageConverter> backward_;  // the view's type to the source's
  // For the mask channel when either side is bilevel.
  std::unique_ptr<ImageConverter> bitsToBytes_;
  std::unique_ptr<ImageConverter> bytesToBits_;
};

namespace imagecore {

// Which rows of a source block a resampler reads: the runs [first[j],
// first[j] + span) for j below count, first[] never decreasing. No runs:
// every row.
struct SourceRows {
  const int32_t* first = nullptr;
  int32_t count = 0;
  int32_t span = 0;
};

}  // namespace imagecore

// A view whose pixel routines want other pixels than its source's: the source
// is shown through an adapter to a working type, an inner view of the same
// kind works on the adapter, and an adapter back shows the result in the
// source's type and palette.
class AdaptedView : public Image {
 public:
  // Forgets the source and deletes the chain.
  void Release() override;

 protected:
  // Builds the chain around `inner` (a new view, owned from now on; null when
  // it could not be allocated), which `attachInner` attaches to the adapter.
  // On failure the view is released.
  ImageStatus AttachThroughChain(Image& source, ImageType workType, Image* inner,
                                 const std::function<ImageStatus(Image& adapter)>& attachInner);
  // The adapter back while the source is shown through the chain, else null.
  ConvertedView* Chain() const { return back_.get(); }
  // Ends an attach: the attributes of `delegate`, which becomes the source.
  // On failure the view is released.
  ImageStatus Adopt(Image& delegate);
  // The common start of a rectangle read or write: format 0 becomes the own
  // format. True when that settles the call, its status in `status`: an empty
  // rectangle, a detached view, or a source shown through the chain (written
  // without blending).
  bool Settled(ImageStatus& status, uint8_t* buffer, int32_t stride, const ShortRect& rect,
               PixelFormat& format, bool write);
  // Reads the source's pixels of a rectangle for resampling, cut to the
  // source's right and bottom edges (the resamplers take the edge pixels past
  // them), in unpadded rows of `stride` bytes. Rows outside `rows` are left
  // unread.
  ImageStatus ReadSourceBlock(int32_t x, int32_t y, int32_t width, int32_t height,
                              PixelFormat format, std::unique_ptr<uint8_t[]>& block,
                              int32_t& stride, const imagecore::SourceRows& rows = {});

 private:
  std::unique_ptr<ConvertedView> adapter_;
  std::unique_ptr<Image> inner_;
  std::unique_ptr<ConvertedView> back_;
};
