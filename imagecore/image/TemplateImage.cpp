/*
 * Composes a picture in which a photo shows through the pure-black pixels of a template.
 * SetTemplate comes first, because it finds the window from which the photo's size and placement
 * are derived. SetPhoto, ZoomPhoto and SetPreviewReduction choose a photo size, place the window
 * over it and have RenderPhoto fill the photo target. ReadRows then combines template and target
 * afresh on each call. Window, photo size and placement share the coordinates of the current
 * reduction, so they have to change together.
 */
#include "imagecore/image/TemplateImage.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "imagecore/base/AppHelpers.h"
#include "imagecore/image/ScaledView.h"
#include "imagecore/tmm/TiledImage.h"

namespace {

constexpr int kPixelBytes = 3;

// A size or coordinate computed in wider arithmetic, brought into 16 bits.
int16_t Clamp16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// value x from / to, rounded toward zero.
int16_t Rescale(int16_t value, int16_t from, int16_t to) {
  // The product is taken in 64 bits, so it cannot overflow before the division; `to` must not be
  // 0. A length of 100 held at reduction 2 becomes 100 * 2 / 4 = 50 at reduction 4.
  return Clamp16(int64_t{value} * from / to);
}

// A size grown by a floating factor, truncated and kept at 1 or more.
int16_t Grow(int16_t size, double factor) {
  // The upper bound is applied while the value is still a double, so a huge factor cannot overflow
  // the integer cast. A size of 3 grown by 0.2 gives 0.6, truncates to 0 and is kept at 1.
  return Clamp16(std::max<int64_t>(static_cast<int64_t>(std::min(size * factor, 65536.0)), 1));
}

bool IsBlack(const uint8_t* pixel) {
  // The OR is zero only when all three channels are zero, so (1, 0, 0) does not count as black.
  return (pixel[0] | pixel[1] | pixel[2]) == 0;
}

}  // namespace

TemplateImage::~TemplateImage() {
  TemplateImage::Release();
}

// The photo itself is borrowed, so only the pointer to it is dropped. Window, sizes and placement
// keep their old values.
void TemplateImage::Release() {
  template_.reset();
  reducedTemplate_.reset();
  photoTarget_.reset();
  photoView_.Release();
  photo_ = nullptr;
}

ImageStatus TemplateImage::SetTemplate(std::unique_ptr<Image> picture) {
  if (!picture)
    return kStatusBadArgument;
  if (picture->Type() != kImageRgb)
    return kStatusWrongType;
  // Both refusals come before this point, so a refused picture leaves the current template in
  // place.
  template_ = std::move(picture);
  reducedTemplate_.reset();  // it showed the template before
  width_ = template_->Width();
  height_ = template_->Height();
  format_ = imagecore::ColorBits(template_->Format());
  palette_.reset();
  reduction_ = 1;
  fullWindow_ = FindWindow();
  window_ = fullWindow_;
  return kStatusOk;
}

// Reads the template one row at a time and widens a half-open box around each black pixel. Black
// pixels at (3, 2) and (7, 5) give left 3, top 2, right 8, bottom 6. The whole picture serves as
// the window when there is no black pixel, no memory for the row or a failed read.
ShortRect TemplateImage::FindWindow() const {
  const ShortRect whole = template_->Bounds();
  const int width = whole.right;
  auto row = imagecore::AllocateBytes(int64_t{width} * kPixelBytes);
  if (!row)
    return whole;
  // The box starts inside out, so the first black pixel sets both sides.
  int left = width;
  int right = 0;
  int top = -1;
  int bottom = 0;
  for (int y = 0; y < whole.bottom; ++y) {
    const ShortRect line(0, static_cast<int16_t>(y), whole.right, static_cast<int16_t>(y + 1));
    if (template_->ReadRect(row.get(), width * kPixelBytes, line, kFormatThreeChannels, 1) !=
        kStatusOk)
      return whole;
    for (int x = 0; x < width; ++x) {
      if (!IsBlack(row.get() + x * kPixelBytes))
        continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      if (top < 0)
        top = y;
      bottom = y + 1;
    }
  }
  if (top < 0)
    return whole;
  return ShortRect(static_cast<int16_t>(left), static_cast<int16_t>(top),
                   static_cast<int16_t>(right), static_cast<int16_t>(bottom));
}

// The reduced template is built completely before a member changes, so a failure leaves the former
// preview intact.
ImageStatus TemplateImage::SetPreviewReduction(int16_t factor) {
  if (!template_)
    return kStatusBadArgument;
  // Testing the factor first avoids a division by zero. A width of 100 gives 33 at factor 3, but 0
  // at factor 200, which is refused below.
  const int16_t width = factor >= 1 ? static_cast<int16_t>(template_->Width() / factor) : 0;
  const int16_t height = factor >= 1 ? static_cast<int16_t>(template_->Height() / factor) : 0;
  if (width < 1 || height < 1)
    return kStatusBadArgument;
  std::unique_ptr<Image> reduced;
  if (factor > 1) {
    std::unique_ptr<TiledImage> tiled(new (std::nothrow) TiledImage);
    if (!tiled)
      return kStatusNoMemory;
    ScaledView view;
    ImageStatus status = view.AttachScaled(*template_, width, height, kScaleBilinear);
    if (status == kStatusOk)
      status = tiled->CopyFrom(view, nullptr);
    if (status != kStatusOk)
      return status;
    reduced = std::move(tiled);
  }
  reducedTemplate_ = std::move(reduced);
  // The photo's size and placement are still in the old reduction's coordinates, so the old factor
  // is needed to convert them.
  const int16_t previous = reduction_;
  reduction_ = factor;
  width_ = width;
  height_ = height;
  // From the full-size window, so that going back to full size is exact.
  window_ = ShortRect(Rescale(fullWindow_.left, 1, factor), Rescale(fullWindow_.top, 1, factor),
                      Rescale(fullWindow_.right, 1, factor),
                      Rescale(fullWindow_.bottom, 1, factor));
  if (photo_) {
    // Rounding can leave the photo short of the window: a window from 3 to 8 at factor 2 becomes 1
    // to 4, 3 wide, while a photo 5 wide becomes 2. FitPhoto then restores the cover that PlaceAt
    // relies on.
    photoWidth_ = std::max<int16_t>(Rescale(photoWidth_, previous, factor), 1);
    photoHeight_ = std::max<int16_t>(Rescale(photoHeight_, previous, factor), 1);
    if (!PhotoCoversWindow())
      FitPhoto();
    PlaceAt(Rescale(placement_.left, previous, factor), Rescale(placement_.top, previous, factor));
    RenderPhoto();
  }
  return kStatusOk;
}

int TemplateImage::SetPhoto(Image& photo, std::unique_ptr<Image> target, int mode) {
  photoView_.Release();
  photo_ = nullptr;
  photoTarget_ = std::move(target);
  if (!photoTarget_ || photo.Width() < 1 || photo.Height() < 1 ||
      photoView_.Attach(photo, kImageRgb, nullptr, kDitherNone) != kStatusOk)
    return 0;
  photo_ = &photo;
  // The photo's own size is reduced like the template, so that it compares with the window in the
  // same coordinates.
  const int16_t ownWidth = static_cast<int16_t>(photo.Width() / reduction_);
  const int16_t ownHeight = static_cast<int16_t>(photo.Height() / reduction_);
  if (mode == 1 && ownWidth > window_.right - window_.left &&
      ownHeight > window_.bottom - window_.top) {
    photoWidth_ = ownWidth;
    photoHeight_ = ownHeight;
  } else {
    FitPhoto();
  }
  PlaceAt((photoWidth_ - (window_.right - window_.left)) / 2,
          (photoHeight_ - (window_.bottom - window_.top)) / 2);
  return RenderPhoto();
}

bool TemplateImage::PhotoCoversWindow() const {
  return photoWidth_ >= window_.right - window_.left &&
         photoHeight_ >= window_.bottom - window_.top;
}

// Cross-multiplying compares the two scales without dividing. For a 100 x 50 window and a 400 x
// 300 photo, 100 * 300 exceeds 50 * 400, so the width becomes 100 and the height 300 * 100 / 400 =
// 75, which still covers 50. The photo must be set and not empty.
void TemplateImage::FitPhoto() {
  const int64_t windowWidth = window_.right - window_.left;
  const int64_t windowHeight = window_.bottom - window_.top;
  const int64_t width = photo_->Width();
  const int64_t height = photo_->Height();
  // The larger of the two scales, in exact arithmetic: the bounding side
  // takes the window's size, the other its share rounded down.
  if (windowWidth * height >= windowHeight * width) {
    photoWidth_ = Clamp16(std::max<int64_t>(windowWidth, 1));
    photoHeight_ = Clamp16(std::max<int64_t>(height * windowWidth / width, 1));
  } else {
    photoHeight_ = Clamp16(std::max<int64_t>(windowHeight, 1));
    photoWidth_ = Clamp16(std::max<int64_t>(width * windowHeight / height, 1));
  }
}

// The far edges are checked last: with a photo 400 wide and a window 300 wide, a left of 150 is
// pulled back to 100. The result stays at 0 or more only while the photo covers the window, so
// sizes must be settled before this call.
void TemplateImage::PlaceAt(int32_t left, int32_t top) {
  const int32_t width = window_.right - window_.left;
  const int32_t height = window_.bottom - window_.top;
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (left + width > photoWidth_)
    left = photoWidth_ - width;
  if (top + height > photoHeight_)
    top = photoHeight_ - height;
  placement_ = ShortRect(static_cast<int16_t>(left), static_cast<int16_t>(top),
                         static_cast<int16_t>(left + width), static_cast<int16_t>(top + height));
}

// No rendering is needed, because the placement is only an offset into the photo already scaled in
// the target.
int TemplateImage::MovePhoto(int16_t dx, int16_t dy) {
  const ShortRect before = placement_;
  PlaceAt(int32_t{placement_.left} + dx, int32_t{placement_.top} + dy);
  return placement_ == before ? 0 : 1;
}

int TemplateImage::ZoomPhoto(int16_t x, int16_t y, double factor) {
  // Written as a negation so that a NaN factor is refused too.
  if (!photo_ || !(factor > 0))
    return 0;
  const ShortRect before = placement_;
  photoWidth_ = Grow(photoWidth_, factor);
  photoHeight_ = Grow(photoHeight_, factor);
  if (!PhotoCoversWindow())
    FitPhoto();
  // At most twice the photo's own width, unless that no longer covers the
  // window.
  const int64_t limitWidth = 2 * int64_t{photo_->Width()};
  if (photoWidth_ > limitWidth || photoHeight_ > 2 * int64_t{photo_->Height()}) {
    // The height has to be computed first, since it divides by the width not yet limited. A photo
    // of 300 x 200 zoomed to 900 x 600 gets height 600 * 600 / 900 = 400, then width 600.
    photoHeight_ = Clamp16(std::max<int64_t>(photoHeight_ * limitWidth / photoWidth_, 1));
    photoWidth_ = Clamp16(limitWidth);
    if (!PhotoCoversWindow())
      FitPhoto();
  }
  auto zoomed = [factor](int coordinate) {
    return static_cast<int32_t>(std::clamp(factor * coordinate, -65536.0, 65536.0));
  };
  // The point is relative to the window, so adding the old placement gives its position in the
  // scaled photo. With factor 2, x 50, old left 20 and a window 100 wide, the new left is 140 - 50
  // = 90.
  PlaceAt(zoomed(x + before.left) - (window_.right - window_.left) / 2,
          zoomed(y + before.top) - (window_.bottom - window_.top) / 2);
  SetAppCursor(1);
  const int rendered = RenderPhoto();
  SetAppCursor(0);
  return rendered && placement_ != before ? 1 : 0;
}

// Pixels run from the photo through its RGB view and a temporary scaled view into the target.
int TemplateImage::RenderPhoto() {
  if (!photo_ || !photoTarget_)
    return 0;
  ScaledView view;
  if (view.AttachScaled(photoView_, photoWidth_, photoHeight_, kScaleBilinear) != kStatusOk)
    return 0;
  return photoTarget_->CopyFrom(view, nullptr) == kStatusOk ? 1 : 0;
}

ImageStatus TemplateImage::WriteRows(uint8_t*, int32_t, const ShortRect&, PixelFormat, int) {
  return kStatusWrongType;
}

ImageStatus TemplateImage::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                    PixelFormat format, int) {
  if (!template_)
    return SetError(kErrorUnsupported);
  if (format == 0)
    format = format_;
  if (format != kFormatThreeChannels ||
      !imagecore::RowsArgumentsValid(*this, buffer, stride, rect, format))
    return kStatusBadArgument;
  Image& shown = reducedTemplate_ ? *reducedTemplate_ : *template_;
  ImageStatus status = shown.ReadRect(buffer, stride, rect, kFormatThreeChannels, 1);
  if (status != kStatusOk)
    return status;

  // The scaled photo under the part of the window that the rectangle meets.
  ShortRect inside;
  std::unique_ptr<uint8_t[]> photo;
  int32_t photoStride = 0;
  if (photo_ && photoTarget_ && inside.Intersect(rect, window_)) {
    photoStride = (inside.right - inside.left) * kPixelBytes;
    photo = imagecore::AllocateBytes(int64_t{photoStride} * (inside.bottom - inside.top));
    if (!photo)
      return kStatusNoMemory;
    ShortRect under = inside;
    // Moves the rectangle from picture to photo coordinates. With the window at 40 and the
    // placement at 90, picture column 45 reads photo column 95.
    under.Offset(static_cast<int16_t>(placement_.left - window_.left),
                 static_cast<int16_t>(placement_.top - window_.top));
    status = photoTarget_->ReadRect(photo.get(), photoStride, under, kFormatThreeChannels, 1);
    if (status != kStatusOk)
      return status;
  }

  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* pixel = buffer + int64_t{y - rect.top} * stride;
    for (int x = rect.left; x < rect.right; ++x, pixel += kPixelBytes) {
      if (photo && inside.Contains(static_cast<int16_t>(x), static_cast<int16_t>(y)) &&
          IsBlack(pixel)) {
        std::copy_n(photo.get() + int64_t{y - inside.top} * photoStride +
                        (x - inside.left) * kPixelBytes,
                    kPixelBytes, pixel);
        // Photo pixels skip the step below, so their channel values of 1 survive.
        continue;
      }
      // This must follow the black test: a template pixel (1, 1, 1) would otherwise turn into (0,
      // 0, 0) first and let the photo through.
      for (int c = 0; c < kPixelBytes; ++c)
        if (pixel[c] == 1)
          pixel[c] = 0;
    }
  }
  return kStatusOk;
}
