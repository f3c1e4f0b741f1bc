#include "imagecore/tmm/TiledImage.h"

#include <algorithm>
#include <new>

#include "imagecore/pixels/ConverterRows.h"

using tmm::Corner;

namespace {

// Colour channels and bits per sample of the stored pixels of a type.
struct StoredLayout {
  PixelFormat colour;
  int bitsPerSample;
};

StoredLayout LayoutOf(ImageType type) {
  switch (type) {
    case kImageRgb:
    case kImageBgr:
    case kImageHsv:
    case kImageYcbcr:
      return {kFormatThreeChannels, 8};
    case kImageFourChannel:
      return {kFormatFourChannels, 8};
    case kImageBilevel:
      return {kFormatOneChannel, 1};
    default:
      return {kFormatOneChannel, 8};
  }
}

uint32_t TopLeft(const ShortRect& rect) {
  return Corner(rect.left, rect.top);
}
uint32_t BottomRight(const ShortRect& rect) {
  return Corner(rect.right, rect.bottom);
}

// A Tmm transfer of a rectangle as an image status.
ImageStatus MoveRect(::TmmHandle handle, uint8_t* buffer, int32_t stride, const ShortRect& rect,
                     PixelFormat format, bool write) {
  return static_cast<ImageStatus>(
      write ? TmmWriteRect(buffer, stride, TopLeft(rect), BottomRight(rect), format, handle)
            : TmmReadRect(buffer, stride, TopLeft(rect), BottomRight(rect), format, handle));
}

}  // namespace

// The mask state as it stands, stale bounds included: a duplicate never
// scans the mask (a snapshot of a whole picture would read every row).
TiledImage::TiledImage(const TiledImage& other)
    : Image(other),
      boundsValid_(other.boundsValid_),
      bounds_(other.bounds_),
      hasMask_(other.hasMask_),
      maskFull_(other.maskFull_) {
  if (other.handle_ > 0)
    TmmDuplicateImage(&handle_, other.handle_);
}

TiledImage::~TiledImage() {
  TiledImage::Release();
}

Image* TiledImage::Clone() {
  TiledImage* copy = new (std::nothrow) TiledImage(*this);
  if (copy && ((handle_ > 0 && copy->handle_ <= 0) || (palette_ && !copy->palette_))) {
    delete copy;
    copy = nullptr;
  }
  return copy;
}

ImageStatus TiledImage::CopyFrom(Image& source, ProgressScope* progress) {
  const ImageStatus status = Image::CopyFrom(source, progress);
  if (status == kStatusOk)
    TakeMaskState(source);
  return status;
}

void TiledImage::TakeMaskState(const Image& source) {
  // Stale bounds stay stale: they are found here when first asked for.
  const bool valid = source.IsMaskBoundsValid();
  if (valid) {
    ShortRect bounds;
    source.GetMaskBounds(bounds);
    SetMaskBounds(bounds);
  }
  SetHasMask(source.HasMask());
  SetMaskFull(source.IsMaskFull());
  SetMaskBoundsValid(valid);
}

ImageStatus TiledImage::Create(ImageType type, int16_t width, int16_t height,
                               const Palette* palette) {
  Release();
  if (width < 1 || height < 1 || (type == kImagePalette && !palette))
    return kStatusBadArgument;
  const StoredLayout layout = LayoutOf(type);
  ::TmmHandle handle = 0;
  if (const int status =
          TmmCreateImage(&handle, width, height, layout.colour | kFormatMask, layout.bitsPerSample))
    return static_cast<ImageStatus>(status);
  handle_ = handle;
  type_ = type;
  width_ = width;
  height_ = height;
  format_ = layout.colour | kFormatMask;
  if (!SetPaletteCopy(type == kImagePalette ? palette : nullptr)) {
    Release();
    return kStatusNoMemory;
  }
  bounds_ = Bounds();
  return kStatusOk;
}

void TiledImage::Release() {
  if (handle_ > 0)
    TmmFreeImage(handle_);
  handle_ = 0;
  palette_.reset();
}

ImageStatus TiledImage::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                 PixelFormat format, int) {
  return TransferRows(buffer, stride, rect, format, false);
}

ImageStatus TiledImage::WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                  PixelFormat format, int) {
  return TransferRows(buffer, stride, rect, format, true);
}

ImageStatus TiledImage::TransferRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                     PixelFormat format, bool write) {
  if (format == 0)
    format = format_;
  if (!imagecore::RowsArgumentsValid(*this, buffer, stride, rect, format))
    return kStatusBadArgument;
  if (write && (format & kFormatMask))
    boundsValid_ = false;
  if (type_ != kImageBilevel || format != kFormatMask)
    return MoveRect(handle_, buffer, stride, rect, format, write);

  // The mask of a bilevel image: the caller's packed bits, the layer's bytes.
  const int width = rect.right - rect.left;
  const int rows = rect.bottom - rect.top;
  auto bytes = imagecore::AllocateBytes(int64_t{width} * rows);
  if (!bytes)
    return kStatusNoMemory;
  if (write)
    UnpackBilevelRows(buffer, bytes.get(), rows, width, stride, width);
  const ImageStatus status = MoveRect(handle_, bytes.get(), width, rect, kFormatMask, write);
  if (status == kStatusOk && !write)
    PackBilevelRows(bytes.get(), buffer, rows, width, stride, width);
  return status;
}

TiledImage::FillRoute TiledImage::RouteFill(const ShortRect& rect, PixelFormat& format,
                                            bool blend) {
  if (format == 0)
    format = format_;
  if (format & kFormatMask)
    boundsValid_ = false;
  if (blend || rect.left < 0 || rect.top < 0 || rect.right > width_ || rect.bottom > height_)
    return FillRoute::kImage;
  const PixelFormat colour = imagecore::ColorBits(format_);
  if (format == colour)
    return FillRoute::kTmm;
  if (ChannelCount(format) == 1 && !(format & colour))
    return FillRoute::kTmmLayer;
  return FillRoute::kImageNoBlend;
}

ImageStatus TiledImage::FillRectValue(uint8_t value, const ShortRect& rect, PixelFormat format,
                                      bool blend) {
  switch (RouteFill(rect, format, blend)) {
    case FillRoute::kImage:
      return Image::FillRectValue(value, rect, format, blend);
    case FillRoute::kImageNoBlend:
      return Image::FillRectValue(value, rect, format, false);
    case FillRoute::kTmm:
      break;
    case FillRoute::kTmmLayer: {
      const int status = TmmFillRect(value, TopLeft(rect), BottomRight(rect), format, handle_);
      if (status != kStatusOk || format != kFormatMask)
        return static_cast<ImageStatus>(status);
      const bool full = value == 0xFF && rect == Bounds();
      if (full)
        bounds_ = Bounds();
      boundsValid_ = full;
      SetMaskFull(full);
      return kStatusOk;
    }
  }
  return static_cast<ImageStatus>(
      TmmFillRect(value, TopLeft(rect), BottomRight(rect), format, handle_));
}

ImageStatus TiledImage::FillRectColor(const uint8_t* rgb, const ShortRect& rect,
                                      PixelFormat format, bool blend) {
  // Palette indexes come from the nearest colour, which the Image fill finds.
  if (type_ == kImagePalette && format == kFormatOneChannel)
    return Image::FillRectColor(rgb, rect, format, blend);
  switch (RouteFill(rect, format, blend)) {
    case FillRoute::kImage:
      return Image::FillRectColor(rgb, rect, format, blend);
    case FillRoute::kImageNoBlend:
      return Image::FillRectColor(rgb, rect, format, false);
    case FillRoute::kTmm:
    case FillRoute::kTmmLayer:
      break;
  }
  return static_cast<ImageStatus>(
      TmmFillRectColor(rgb, TopLeft(rect), BottomRight(rect), format, handle_));
}

bool TiledImage::ReadMaskRow(uint8_t* row, int y) const {
  return TmmReadRect(row, width_, Corner(0, y), Corner(width_, y + 1), kFormatMask, handle_) ==
         kStatusOk;
}

bool TiledImage::ScanMask() const {
  if (handle_ <= 0)
    return false;
  auto row = imagecore::AllocateBytes(width_);
  if (!row)
    return false;
  const uint8_t* begin = row.get();
  const uint8_t* end = begin + width_;
  auto isSet = [](uint8_t byte) { return byte != 0; };

  int top = 0;
  for (;; ++top) {
    if (top == height_) {  // nothing selected: the whole image
      bounds_ = Bounds();
      boundsValid_ = true;
      maskFull_ = false;
      return true;
    }
    if (!ReadMaskRow(row.get(), top))
      return false;
    if (std::any_of(begin, end, isSet))
      break;
  }
  int bottom = height_;
  for (;; --bottom) {
    if (!ReadMaskRow(row.get(), bottom - 1))
      return false;
    if (std::any_of(begin, end, isSet))
      break;
  }
  int left = width_;
  int right = 0;
  for (int y = top; y < bottom; ++y) {
    if (!ReadMaskRow(row.get(), y))
      return false;
    const uint8_t* first = std::find_if(begin, end, isSet);
    if (first == end)
      continue;
    const uint8_t* last = std::find_if(std::make_reverse_iterator(end),
                                       std::make_reverse_iterator(begin), isSet)
                              .base();
    left = std::min<int>(left, static_cast<int>(first - begin));
    right = std::max<int>(right, static_cast<int>(last - begin));
  }
  const ShortRect found(static_cast<int16_t>(left), static_cast<int16_t>(top),
                        static_cast<int16_t>(right), static_cast<int16_t>(bottom));
  bool full = false;
  if (found == Bounds()) {
    full = true;
    for (int y = 0; y < height_ && full; ++y) {
      if (!ReadMaskRow(row.get(), y))
        return false;
      full = std::all_of(begin, end, [](uint8_t byte) { return byte == 0xFF; });
    }
  }
  bounds_ = found;
  boundsValid_ = true;
  maskFull_ = full;
  return true;
}

void TiledImage::GetMaskBounds(ShortRect& bounds) const {
  bounds = boundsValid_ || ScanMask() ? bounds_ : Bounds();
}

void TiledImage::SetMaskBounds(const ShortRect& bounds) {
  bounds_ = bounds;
}

bool TiledImage::IsMaskBoundsValid() const {
  return boundsValid_;
}

void TiledImage::SetMaskBoundsValid(bool valid) {
  boundsValid_ = valid;
}

bool TiledImage::HasMask() const {
  return hasMask_;
}

void TiledImage::SetHasMask(bool has) {
  hasMask_ = has;
}

bool TiledImage::IsMaskFull() const {
  return maskFull_;
}

void TiledImage::SetMaskFull(bool full) {
  maskFull_ = full;
}

bool TiledImage::IsPointInMask(int16_t x, int16_t y) const {
  if (!hasMask_ || x < 0 || y < 0 || x >= width_ || y >= height_)
    return false;
  uint8_t byte = 0;
  return TmmReadRect(&byte, 1, Corner(x, y), Corner(x + 1, y + 1), kFormatMask, handle_) ==
             kStatusOk &&
         byte != 0;
}
