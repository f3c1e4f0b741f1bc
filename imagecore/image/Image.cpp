/*
 * Supplies the behaviour images share: clipped reads and writes, blending through the selection
 * mask, fills, and forwarding to a delegate. Rectangle calls are cut to the image and end in the
 * virtual ReadRows and WriteRows, which a storing class overrides and which otherwise go to
 * delegate_. Bilevel and palette pixels cannot be mixed or filled directly, so those operations
 * wrap this image in a ConvertedView and start again on grey or RGB. Mask queries also follow the
 * delegate, and an image without one has no mask.
 */
#include "imagecore/image/Image.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/pixels/ConverterRows.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/pixels/RowOps.h"

using imagecore::AllocateBytes;
using imagecore::BackgroundByte;
using imagecore::PadTo4;
using imagecore::RowBytes;

namespace imagecore {

std::unique_ptr<uint8_t[]> AllocateBytes(int64_t bytes) {
  if (bytes < 0 || static_cast<uint64_t>(bytes) > SIZE_MAX)
    return nullptr;
  // A request for zero bytes still allocates one, so callers can take null as failure without
  // looking at the size.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[std::max<int64_t>(bytes, 1)]);
}

bool BufferHoldsRows(const Image& image, const uint8_t* buffer, int32_t stride,
                     const ShortRect& rect, PixelFormat format) {
  // Only the length of one row can be checked; that the buffer holds enough rows is the caller's
  // duty.
  return buffer && stride >= RowBytes(image.Type(), rect.right - rect.left, format);
}

bool RowsArgumentsValid(const Image& image, const uint8_t* buffer, int32_t stride,
                        const ShortRect& rect, PixelFormat format) {
  // Row transfers do no clipping, so the rectangle must hold pixels and lie wholly inside the
  // image.
  return !rect.IsEmpty() && rect.left >= 0 && rect.top >= 0 && rect.right <= image.Width() &&
         rect.bottom <= image.Height() && BufferHoldsRows(image, buffer, stride, rect, format);
}

bool MakeShortRect(int32_t left, int32_t top, int32_t right, int32_t bottom, ShortRect& out) {
  // Callers add offsets as 32-bit values, so a sum such as 32000 + 1000 arrives whole and is
  // refused here. On refusal the output is left as it was.
  auto fits = [](int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
  if (!fits(left) || !fits(top) || !fits(right) || !fits(bottom))
    return false;
  out = ShortRect(static_cast<int16_t>(left), static_cast<int16_t>(top),
                  static_cast<int16_t>(right), static_cast<int16_t>(bottom));
  return true;
}

}  // namespace imagecore

namespace {

// Side of the block that fills write tile by tile.
constexpr int kFillTile = 64;

bool Inside(const ShortRect& rect, const Image& image) {
  return rect.left >= 0 && rect.top >= 0 && rect.right <= image.Width() &&
         rect.bottom <= image.Height();
}

// Where a clipped rectangle lands in the caller's buffer: the cut rectangle,
// the buffer advanced to its first pixel, and for packed rows the bit at which
// the cut starts inside the first byte.
struct ClippedBlock {
  ShortRect cut;
  uint8_t* buffer;
  int bitShift;
};

bool ClipToImage(const Image& image, uint8_t* buffer, int32_t stride, const ShortRect& rect,
                 PixelFormat format, ClippedBlock& out) {
  if (!out.cut.Intersect(rect, image.Bounds()))
    return false;
  // A rectangle starting at row -5 is cut to row 0, so the buffer moves on by 5 rows.
  uint8_t* p = buffer + int64_t{out.cut.top - rect.top} * stride;
  const int skip = out.cut.left - rect.left;
  out.bitShift = 0;
  if (image.Type() == kImageBilevel) {
    // If 13 packed pixels are cut off at the left, the pointer moves 1 byte and the remaining
    // shift is 5 bits.
    p += skip / 8;
    out.bitShift = skip % 8;
  } else {
    p += int64_t{skip} * ChannelCount(format);
  }
  out.buffer = p;
  return true;
}

}  // namespace

// The delegate and the last error are not taken from the other image. A constructor cannot report
// that the palette copy failed; the palette is then null, which a cloning caller has to check.
Image::Image(const Image& other)
    : type_(other.type_),
      width_(other.width_),
      height_(other.height_),
      resolution_(other.resolution_),
      format_(other.format_) {
  SetPaletteCopy(other.palette_.get());
}

Image::~Image() = default;

Image* Image::Clone() {
  return nullptr;
}

ImageStatus Image::CopyFrom(Image& source, ProgressScope* progress) {
  ImageStatus status = Create(source.Type(), source.Width(), source.Height(), source.GetPalette());
  if (status != kStatusOk)
    return status;
  resolution_ = source.Resolution();
  // The intersection of both formats leaves out channels that only one side holds.
  status = CopyImage(*this, source, source.Format() & format_, false, progress, kScaleBilinear);
  // A cancelled copy also ends with a status other than kStatusOk, so a partly copied picture is
  // released as well.
  if (status != kStatusOk)
    Release();
  return status;
}

ImageStatus Image::Create(ImageType, int16_t, int16_t, const Palette*) {
  return SetError(kErrorUnsupported);
}

void Image::Release() {}

ImageStatus Image::ReadRect(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                            PixelFormat format, int) {
  return ReadRectClipped(buffer, stride, rect, format, 1);
}

ImageStatus Image::ReadRectClipped(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                   PixelFormat format, int) {
  return TransferClipped(buffer, stride, rect, format, false);
}

ImageStatus Image::WriteRectClipped(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                    PixelFormat format, int) {
  return TransferClipped(buffer, stride, rect, format, true);
}

// Serves clipped reads and writes alike. The part inside the image is passed to the row methods,
// while the part outside is filled with background on a read and ignored on a write.
ImageStatus Image::TransferClipped(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                                   PixelFormat format, bool write) {
  if (format == 0)
    format = format_;
  // An empty rectangle succeeds before the buffer is looked at, so its buffer may even be null.
  if (rect.IsEmpty())
    return kStatusOk;
  if (!imagecore::BufferHoldsRows(*this, buffer, stride, rect, format))
    return kStatusBadArgument;
  auto rows = [&](uint8_t* p, int32_t s, const ShortRect& r) {
    return write ? WriteRows(p, s, r, format, 1) : ReadRows(p, s, r, format, 1);
  };
  if (Inside(rect, *this))
    return rows(buffer, stride, rect);

  // The whole rectangle is filled first and the inner part then read over it, so pixels past the
  // edges keep the background. A write skips this, because the buffer holds the caller's input.
  if (!write) {
    const int64_t rowBytes = RowBytes(type_, rect.right - rect.left, format);
    for (int row = 0; row < rect.bottom - rect.top; ++row)
      std::memset(buffer + int64_t{row} * stride, BackgroundByte(format), rowBytes);
  }
  ClippedBlock block;
  // With no overlap there is nothing to move; a read has already delivered a rectangle of
  // background.
  if (!ClipToImage(*this, buffer, stride, rect, format, block))
    return kStatusOk;
  if (block.bitShift == 0)
    return rows(block.buffer, stride, block.cut);

  // Packed rows that start inside a byte of the caller's rows go through a
  // block of their own.
  const int width = block.cut.right - block.cut.left;
  const int height = block.cut.bottom - block.cut.top;
  const int32_t tempStride = (width + 7) / 8;
  auto temp = AllocateBytes(int64_t{height} * tempStride);
  if (!temp)
    return kStatusNoMemory;
  auto callerRow = [&](int row) { return block.buffer + int64_t{row} * stride; };
  auto tempRow = [&](int row) { return temp.get() + int64_t{row} * tempStride; };
  if (write) {
    // Shifts each row so that its first pixel lies at the first bit, where the row methods expect
    // it.
    for (int row = 0; row < height; ++row)
      ExtractBitSpan(tempRow(row), callerRow(row), block.bitShift, block.bitShift + width);
    return rows(temp.get(), tempStride, block.cut);
  }
  const ImageStatus status = rows(temp.get(), tempStride, block.cut);
  // Only the bits of the cut are replaced, so background bits sharing the first or last byte
  // survive.
  if (status == kStatusOk)
    for (int row = 0; row < height; ++row)
      InsertBitSpan(callerRow(row), block.bitShift, block.bitShift + width, tempRow(row));
  return status;
}

ImageStatus Image::WriteRect(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                             PixelFormat format, int, bool blend) {
  if (format == 0)
    format = format_;
  // Blending needs a mask to read, so without one the pixels are written as they are.
  if (!blend || !HasMask() || !(format_ & kFormatMask))
    return WriteRectClipped(buffer, stride, rect, format, 1);
  if (rect.IsEmpty())
    return kStatusOk;
  if (!imagecore::BufferHoldsRows(*this, buffer, stride, rect, format))
    return kStatusBadArgument;
  const int width = rect.right - rect.left;
  const int rows = rect.bottom - rect.top;

  // Blending needs byte pixels: bits and palette indexes are blended as grey
  // or RGB through a converted view of this image.
  if (type_ == kImageBilevel || (type_ == kImagePalette && format == kFormatOneChannel)) {
    const bool bits = type_ == kImageBilevel;
    // The indexes in the buffer cannot be turned into colours without the palette.
    if (!bits && !palette_)
      return kStatusBadArgument;
    const int pixelBytes = bits ? 1 : 3;
    // Rows are padded to four bytes: 5 RGB pixels take 15 bytes and a stride of 16.
    const int32_t bytesStride = static_cast<int32_t>(PadTo4(int64_t{width} * pixelBytes));
    auto bytes = AllocateBytes(int64_t{rows} * bytesStride);
    if (!bytes)
      return kStatusNoMemory;
    if (bits)
      UnpackBilevelRows(buffer, bytes.get(), rows, width, stride, bytesStride);
    else
      PaletteToRgbRows(buffer, bytes.get(), rows, width, stride, bytesStride, *palette_, 1, 3);
    ConvertedView view;
    const ImageStatus status = view.Attach(*this, bits ? kImageGrey : kImageRgb, nullptr, 0);
    if (status != kStatusOk)
      return status;
    // The view is grey or RGB, so this nested call passes the branch above and blends bytes; the
    // view converts the result back when it writes to this image.
    return view.WriteRect(bytes.get(), bytesStride, rect, bits ? format : kFormatThreeChannels, 1,
                          blend);
  }

  // The present pixels in stride-wide rows, then the mask one byte a pixel.
  auto present = AllocateBytes(int64_t{rows} * (int64_t{stride} + width));
  if (!present)
    return kStatusNoMemory;
  uint8_t* mask = present.get() + int64_t{rows} * stride;
  ImageStatus status = ReadRect(present.get(), stride, rect, format, 1);
  if (status == kStatusOk)
    status = ReadRect(mask, width, rect, kFormatMask, 1);
  if (status != kStatusOk)
    return status;
  // The mix is built in the block of present pixels, which is what gets written; the caller's
  // buffer serves only as input.
  for (int row = 0; row < rows; ++row)
    BlendRowThroughMask(present.get() + int64_t{row} * stride, buffer + int64_t{row} * stride,
                        mask + int64_t{row} * width, width, format, 1);
  // The clipped write is called directly, since going through WriteRect with blend set would mix
  // the pixels a second time.
  return WriteRectClipped(present.get(), stride, rect, format, 1);
}

namespace {

// Writes a filled 64 x 64 block over the rectangle: bands of 64 rows from the
// top, tiles of 64 columns from the left, the last ones cut to the rectangle.
ImageStatus WriteTiles(Image& image, uint8_t* block, int pixelBytes, const ShortRect& rect,
                       PixelFormat format, bool blend) {
  // The counters are int, so adding 64 near the right end of the 16-bit range does not wrap. A
  // rectangle 150 wide gets tiles of 64, 64 and 22 columns.
  for (int top = rect.top; top < rect.bottom; top += kFillTile) {
    const int bottom = std::min<int>(top + kFillTile, rect.bottom);
    for (int left = rect.left; left < rect.right; left += kFillTile) {
      const int right = std::min<int>(left + kFillTile, rect.right);
      const ShortRect tile(static_cast<int16_t>(left), static_cast<int16_t>(top),
                           static_cast<int16_t>(right), static_cast<int16_t>(bottom));
      // The stride stays that of the full block even for a narrower tile. A failure stops the
      // fill, and tiles written before it remain.
      const ImageStatus status =
          image.WriteRect(block, kFillTile * pixelBytes, tile, format, 1, blend);
      if (status != kStatusOk)
        return status;
    }
  }
  return kStatusOk;
}

}  // namespace

ImageStatus Image::FillRectValue(uint8_t value, const ShortRect& rect, PixelFormat format,
                                 bool blend) {
  if (format == 0)
    format = format_;
  if (type_ == kImageBilevel || (type_ == kImagePalette && format == kFormatOneChannel)) {
    const bool bits = type_ == kImageBilevel;
    // The value is a palette index here, so it must name an existing entry.
    if (!bits && (!palette_ || value >= palette_->Count()))
      return kStatusBadArgument;
    ConvertedView view;
    const ImageStatus status = view.Attach(*this, bits ? kImageGrey : kImageRgb, nullptr, 0);
    if (status != kStatusOk)
      return status;
    // The view is grey, so this call does not come back to this branch but fills with bytes.
    if (bits)
      return view.FillRectValue(value, rect, format, blend);
    const PaletteEntry entry = palette_->Entry(value);
    // The index becomes its colour, because the view takes RGB and finds the index again on
    // writing.
    const uint8_t rgb[3] = {entry.red, entry.green, entry.blue};
    return view.FillRectColor(rgb, rect, kFormatThreeChannels, blend);
  }
  const int pixelBytes = ChannelCount(format);
  auto block = AllocateBytes(int64_t{kFillTile} * kFillTile * pixelBytes);
  if (!block)
    return kStatusNoMemory;
  // One value goes into each byte, so in a format of several channels all of them get the same
  // value.
  std::memset(block.get(), value, size_t{kFillTile} * kFillTile * pixelBytes);
  return WriteTiles(*this, block.get(), pixelBytes, rect, format, blend);
}

ImageStatus Image::FillRectColor(const uint8_t* rgb, const ShortRect& rect, PixelFormat format,
                                 bool blend) {
  if (format == 0)
    format = format_;
  const int pixelBytes = ChannelCount(format);
  if (pixelBytes == 1) {
    // A one-channel format uses just the first component, so for grey or the mask the caller puts
    // the value there.
    uint8_t value = rgb[0];
    if (type_ == kImagePalette && format == kFormatOneChannel && palette_) {
      // For palette pixels the colour is looked up in the inverse table to get an index; without a
      // table, entry 0 is used.
      const uint8_t* inverse = palette_->InverseTable();
      value = inverse ? inverse[InverseCell(rgb[0], rgb[1], rgb[2])] : 0;
    }
    return FillRectValue(value, rect, format, blend);
  }
  // The colour has three components, so formats with two or four channels have no matching block.
  if (pixelBytes != 3)
    return kStatusBadArgument;
  auto block = AllocateBytes(int64_t{kFillTile} * kFillTile * 3);
  if (!block)
    return kStatusNoMemory;
  for (int i = 0; i < kFillTile * kFillTile; ++i)
    std::memcpy(block.get() + i * 3, rgb, 3);
  return WriteTiles(*this, block.get(), 3, rect, format, blend);
}

int16_t Image::TileWidth() const {
  return 128;
}
int16_t Image::TileHeight() const {
  return 128;
}

// Null tells the caller that the rows cannot be addressed directly and have to be fetched with
// ReadRows.
const uint8_t* Image::RowsInMemory(int32_t&) const {
  return nullptr;
}

// Without a delegate the whole image is reported, although IsMaskBoundsValid answers false in that
// case.
void Image::GetMaskBounds(ShortRect& bounds) const {
  if (delegate_)
    delegate_->GetMaskBounds(bounds);
  else
    bounds = Bounds();
}

// The mask setters do nothing without a delegate, so the getters go on reporting that there is no
// mask.
void Image::SetMaskBounds(const ShortRect& bounds) {
  if (delegate_)
    delegate_->SetMaskBounds(bounds);
}

bool Image::IsMaskBoundsValid() const {
  return delegate_ && delegate_->IsMaskBoundsValid();
}

void Image::SetMaskBoundsValid(bool valid) {
  if (delegate_)
    delegate_->SetMaskBoundsValid(valid);
}

bool Image::HasMask() const {
  return delegate_ && delegate_->HasMask();
}

void Image::SetHasMask(bool has) {
  if (delegate_)
    delegate_->SetHasMask(has);
}

bool Image::IsMaskFull() const {
  return delegate_ && delegate_->IsMaskFull();
}

void Image::SetMaskFull(bool full) {
  if (delegate_)
    delegate_->SetMaskFull(full);
}

bool Image::IsPointInMask(int16_t x, int16_t y) const {
  return delegate_ && delegate_->IsPointInMask(x, y);
}

ImageStatus Image::ReadRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                            PixelFormat format, int) {
  if (!delegate_)
    return SetError(kErrorUnsupported);
  // Coordinates and format pass through unchanged, so a view that moves or converts pixels has to
  // override this.
  return delegate_->ReadRows(buffer, stride, rect, format, 1);
}

ImageStatus Image::WriteRows(uint8_t* buffer, int32_t stride, const ShortRect& rect,
                             PixelFormat format, int) {
  if (!delegate_)
    return SetError(kErrorUnsupported);
  return delegate_->WriteRows(buffer, stride, rect, format, 1);
}

ImageStatus Image::CopyAttributes(const Image& other) {
  type_ = other.type_;
  width_ = other.width_;
  height_ = other.height_;
  resolution_ = other.resolution_;
  format_ = other.format_;
  // The other attributes are already changed when the palette copy fails, so the caller must not
  // use the image after kStatusNoMemory.
  return SetPaletteCopy(other.palette_.get()) ? kStatusOk : kStatusNoMemory;
}

// Keeps the detailed code in error_ and answers the general status, so that callers can return the
// result of this call directly.
ImageStatus Image::SetError(int32_t code) {
  error_ = code;
  return kStatusImageError;
}

// Shrinks the rectangle around its centre to the image's proportions. It fits the longer side of
// the image first and, if the other side then overflows the box, fits that one instead.
void Image::FitRectToAspect(ShortRect& rect) const {
  if (width_ <= 0 || height_ <= 0)
    return;
  const int boxWidth = rect.right - rect.left;
  const int boxHeight = rect.bottom - rect.top;
  const double ratio = double(width_) / height_;
  int w;
  int h;
  if (ratio > 1) {
    w = boxWidth;
    // A 400 x 200 image in a 100 x 100 box gives w = 100 and h = 50.
    h = static_cast<int>(boxWidth / ratio);
    // In a box of 100 x 20 the height of 50 is too much, so the width becomes 20 / 50 * 100 = 40
    // and the height 20.
    if (boxHeight < h) {
      w = static_cast<int>(double(boxHeight) / h * boxWidth);
      h = boxHeight;
    }
  } else {
    w = static_cast<int>(ratio * boxHeight);
    h = boxHeight;
    // A 200 x 400 image in a 100 x 400 box first gets a width of 200; it is cut to 100 and the
    // height to 200.
    if (boxWidth < w) {
      h = static_cast<int>(boxHeight * (double(boxWidth) / w));
      w = boxWidth;
    }
  }
  // Half of the spare space goes to each side. The division drops the remainder, so with 25 spare
  // pixels the inset is 12 and the result is one pixel larger than computed.
  rect.Deflate(static_cast<int16_t>((boxWidth - w) / 2), static_cast<int16_t>((boxHeight - h) / 2));
}

// Common start of row transfers in views: it replaces a format of 0 in the caller's variable,
// checks the arguments, and only then reports a view that has no source.
ImageStatus Image::BeginRows(const uint8_t* buffer, int32_t stride, const ShortRect& rect,
                             PixelFormat& format) {
  if (format == 0)
    format = format_;
  if (!imagecore::RowsArgumentsValid(*this, buffer, stride, rect, format))
    return kStatusBadArgument;
  return delegate_ ? kStatusOk : SetError(kErrorUnsupported);
}

bool Image::SetPaletteCopy(const Palette* palette) {
  // Having no palette to copy counts as success; false is kept for a failed allocation.
  if (!palette) {
    palette_.reset();
    return true;
  }
  // The new copy is made before reset drops the old one, so the argument may be this image's own
  // palette. If memory runs out the old palette is lost too.
  palette_.reset(new (std::nothrow) Palette(*palette));
  return palette_ != nullptr;
}
