/*
 * Builds a packed bitmap in one global-memory block, or takes over such a block from outside, and
 * describes its layout in the fields that the base class uses to move rows. Create and
 * AttachHandle both prepare everything in locals and call Release only when nothing can fail any
 * more, so a refused call leaves the present image as it was. LockBits and Unlock form a pair, and
 * DetachHandle ends this object's ownership of the block.
 */
#include "imagecore/image/DibImage.h"

#include <cstdlib>
#include <cstring>

#include "imagecore/base/PictureLimits.h"

namespace {

constexpr uint32_t kHeaderSize = sizeof(BitmapInfoHeader);
constexpr int32_t kPelsPerMeterAt75Dpi = 2952;

// Rounds the row's bits up to bytes and then to a multiple of four: 10 pixels of 24 bits are 240
// bits, 30 bytes, and a stride of 32.
int32_t DibStride(int32_t width, int bits) {
  return ((width * bits + 7) / 8 + 3) & ~3;
}

// Releases the lock of a block on every path out.
class BlockLock {
 public:
  explicit BlockLock(platform::GlobalHandle handle)
      : handle_(handle), bytes_(static_cast<uint8_t*>(platform::GlobalLock(handle))) {}
  // A failed lock leaves bytes_ null, and then there is nothing to unlock.
  ~BlockLock() {
    if (bytes_)
      platform::GlobalUnlock(handle_);
  }
  uint8_t* Bytes() const { return bytes_; }

 private:
  platform::GlobalHandle handle_;
  uint8_t* bytes_;
};

// The table an 8-bit bitmap of greys carries: entry i is (i, i, i).
bool IsGreyRamp(const uint8_t* table, uint32_t entries) {
  // A shorter table makes a palette image even when all its entries are grey, because a grey image
  // needs an entry for each byte value.
  if (entries != 256)
    return false;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = table + i * 4;
    if (e[0] != i || e[1] != i || e[2] != i)
      return false;
  }
  return true;
}

}  // namespace

Image* DibImage::Clone() {
  return CloneOf(*this);
}

ImageStatus DibImage::Create(ImageType type, int16_t width, int16_t height,
                             const Palette* palette) {
  if (!StorableType(type) || width < 1 || height < 1 ||
      (type == kImagePalette && (!palette || palette->Count() < 1)))
    return kStatusBadArgument;
  const int bits = BitsPerPixel(type);
  const int32_t stride = DibStride(width, bits);
  const uint32_t entries = type == kImageBilevel   ? 2
                           : type == kImageGrey    ? 256
                           : type == kImagePalette ? uint32_t(palette->Count())
                                                   : 0;
  // The pixels follow the header and four bytes for each colour: a grey image has 40 + 256 * 4 =
  // 1064.
  const int32_t bitsOffset = static_cast<int32_t>(kHeaderSize + entries * 4);
  const size_t bytes = size_t(bitsOffset) + size_t(stride) * size_t(height);

  platform::GlobalHandle block = platform::GlobalAlloc(bytes, true);
  if (!block)
    return kStatusNoMemory;
  std::unique_ptr<Palette> copy;
  // The copy is taken before the old palette is replaced below, so the argument may be this
  // image's own palette.
  if (type == kImagePalette) {
    copy.reset(new (std::nothrow) Palette(*palette));
    if (!copy) {
      platform::GlobalFree(block);
      return kStatusNoMemory;
    }
  }
  auto* p = static_cast<uint8_t*>(platform::GlobalLock(block));
  const BitmapInfoHeader header = {kHeaderSize,
                                   width,
                                   height,
                                   1,
                                   uint16_t(bits),
                                   0,
                                   uint32_t(stride) * uint32_t(height),
                                   kPelsPerMeterAt75Dpi,
                                   kPelsPerMeterAt75Dpi,
                                   entries,
                                   0};
  std::memcpy(p, &header, kHeaderSize);
  uint8_t* table = p + kHeaderSize;
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t* e = table + i * 4;
    if (type == kImagePalette) {
      const PaletteEntry c = palette->Entry(static_cast<uint8_t>(i));
      e[0] = c.blue;
      e[1] = c.green;
      e[2] = c.red;
    } else {
      // Bilevel entries become 0 and 255, so a set bit is white, which the 0xFF fill of the rows
      // relies on.
      const uint8_t v = type == kImageBilevel ? uint8_t(i * 255) : uint8_t(i);
      e[0] = e[1] = e[2] = v;
    }
  }
  std::memset(p + bitsOffset, 0xFF, size_t(stride) * size_t(height));
  platform::GlobalUnlock(block);

  Release();
  block_ = block;
  palette_ = std::move(copy);
  type_ = type;
  width_ = width;
  height_ = height;
  resolution_ = 75;
  format_ = FormatOfBits(bits);
  rowStride_ = stride;
  bitsOffset_ = bitsOffset;
  colorTableOffset_ = static_cast<int32_t>(kHeaderSize);
  // The header above holds a positive height, which means bottom-up rows; the two must agree.
  bottomUp_ = true;
  swapRedBlue_ = type == kImageRgb;
  return kStatusOk;
}

ImageStatus DibImage::AttachHandle(platform::GlobalHandle handle) {
  // Adopting the block already held would let Release free it just before it is stored again.
  if (!handle || handle == block_)
    return kStatusBadArgument;
  const size_t blockSize = platform::GlobalSize(handle);
  BlockLock lock(handle);
  const uint8_t* p = lock.Bytes();
  if (!p)
    return SetError(kErrorNoMemory);
  BitmapInfoHeader h;
  if (blockSize < kHeaderSize)
    return kStatusBadArgument;
  std::memcpy(&h, p, kHeaderSize);

  const int bits = h.bitCount;
  if (h.size < kHeaderSize || h.size > blockSize || h.compression != 0 ||
      (bits != 1 && bits != 8 && bits != 24 && bits != 32))
    return kStatusBadArgument;
  // Widening first matters for a height of INT32_MIN, whose absolute value does not fit 32 bits.
  const int64_t rows = std::llabs(int64_t{h.height});
  if (imagecore::CheckPictureSize(h.width, rows) != imagecore::SizeFault::kNone)
    return kStatusBadArgument;
  // The shift is evaluated only below 24 bits, so it stays within the width of the type. Deeper
  // bitmaps may still carry a table of up to 256 colours, which has to be skipped.
  if (h.clrUsed > 256 || (bits < 24 && h.clrUsed > (1u << bits)))
    return kStatusBadArgument;
  // A count of zero stands for the full table at 1 and 8 bits and for no table at the deeper
  // formats.
  const uint32_t entries = h.clrUsed ? h.clrUsed : bits == 1 ? 2 : bits == 8 ? 256 : 0;
  const int32_t stride = DibStride(h.width, bits);
  // The sum is kept in 64 bits so that a large header size cannot wrap round and pass the length
  // check. This check also covers the colour table read below.
  const uint64_t bitsOffset = uint64_t{h.size} + uint64_t{entries} * 4;
  if (bitsOffset + uint64_t(stride) * uint64_t(rows) > blockSize)
    return kStatusBadArgument;

  // The header states its own size and may be longer than 40 bytes, so the table is found through
  // that size.
  const uint8_t* table = p + h.size;
  ImageType type = bits == 1 ? kImageBilevel : bits == 24 ? kImageRgb : kImageFourChannel;
  std::unique_ptr<Palette> palette;
  if (bits == 8) {
    type = IsGreyRamp(table, entries) ? kImageGrey : kImagePalette;
    if (type == kImagePalette) {
      palette.reset(new (std::nothrow) Palette(static_cast<int>(entries)));
      if (!palette)
        return kStatusNoMemory;
      for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = table + i * 4;
        palette->SetEntry(static_cast<int>(i), PaletteEntry{e[2], e[1], e[0]});
      }
    }
  }

  // From here on the block belongs to this image; on every return above it is still the caller's.
  Release();
  block_ = handle;
  palette_ = std::move(palette);
  type_ = type;
  width_ = static_cast<int16_t>(h.width);
  height_ = static_cast<int16_t>(rows);
  // Bitmaps from the clipboard often carry no resolution.
  const int64_t dotsPerInch = (int64_t{h.xPelsPerMeter} * 254 + 5000) / 10000;
  resolution_ = dotsPerInch > 0 ? static_cast<int32_t>(dotsPerInch) : 75;
  format_ = FormatOfBits(bits);
  rowStride_ = stride;
  bitsOffset_ = static_cast<int32_t>(bitsOffset);
  colorTableOffset_ = static_cast<int32_t>(h.size);
  bottomUp_ = h.height > 0;
  swapRedBlue_ = type == kImageRgb;
  return kStatusOk;
}

uint8_t* DibImage::LockBits() {
  // In a bottom-up bitmap the address returned is that of the image's last row. Each successful
  // call needs one Unlock.
  auto* p = static_cast<uint8_t*>(platform::GlobalLock(block_));
  return p ? p + bitsOffset_ : nullptr;
}

void DibImage::Unlock() {
  platform::GlobalUnlock(block_);
}

platform::GlobalHandle DibImage::DetachHandle() {
  platform::GlobalHandle handle = block_;
  // Clearing the field keeps the destructor from freeing a block the caller now owns; size, type
  // and palette stay as they were.
  block_ = nullptr;
  return handle;
}
