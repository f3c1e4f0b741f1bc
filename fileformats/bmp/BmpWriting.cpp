// SDXBMPImageDocFile: writing a bitmap.
#include "fileformats/bmp/BMPImageDocFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "fileformats/bmp/BmpFileParts.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/base/Progress.h"
#include "imagecore/image/Image.h"
#include "imagecore/image/ImageTypes.h"
#include "imagecore/pixels/Palette.h"

using namespace bmpfile;

namespace {

// How one picture row becomes one stored row; the padding is zeroed.
void EncodeRow(const uint8_t* row, uint8_t* stored, int bits, int32_t width, int32_t stride) {
  int32_t used = 0;
  switch (bits) {
    case 24:
      // The picture row holds red, green, blue; a bitmap stores blue first, so the outer two bytes
      // of each pixel change places.
      for (int32_t x = 0; x < width; ++x, row += 3) {
        stored[3 * x] = row[2];
        stored[3 * x + 1] = row[1];
        stored[3 * x + 2] = row[0];
      }
      used = 3 * width;
      break;
    case 4:
      // Two pixels share a byte, the left one in the high four bits. With width 5, three bytes are
      // used and the last holds pixel 4 above a zero low half, since row[5] would lie past the
      // row.
      for (int32_t x = 0; x < width; x += 2) {
        const uint8_t low = x + 1 < width ? row[x + 1] & 0x0F : 0;
        stored[x / 2] = static_cast<uint8_t>((row[x] & 0x0F) << 4 | low);
      }
      used = (width + 1) / 2;
      break;
    case 1:
      used = (width + 7) / 8;
      std::memcpy(stored, row, used);
      // With width 10, two bytes are used and 10 % 8 is 2, so the mask is 0xFF << 6 cut to a byte,
      // 0xC0, which keeps just the last two pixels.
      if (width % 8)  // the bits past the last pixel
        stored[used - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
      break;
    default:
      used = width;
      std::memcpy(stored, row, used);
      break;
  }
  // The stride must be at least `used`; the stored buffer is reused from band to band, so old
  // bytes would otherwise end up in the padding.
  std::memset(stored + used, 0, stride - used);
}

// What the writer stores for a colour kind: bits a pixel and table entries.
struct WriteLayout {
  int bits;
  uint32_t entries;
};

bool LayoutForKind(int32_t kind, const Palette* palette, WriteLayout& layout) {
  switch (kind) {
    case kImageRgb:
      layout = {24, 0};
      return true;
    case kImageBilevel:
      layout = {1, 2};
      return true;
    case kImagePalette:
      if (!palette)
        return false;
      // Exactly 16 colours give four bits a pixel. Any other count, even a smaller one, is stored
      // as eight bits with a full 256-entry table.
      layout = palette->Count() == 16 ? WriteLayout{4, 16} : WriteLayout{8, 256};
      return true;
    case kImageGrey:
      layout = {8, 256};
      return true;
    default:
      return false;
  }
}

// Fills `table` with `entries` colour-table entries for the kind.
void FillColorTable(uint8_t* table, int32_t kind, const Palette* palette, uint32_t entries) {
  // Clearing first leaves the fourth byte of each entry zero and makes the entries beyond a short
  // palette black.
  std::memset(table, 0, 4 * entries);
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t* entry = table + 4 * i;
    if (kind == kImagePalette) {
      if (static_cast<int>(i) >= palette->Count())
        break;
      const PaletteEntry color = palette->Entry(static_cast<uint8_t>(i));
      entry[0] = color.blue;
      entry[1] = color.green;
      entry[2] = color.red;
    } else {
      // Bilevel: black then white; grey: the ramp.
      const uint8_t level = kind == kImageBilevel ? static_cast<uint8_t>(i ? 255 : 0) : static_cast<uint8_t>(i);
      entry[0] = entry[1] = entry[2] = level;
    }
  }
}

}  // namespace

// Kind and size are checked before the stream is opened, so an unsupported picture leaves the
// target untouched. The members set here must be in place before WriteBitmap, which takes the
// depth, stride and data offset from them.
int32_t SDXBMPImageDocFile::WriteImage(Image& source, ProgressSink* progress) {
  WriteLayout layout;
  if (width_ < 1 || height_ < 1 || !LayoutForKind(colorKind_, palette_, layout))
    return SetError(kImageErrorUnsupported);
  FileStream* stream = GetFile();
  if (!stream || !stream->Open(kOpenForSave))
    return SetError(kImageErrorCannotOpen);
  const bool inMemory = stream->IsInMemory();
  bitsPerPixel_ = static_cast<int16_t>(layout.bits);
  rowStride_ = RowStride(width_, layout.bits);
  // A bitmap in memory has no file header. For 256 entries the offset is 14 + 40 + 1024 = 1078 in
  // a file and 1064 in memory.
  dataOffset_ = (inMemory ? 0 : kFileHeaderSize) + kInfoHeaderSize + 4 * layout.entries;

  EImageError error = WriteBitmap(*stream, source, layout.entries, progress);
  // A failed write throws the new file away, so a safe save keeps the old one.
  if (stream->Close(error != kImageErrorNone) != 0 && error == kImageErrorNone)
    error = kImageErrorCannotWrite;
  return SetError(error);
}

EImageError SDXBMPImageDocFile::WriteBitmap(FileStream& stream, Image& source, uint32_t entries,
                                            ProgressSink* progress) {
  const uint32_t imageSize = static_cast<uint32_t>(height_) * static_cast<uint32_t>(rowStride_);

  // Room for the largest case, both headers and a full table; `p` marks how much of it was really
  // filled, and just that much is written.
  uint8_t headers[kFileHeaderSize + kInfoHeaderSize + 4 * kMaxTableEntries];
  uint8_t* p = headers;
  if (!stream.IsInMemory()) {
    p = StoreU16(p, kBitmapType);
    p = StoreU32(p, dataOffset_ + imageSize);
    p = StoreU32(p, 0);  // two reserved words
    p = StoreU32(p, dataOffset_);
  }
  p = StoreU32(p, kInfoHeaderSize);
  p = StoreU32(p, static_cast<uint32_t>(width_));
  p = StoreU32(p, static_cast<uint32_t>(height_));  // positive: rows from the bottom
  p = StoreU16(p, 1);
  p = StoreU16(p, static_cast<uint16_t>(bitsPerPixel_));
  p = StoreU32(p, 0);  // no compression
  p = StoreU32(p, imageSize);
  p = StoreU32(p, PixelsPerMetre(xResolution_));
  p = StoreU32(p, PixelsPerMetre(yResolution_));
  p = StoreU32(p, entries);
  p = StoreU32(p, 0);
  FillColorTable(p, colorKind_, palette_, entries);
  p += 4 * entries;
  if (!WriteExact(stream, headers, p - headers))
    return kImageErrorCannotWrite;

  Band band;
  if (!band.Allocate(colorKind_, width_, rowStride_))
    return kImageErrorNoMemory;

  // Bands go out in file order, the bottom band first, so every write follows
  // the one before and no stream has to grow past its end.
  ProgressScope scope(progress);
  // With 10 rows and bands of 4, the bands start at picture rows 6, 2 and 0, the last holding the
  // 2 rows left over.
  for (int32_t written = 0; written < height_;) {
    const int32_t n = std::min(kBandRows, height_ - written);
    const int32_t top = height_ - written - n;
    const ShortRect rect(0, static_cast<int16_t>(top), width_, static_cast<int16_t>(top + n));
    if (source.ReadRect(band.rows.get(), band.rowBytes, rect, band.format, 1) != kStatusOk)
      return kImageErrorRowsRefused;
    // Rows are turned over inside the band as well: its lowest picture row becomes stored row 0.
    for (int32_t i = 0; i < n; ++i)
      EncodeRow(band.PictureRow(n - 1 - i), band.StoredRow(i), bitsPerPixel_, width_,
                rowStride_);
    if (!WriteExact(stream, band.stored.get(), int64_t{n} * rowStride_))
      return kImageErrorCannotWrite;
    written += n;
    // Asked once the band is out. A cancel is returned as an error, so WriteImage closes the
    // stream the way it does after a failed write.
    if (CancelledAfter(scope, written, height_))
      return kImageErrorCancelled;
  }
  return kImageErrorNone;
}
