/*
 * Keeps the description, properties and last error of a picture and builds thumbnails from it,
 * while derived formats supply DoReadInfo, ReadImage and WriteImage. The description is read at
 * the first need and then cached behind infoRead_; the size, kind and palette getters start that
 * read themselves. SetError is where an operation's outcome is recorded, as a code with its
 * reason, and folded into a status. Thumbnails come either from a picture in memory, through a
 * conversion and a scaling view, or from the file, by letting ReadImage write into a reduction
 * that averages as the rows arrive.
 */
#include "fileformats/SDXImageDocFile.h"

#include <memory>
#include <new>

#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/Image.h"
#include "imagecore/image/ImageTypes.h"
#include "imagecore/pixels/Palette.h"
#include "imagecore/image/ReductionImage.h"
#include "imagecore/image/ScaledView.h"

SDXImageDocFile::SDXImageDocFile() = default;

// The palette and property set are allocated without throwing, so a copy made when memory is short
// can hold null where the source has an object. The last error and any pending reason are not
// copied.
SDXImageDocFile::SDXImageDocFile(const SDXImageDocFile& other)
    : SDXDocumentFile(other),
      width_(other.width_),
      height_(other.height_),
      colorKind_(other.colorKind_),
      palette_(other.palette_ ? new (std::nothrow) Palette(*other.palette_) : nullptr),
      xResolution_(other.xResolution_),
      yResolution_(other.yResolution_),
      fillsWholePicture_(other.fillsWholePicture_),
      infoRead_(other.infoRead_),
      properties_(other.properties_ ? new (std::nothrow) TagList(*other.properties_) : nullptr) {}

SDXImageDocFile::~SDXImageDocFile() {
  delete palette_;
  delete properties_;
}

int32_t SDXImageDocFile::StatusOf(EImageError error) {
  switch (error) {
    case kImageErrorNone:
      return kStatusOk;
    case kImageErrorCancelled:
      return kStatusCancelled;
    case kImageErrorNoMemory:
      return kStatusNoMemory;
    default:
      // The remaining errors share one status, a missing thumbnail included, so a caller that must
      // tell them apart asks GetLastError.
      return kStatusWrongType;
  }
}

int32_t SDXImageDocFile::SetError(EImageError error) {
  lastError_ = error;
  // The pending note is taken on success as well and then dropped, so a remark made during an
  // operation that worked out in the end is not shown as its reason.
  reason_ = pendingReason_.Take();
  if (error == kImageErrorNone)
    reason_.clear();
  return StatusOf(error);
}

EImageError SDXImageDocFile::RefuseSize(imagecore::SizeFault fault) {
  pendingReason_.Note(imagecore::SizeFaultText(fault));
  return fault == imagecore::SizeFault::kEmpty ? kImageErrorBadFile : kImageErrorUnsupported;
}

// The text may point into reason_, so it holds only until the next SetError; a caller that keeps
// it longer must copy it.
const char* SDXImageDocFile::GetErrorReason() const {
  return !reason_.empty() ? reason_.c_str() : ImageErrorText(static_cast<EImageError>(lastError_));
}

int32_t SDXImageDocFile::GetLastError() { return lastError_; }

int32_t SDXImageDocFile::ReadInfo(ProgressSink* progress) {
  // A cached description still passes through SetError, which resets the last error. Since
  // GetWidth, GetHeight, GetColorKind and GetPalette call ReadInfo, the error of a failed
  // operation has to be fetched before they are used. A failed read leaves infoRead_ at 0, so the
  // next call tries the file again.
  if (infoRead_)
    return SetError(kImageErrorNone);
  const int32_t status = DoReadInfo(progress);
  if (status == kStatusOk)
    infoRead_ = 1;
  return status;
}

int32_t SDXImageDocFile::ReadThumbnail() { return SetError(kImageErrorNoThumbnail); }

void SDXImageDocFile::FitThumbnailRect(ShortRect& rect) {
  const Image* thumbnail = GetThumbnail();
  if (!thumbnail)
    return;
  const int32_t w = thumbnail->Width();
  const int32_t h = thumbnail->Height();
  const int32_t boxWidth = rect.right - rect.left;
  const int32_t boxHeight = rect.bottom - rect.top;
  if (w <= 0 || h <= 0 || boxWidth <= 0 || boxHeight <= 0)
    return;
  // The side that limits the scale is filled; the other keeps the proportions.
  int32_t fittedWidth = boxWidth;
  int32_t fittedHeight = boxHeight;
  // Compares the two proportions by cross products in 64 bits, without rounding. A 160 x 120
  // thumbnail in a 100 x 100 box gives 12000 <= 16000, so the width is filled and the height
  // becomes 100 * 120 / 160 = 75. The insets are then 0 and 25 / 2 = 12; the odd pixel stays in
  // the rectangle.
  if (int64_t{boxWidth} * h <= int64_t{boxHeight} * w)
    fittedHeight = static_cast<int32_t>(int64_t{boxWidth} * h / w);
  else
    fittedWidth = static_cast<int32_t>(int64_t{boxHeight} * w / h);
  rect.Deflate(static_cast<int16_t>((boxWidth - fittedWidth) / 2),
               static_cast<int16_t>((boxHeight - fittedHeight) / 2));
}

int32_t SDXImageDocFile::ReservedValue(int32_t) { return 0; }

int16_t SDXImageDocFile::GetResolution(int16_t selector, int16_t& horizontal, int16_t& vertical) {
  if (selector < 1)
    return 0;
  horizontal = xResolution_;
  vertical = yResolution_;
  return 1;
}

int32_t SDXImageDocFile::MapColorKind(int32_t kind, int32_t& stored) {
  switch (kind) {
    case kImageGrey:
    case kImageRgb:
      stored = kind;
      return 1;
    case kImageBilevel:
    case 1:
      stored = kImageGrey;
      return 0;
    default:
      stored = kImageRgb;
      return 0;
  }
}

int16_t SDXImageDocFile::GetWidth() {
  ReadInfo(nullptr);
  return width_;
}

int16_t SDXImageDocFile::GetHeight() {
  ReadInfo(nullptr);
  return height_;
}

int32_t SDXImageDocFile::GetColorKind() {
  ReadInfo(nullptr);
  return colorKind_;
}

Palette* SDXImageDocFile::GetPalette() {
  ReadInfo(nullptr);
  return palette_;
}

void SDXImageDocFile::SetPalette(Palette* palette) {
  if (palette == palette_)
    return;
  delete palette_;
  palette_ = palette;
}

int32_t SDXImageDocFile::SetImageInfo(Image* image) {
  if (!image)
    return 0;
  // The palette is copied before any member changes, so running out of memory answers 0 and leaves
  // the old description whole.
  Palette* palette = nullptr;
  if (const Palette* own = image->GetPalette()) {
    palette = new (std::nothrow) Palette(*own);
    if (!palette)
      return 0;
  }
  width_ = image->Width();
  height_ = image->Height();
  colorKind_ = image->Type();
  SetPalette(palette);
  xResolution_ = yResolution_ = static_cast<int16_t>(image->Resolution());
  // Marks the description as known, so the getters answer these values and do not read the bound
  // file, which is about to be written.
  infoRead_ = 1;
  return 1;
}

void SDXImageDocFile::SetPropertySet(TagList* properties) {
  if (properties == properties_)
    return;
  delete properties_;
  properties_ = properties;
}

TagList* SDXImageDocFile::GetPropertySet() { return properties_; }

TagEntry* SDXImageDocFile::GetProperty(PropertyKey key) {
  if (!properties_)
    return nullptr;
  if (key != kPropCaptureDate)
    return properties_->Find(key);
  if (TagEntry* original = properties_->Find(kPropDateTimeOriginal))
    return original;
  return properties_->Find(kPropDateTime);
}

int32_t SDXImageDocFile::SetProperty(PropertyKey key, uint16_t type, uint32_t count,
                                     const void* value, int32_t) {
  if (!properties_) {
    properties_ = new (std::nothrow) TagList;
    if (!properties_)
      return 0;
  }
  return properties_->SetValue(key, type, count, value);
}

int32_t SDXImageDocFile::MakeThumbnail(Image& source, int32_t) {
  // Exif pictures carry the larger thumbnail of their standard.
  const bool exif = GetFormatId() == kFileFormatExifJpeg || GetFormatId() == kFileFormatExifTiff ||
                    (properties_ && properties_->GetOrigin() == kOriginExif);
  ShortRect box(0, 0, exif ? 160 : 80, exif ? 120 : 60);
  source.FitRectToAspect(box);
  const int16_t width = static_cast<int16_t>(box.right - box.left);
  const int16_t height = static_cast<int16_t>(box.bottom - box.top);
  // Bilevel sources become grey, because bilinear scaling produces levels between black and white;
  // palette sources become RGB for the same reason.
  const ImageType type =
      source.Type() == kImageGrey || source.Type() == kImageBilevel ? kImageGrey : kImageRgb;

  ConvertedView converted;
  ScaledView scaled;
  // The views are chained: CopyImage pulls rows from scaled, which draws on converted, which draws
  // on source. No full-size converted copy is made. A failure at any step leaves the present
  // thumbnail in place, and the last error is not touched, only the status returned.
  ImageStatus status = converted.Attach(source, type, nullptr, kDitherNone);
  if (status == kStatusOk)
    status = scaled.AttachScaled(converted, width, height, kScaleBilinear);
  if (status != kStatusOk)
    return status;
  auto* thumbnail = new (std::nothrow) GlobalMemoryImage;
  if (!thumbnail)
    return kStatusNoMemory;
  status = thumbnail->Create(type, width, height, nullptr);
  if (status == kStatusOk)
    status = CopyImage(*thumbnail, scaled, imagecore::ColorBits(scaled.Format()), false, nullptr,
                       kScaleBilinear);
  if (status != kStatusOk) {
    delete thumbnail;
    return status;
  }
  SetThumbnail(thumbnail);
  return kStatusOk;
}

int32_t SDXImageDocFile::ReadFullImageAsThumbnail(ProgressSink* progress) {
  // A null result is turned into a status through lastError_, so an override of
  // ReadReducedThumbnail must call SetError with the cause before it answers null; otherwise this
  // would report success without a thumbnail.
  std::unique_ptr<Image> thumbnail = ReadReducedThumbnail(kFullImageThumbnailSide, kFullImageThumbnailSide, progress);
  if (!thumbnail)
    return StatusOf(static_cast<EImageError>(lastError_));
  SetThumbnail(thumbnail.release());
  return kStatusOk;
}

std::unique_ptr<Image> SDXImageDocFile::ReadReducedThumbnail(int16_t maxWidth, int16_t maxHeight,
                                                             ProgressSink* progress) {
  // Needed first because the size, kind and palette below come from the description.
  if (ReadInfo(progress) != kStatusOk)
    return nullptr;
  const ImageType type = colorKind_ == kImageGrey || colorKind_ == kImageBilevel ? kImageGrey : kImageRgb;
  ReductionImage reduction;
  ConvertedView view;
  // The reduction averages in grey or RGB, while the view in front of it accepts rows in the
  // picture's own kind, so ReadImage writes as it would into a full-size target. The view uses
  // palette_, which must stay unchanged until the read ends.
  if (reduction.Setup(type, width_, height_, 0, maxWidth, maxHeight) != kStatusOk ||
      view.Attach(reduction, static_cast<ImageType>(colorKind_), palette_, kDitherDiffusion) != kStatusOk) {
    SetError(kImageErrorNoMemory);
    return nullptr;
  }
  if (ReadImage(view, progress) != kStatusOk)
    return nullptr;
  return TakeReducedImage(reduction);
}

std::unique_ptr<Image> SDXImageDocFile::TakeReducedImage(ReductionImage& reduction) {
  const int16_t width = reduction.ReducedWidth();
  const int16_t height = reduction.ReducedHeight();
  const int32_t rowBytes = reduction.ReducedRowBytes();
  std::unique_ptr<GlobalMemoryImage> image(new (std::nothrow) GlobalMemoryImage);
  // The size is multiplied in 64 bits; this buffer only carries the averages from the reduction to
  // the new image and is freed on return.
  std::unique_ptr<uint8_t[]> pixels = imagecore::AllocateBytes(int64_t{rowBytes} * height);
  if (!image || !pixels) {
    SetError(kImageErrorNoMemory);
    return nullptr;
  }
  const ShortRect all(0, 0, width, height);
  const ImageType type = reduction.Type();
  if (image->Create(type, width, height, nullptr) != kStatusOk ||
      reduction.CopyOut(pixels.get(), rowBytes, all, 0, 1) != kStatusOk ||
      image->WriteRect(pixels.get(), rowBytes, all, 0, 1, false) != kStatusOk) {
    SetError(kImageErrorThumbnailCreate);
    return nullptr;
  }
  SetError(kImageErrorNone);
  return image;
}
