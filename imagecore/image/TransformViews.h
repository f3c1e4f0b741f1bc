#pragma once
// Views that show their source turned by a half or a quarter turn, mirrored
// left to right or flipped top to bottom. Each read or write is mapped onto
// the source when it happens; nothing is cached. The source is borrowed (it
// is the delegate, so the view shares its selection mask) and must outlive
// the view.
//
// With W x H the source's size, a view pixel (x, y) shows the source pixel:
//   Rotate180View    (W - 1 - x, H - 1 - y)
//   RotateLeftView   (W - 1 - y, x)   (a quarter counter-clockwise; H x W)
//   RotateRightView  (y, H - 1 - x)   (a quarter clockwise; H x W)
//   MirrorView       (W - 1 - x, y)
//   FlipVerticalView (x, H - 1 - y)

#include <memory>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/Image.h"

class TransformView : public AdaptedView {
 public:
  ~TransformView() override;

  ImageStatus ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  ImageStatus WriteRect(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int, bool blend) override;
  // Raw rows are mapped like any other rectangle.
  ImageStatus ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                       int flag) override;
  ImageStatus WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect, PixelFormat format,
                        int flag) override;

  // kStatusNoMemory when memory is short for the chain a bilevel source needs.
  ImageStatus Attach(Image& source);

  // The source rectangle under a view rectangle; false when it leaves the
  // 16-bit range.
  virtual bool MapRect(const ShortRect& rect, ShortRect& source) const = 0;

 protected:
  // A detached view of the same class, for the grey chain of bilevel sources.
  virtual TransformView* NewOfSameKind() const = 0;
  // The block routines move whole bytes; only the flip moves whole rows and
  // serves packed bits as they are.
  virtual bool NeedsBytes() const { return true; }
  virtual bool SwapsSides() const { return false; }
  // Read and write of the source rectangle under a view rectangle.
  virtual ImageStatus ReadTurned(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                 const ShortRect& source, PixelFormat format) = 0;
  virtual ImageStatus WriteTurned(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                  const ShortRect& source, PixelFormat format, bool blend) = 0;
};

// The turns and the mirror that work on the caller's buffer in place, turning
// it back after a write. Turn is its own inverse.
class InPlaceTransformView : public TransformView {
 protected:
  virtual void Turn(uint8_t* buffer, int32_t stride, const ShortRect& block,
                    PixelFormat format) const = 0;
  // Whether writes blend through the source's mask when asked.
  virtual bool PassesBlend() const { return true; }
  ImageStatus ReadTurned(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                         const ShortRect& source, PixelFormat format) override;
  ImageStatus WriteTurned(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                          const ShortRect& source, PixelFormat format, bool blend) override;
};

class Rotate180View : public InPlaceTransformView {
 public:
  bool MapRect(const ShortRect& rect, ShortRect& source) const override;

 protected:
  TransformView* NewOfSameKind() const override;
  void Turn(uint8_t* buffer, int32_t stride, const ShortRect& block,
            PixelFormat format) const override;
  bool PassesBlend() const override { return false; }
};

class MirrorView : public InPlaceTransformView {
 public:
  bool MapRect(const ShortRect& rect, ShortRect& source) const override;

 protected:
  TransformView* NewOfSameKind() const override;
  void Turn(uint8_t* buffer, int32_t stride, const ShortRect& block,
            PixelFormat format) const override;
};

class FlipVerticalView : public InPlaceTransformView {
 public:
  bool MapRect(const ShortRect& rect, ShortRect& source) const override;

 protected:
  TransformView* NewOfSameKind() const override;
  bool NeedsBytes() const override { return false; }
  void Turn(uint8_t* buffer, int32_t stride, const ShortRect& block,
            PixelFormat format) const override;
};

// The quarter turns read straight from a source whose rows lie in memory,
// else, like writes, through a turned copy of the block in a buffer the view
// keeps for the next block. They write without blending.
class QuarterTurnView : public TransformView {
 protected:
  bool SwapsSides() const override { return true; }
  // The view shows the source turned clockwise (else counter-clockwise).
  virtual bool Clockwise() const = 0;
  ImageStatus ReadTurned(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                         const ShortRect& source, PixelFormat format) override;
  ImageStatus WriteTurned(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                          const ShortRect& source, PixelFormat format, bool blend) override;

 private:
  // The source's pixels of the rectangle in place, or null.
  const uint8_t* SourceInMemory(const ShortRect& source, PixelFormat format,
                                int32_t& stride) const;
  // The kept buffer grown to `bytes`; null when memory is short.
  uint8_t* Scratch(int64_t bytes);

  std::unique_ptr<uint8_t[]> scratch_;
  int64_t scratchBytes_ = 0;
};

class RotateLeftView : public QuarterTurnView {
 public:
  bool MapRect(const ShortRect& rect, ShortRect& source) const override;

 protected:
  TransformView* NewOfSameKind() const override;
  bool Clockwise() const override { return false; }
};

class RotateRightView : public QuarterTurnView {
 public:
  bool MapRect(const ShortRect& rect, ShortRect& source) const override;

 protected:
  TransformView* NewOfSameKind() const override;
  bool Clockwise() const override { return true; }
};
