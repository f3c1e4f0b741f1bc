#include "fileformats/SDXImageDocFile.h"

#include <algorithm>
#include <new>

#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/ConvertedView.h"
#include "imagecore/CopyImage.h"
#include "imagecore/GlobalMemoryImage.h"
#include "imagecore/Image.h"
#include "imagecore/ImageTypes.h"
#include "imagecore/Palette.h"
#include "imagecore/ScaledView.h"

SDXImageDocFile::SDXImageDocFile() = default;

SDXImageDocFile::SDXImageDocFile(const SDXImageDocFile& other)
    : SDXDocumentFile(other),
      width_(other.width_),
      height_(other.height_),
      colorKind_(other.colorKind_),
      palette_(other.palette_ ? new (std::nothrow) Palette(*other.palette_) : nullptr),
      xResolution_(other.xResolution_),
      yResolution_(other.yResolution_),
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
      return kStatusWrongType;
  }
}

int32_t SDXImageDocFile::SetError(EImageError error) {
  lastError_ = error;
  return StatusOf(error);
}

int32_t SDXImageDocFile::GetLastError() { return lastError_; }

int32_t SDXImageDocFile::ReadInfo(ProgressSink* progress) {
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
  const ImageType type =
      source.Type() == kImageGrey || source.Type() == kImageBilevel ? kImageGrey : kImageRgb;

  ConvertedView converted;
  ScaledView scaled;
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
  const int32_t status = ReadInfo(progress);
  if (status != kStatusOk)
    return status;
  // The whole picture is decoded in its own kind, then reduced to fit 96 x 96
  // (never enlarged) as grey or RGB.
  GlobalMemoryImage picture;
  const ImageStatus created =
      picture.Create(static_cast<ImageType>(colorKind_), width_, height_, palette_);
  if (created == kStatusNoMemory)
    return SetError(kImageErrorNoMemory);
  if (created != kStatusOk)
    return SetError(kImageErrorThumbnailCreate);
  const int32_t read = ReadImage(picture, nullptr);
  if (read != kStatusOk)
    return read;

  constexpr int32_t kBound = 96;
  int32_t width = width_;
  int32_t height = height_;
  if (width > kBound || height > kBound) {
    const double scale = std::min(double{kBound} / width, double{kBound} / height);
    width = std::max(1, static_cast<int32_t>(scale * width));
    height = std::max(1, static_cast<int32_t>(scale * height));
  }
  const ImageType type =
      colorKind_ == kImageGrey || colorKind_ == kImageBilevel ? kImageGrey : kImageRgb;
  auto* thumbnail = new (std::nothrow) GlobalMemoryImage;
  if (!thumbnail || thumbnail->Create(type, static_cast<int16_t>(width), static_cast<int16_t>(height),
                                      nullptr) != kStatusOk ||
      CopyImage(*thumbnail, picture, 0, false, nullptr, kScaleBilinear) != kStatusOk) {
    delete thumbnail;
    return SetError(kImageErrorNoMemory);
  }
  SetThumbnail(thumbnail);
  return SetError(kImageErrorNone);
}
