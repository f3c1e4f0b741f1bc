#include "fileformats/bmp/BMPImageDocFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "imagecore/base/FileStream.h"
#include "imagecore/image/Image.h"
#include "imagecore/image/ImageTypes.h"
#include "imagecore/pixels/Palette.h"
#include "imagecore/base/Progress.h"

namespace {

constexpr int kBandRows = 32;
constexpr uint16_t kBitmapType = 0x4D42;  // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;  // the older header with 16-bit sides
constexpr uint32_t kRunLength8 = 1;       // compression: runs of 8-bit pixels
constexpr uint32_t kRunLength4 = 2;       // compression: runs of 4-bit pixels
constexpr uint32_t kBitFields = 3;        // compression: pixels by channel masks
constexpr uint32_t kMasksSize = 12;       // red, green and blue masks
constexpr int16_t kDefaultDpi = 72;
constexpr uint32_t kMaxTableEntries = 256;
constexpr uint32_t kOpenForSave = kOpenCreate | kOpenSafeSave | kOpenReadWrite;

uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint8_t* StoreU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  return p + 2;
}

uint8_t* StoreU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(value >> (8 * i));
  return p + 4;
}

bool ReadExact(FileStream& stream, void* buffer, int64_t bytes) {
  return stream.Read(buffer, static_cast<int32_t>(bytes)) == bytes;
}

bool WriteExact(FileStream& stream, const void* buffer, int64_t bytes) {
  return stream.Write(buffer, static_cast<int32_t>(bytes)) == bytes;
}

bool SeekExact(FileStream& stream, int64_t position) {
  return stream.Seek(kSeekStart, position) == position;
}

// Bytes of one stored row: whole bytes, padded to a multiple of 4.
int32_t RowStride(int32_t width, int bits) {
  return static_cast<int32_t>(((int64_t{width} * bits + 7) / 8 + 3) & ~int64_t{3});
}

// Pixels per metre to dots per inch, to the nearest whole number; a value
// that gives no usable resolution reads as 72.
int16_t DotsPerInch(int32_t pixelsPerMetre) {
  const int64_t dpi = (int64_t{pixelsPerMetre} * 100 + 1969) / 3937;
  return dpi >= 1 && dpi <= imagecore::kMaxPictureSide ? static_cast<int16_t>(dpi) : kDefaultDpi;
}

uint32_t PixelsPerMetre(int16_t dotsPerInch) {
  return dotsPerInch > 0 ? static_cast<uint32_t>((dotsPerInch * 3937 + 50) / 100) : 0;
}

// The fields of the information header that the reader uses.
struct InfoHeader {
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bits;
  uint32_t compression;
  int32_t xPixelsPerMetre;
  int32_t yPixelsPerMetre;
  uint32_t colorsUsed;
};

InfoHeader ParseInfoHeader(const uint8_t* p) {
  return InfoHeader{static_cast<int32_t>(LoadU32(p + 4)),
                    static_cast<int32_t>(LoadU32(p + 8)),
                    LoadU16(p + 12),
                    LoadU16(p + 14),
                    LoadU32(p + 16),
                    static_cast<int32_t>(LoadU32(p + 24)),
                    static_cast<int32_t>(LoadU32(p + 28)),
                    LoadU32(p + 32)};
}

// One band of rows in both forms: as the picture's rows, in PixelFormat 7
// for RGB and 1 otherwise (bilevel rows packed), and as stored rows.
struct Band {
  PixelFormat format = kFormatOneChannel;
  int32_t rowBytes = 0;
  int32_t stride = 0;
  std::unique_ptr<uint8_t[]> rows;
  std::unique_ptr<uint8_t[]> stored;

  bool Allocate(int32_t kind, int32_t width, int32_t storedStride) {
    stride = storedStride;
    format = kind == kImageRgb ? kFormatThreeChannels : kFormatOneChannel;
    rowBytes = static_cast<int32_t>(imagecore::RowBytes(static_cast<ImageType>(kind), width, format));
    rows = imagecore::AllocateBytes(int64_t{kBandRows} * rowBytes);
    stored = imagecore::AllocateBytes(int64_t{kBandRows} * stride);
    return rows && stored;
  }
  uint8_t* PictureRow(int32_t i) const { return rows.get() + size_t(i) * rowBytes; }
  uint8_t* StoredRow(int32_t i) const { return stored.get() + size_t(i) * stride; }
};

// How one stored row becomes one row of the picture.
struct RowDecoder {
  int bits;
  int32_t width;
  bool invert;                 // 1 bit: the table is white then black
  const PaletteEntry* greys;   // 4 and 8 bits: values are replaced by the entry's red

  void Decode(const uint8_t* stored, uint8_t* out) const {
    switch (bits) {
      case 1: {
        const int32_t bytes = (width + 7) / 8;
        for (int32_t i = 0; i < bytes; ++i)
          out[i] = invert ? static_cast<uint8_t>(~stored[i]) : stored[i];
        return;
      }
      case 4:
        for (int32_t x = 0; x < width; ++x)
          out[x] = Value(x % 2 ? stored[x / 2] & 0x0F : stored[x / 2] >> 4);
        return;
      case 8:
        for (int32_t x = 0; x < width; ++x)
          out[x] = Value(stored[x]);
        return;
      default: {
        const int step = bits / 8;  // 3 or 4 bytes, blue first
        for (int32_t x = 0; x < width; ++x, stored += step, out += 3) {
          out[0] = stored[2];
          out[1] = stored[1];
          out[2] = stored[0];
        }
        return;
      }
    }
  }

  uint8_t Value(unsigned index) const {
    return greys ? greys[index].red : static_cast<uint8_t>(index);
  }
};

// The rows of a run-length compressed 8- or 4-bit bitmap, decoded in file
// order (the bottom row first) into rows packed as uncompressed rows are.
// Pixels the data skips or never reaches are index 0; pixels past the width
// are dropped. Every step consumes data, so hostile data cannot loop.
class RunLengthRows {
 public:
  RunLengthRows(FileStream& stream, int bits, int32_t width) : stream_(stream), bits_(bits), width_(width) {}

  // Decodes the next `count` rows into `rows`, `stride` bytes apart. False
  // when the data ends before those rows are complete.
  bool Next(uint8_t* rows, int32_t stride, int32_t count) {
    std::memset(rows, 0, size_t(count) * stride);
    const int32_t first = delivered_;
    delivered_ += count;
    while (!ended_ && row_ < delivered_) {
      const int run = Byte();
      const int value = Byte();
      if (run < 0 || value < 0)
        return false;
      uint8_t* row = rows + size_t(row_ - first) * stride;
      if (run > 0) {
        // A run of `run` pixels; 4-bit runs alternate the two halves.
        for (int i = 0; i < run; ++i)
          Put(row, bits_ == 8 ? value : (i % 2 ? value & 0x0F : value >> 4));
        continue;
      }
      switch (value) {
        case 0:  // end of the row
          x_ = 0;
          ++row_;
          break;
        case 1:  // end of the picture
          ended_ = true;
          break;
        case 2: {  // move right and up
          const int dx = Byte();
          const int dy = Byte();
          if (dx < 0 || dy < 0)
            return false;
          x_ = std::min(x_ + dx, width_);
          row_ += dy;
          break;
        }
        default: {  // `value` pixels as they are, padded to a whole word
          const int bytes = bits_ == 8 ? value : (value + 1) / 2;
          for (int i = 0; i < bytes; ++i) {
            const int b = Byte();
            if (b < 0)
              return false;
            if (bits_ == 8) {
              Put(row, b);
            } else {
              Put(row, b >> 4);
              if (2 * i + 1 < value)
                Put(row, b & 0x0F);
            }
          }
          if (bytes % 2 && Byte() < 0)
            return false;
          break;
        }
      }
    }
    return true;
  }

 private:
  int Byte() {
    if (position_ == size_) {
      size_ = stream_.Read(buffer_, sizeof buffer_);
      position_ = 0;
      if (size_ <= 0)
        return -1;
    }
    return buffer_[position_++];
  }

  void Put(uint8_t* row, int value) {
    if (x_ == width_)
      return;
    if (bits_ == 8)
      row[x_] = static_cast<uint8_t>(value);
    else
      row[x_ / 2] |= static_cast<uint8_t>(x_ % 2 ? value : value << 4);
    ++x_;
  }

  FileStream& stream_;
  const int bits_;
  const int32_t width_;
  int32_t x_ = 0;
  int32_t row_ = 0;        // the row being decoded, counted in file order
  int32_t delivered_ = 0;  // rows handed out so far
  bool ended_ = false;
  uint8_t buffer_[4096];
  int32_t size_ = 0;
  int32_t position_ = 0;
};

// How one picture row becomes one stored row; the padding is zeroed.
void EncodeRow(const uint8_t* row, uint8_t* stored, int bits, int32_t width, int32_t stride) {
  int32_t used = 0;
  switch (bits) {
    case 24:
      for (int32_t x = 0; x < width; ++x, row += 3) {
        stored[3 * x] = row[2];
        stored[3 * x + 1] = row[1];
        stored[3 * x + 2] = row[0];
      }
      used = 3 * width;
      break;
    case 4:
      for (int32_t x = 0; x < width; x += 2) {
        const uint8_t low = x + 1 < width ? row[x + 1] & 0x0F : 0;
        stored[x / 2] = static_cast<uint8_t>((row[x] & 0x0F) << 4 | low);
      }
      used = (width + 1) / 2;
      break;
    case 1:
      used = (width + 7) / 8;
      std::memcpy(stored, row, used);
      if (width % 8)  // the bits past the last pixel
        stored[used - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
      break;
    default:
      used = width;
      std::memcpy(stored, row, used);
      break;
  }
  std::memset(stored + used, 0, stride - used);
}

// Reports the rows done so far; true when the user cancelled.
bool CancelledAfter(ProgressScope& scope, int32_t done, int32_t height) {
  scope.SetPosition(done * 100 / height);
  return scope.IsCancelled() != 0;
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

SDXBMPImageDocFile::SDXBMPImageDocFile() { SetFormatId(kFileFormatBmp); }

SDXDocumentFile* SDXBMPImageDocFile::CreateSDXBMPImageDocFile() {
  return new (std::nothrow) SDXBMPImageDocFile;
}

SDXDocumentFile* SDXBMPImageDocFile::Clone() const {
  return new (std::nothrow) SDXBMPImageDocFile(*this);
}

int32_t SDXBMPImageDocFile::ReadThumbnail() {
  SetThumbnailTried();
  return SetError(kImageErrorNoThumbnail);  // a bitmap stores none
}

int32_t SDXBMPImageDocFile::MapColorKind(int32_t kind, int32_t& stored) {
  if (kind == kImageBilevel || kind == kImagePalette) {
    stored = kind;
    return 1;
  }
  return SDXImageDocFile::MapColorKind(kind, stored);
}

int32_t SDXBMPImageDocFile::DoReadInfo(ProgressSink*) {
  FileStream* stream = GetFile();
  if (!stream || !stream->Open(kOpenRead))
    return SetError(kImageErrorCannotOpen);
  const EImageError error = ReadHeaders(*stream);
  stream->Close(false);
  return SetError(error);
}

EImageError SDXBMPImageDocFile::ReadHeaders(FileStream& stream) {
  const bool inMemory = stream.IsInMemory();
  const int64_t fileSize = stream.GetSize();
  uint32_t headerStart = 0;
  uint32_t fileDataOffset = 0;
  if (!inMemory) {
    uint8_t fileHeader[kFileHeaderSize];
    if (!ReadExact(stream, fileHeader, sizeof fileHeader) || LoadU16(fileHeader) != kBitmapType)
      return kImageErrorBadFile;
    fileDataOffset = LoadU32(fileHeader + 10);
    headerStart = kFileHeaderSize;
  }

  uint8_t bytes[kInfoHeaderSize];
  if (!ReadExact(stream, bytes, 4))
    return kImageErrorBadFile;
  const uint32_t headerSize = LoadU32(bytes);
  if (headerSize == kCoreHeaderSize)
    return kImageErrorUnsupported;
  if (headerSize < kInfoHeaderSize || !ReadExact(stream, bytes + 4, kInfoHeaderSize - 4))
    return kImageErrorBadFile;
  const InfoHeader info = ParseInfoHeader(bytes);
  if (info.planes > 1)
    return kImageErrorBadFile;
  // Uncompressed; run-length compressed 8 or 4 bits; or 32 bits whose
  // channel masks say plain blue, green, red and a fourth byte (the masks
  // follow a 40-byte header and sit inside the longer ones).
  int64_t masksAfterHeader = 0;
  const bool compressed = (info.compression == kRunLength8 && info.bits == 8) ||
                          (info.compression == kRunLength4 && info.bits == 4);
  if (compressed) {
    // Compressed rows are stored from the bottom.
    if (info.height < 0)
      return kImageErrorBadFile;
  } else if (info.compression == kBitFields && info.bits == 32) {
    uint8_t masks[kMasksSize];
    if (!ReadExact(stream, masks, sizeof masks))
      return kImageErrorBadFile;
    if (LoadU32(masks) != 0x00FF0000 || LoadU32(masks + 4) != 0x0000FF00 || LoadU32(masks + 8) != 0x000000FF)
      return kImageErrorUnsupported;
    if (headerSize < kInfoHeaderSize + kMasksSize)
      masksAfterHeader = kMasksSize;
  } else if (info.compression != 0) {
    return kImageErrorBadFile;
  }

  int32_t kind;
  switch (info.bits) {
    case 1:
      kind = kImageBilevel;
      break;
    case 4:
    case 8:
      kind = kImageGrey;  // until the table shows a colour
      break;
    case 24:
    case 32:
      kind = kImageRgb;
      break;
    case 16:
      return kImageErrorBadFile;
    default:
      return kImageErrorUnsupported;
  }

  // A negative height stores the rows from the top.
  const int64_t height = info.height < 0 ? -int64_t{info.height} : info.height;
  if (const imagecore::SizeFault fault = imagecore::CheckPictureSize(info.width, height);
      fault != imagecore::SizeFault::kNone)
    return RefuseSize(fault);

  const uint32_t maxEntries = info.bits <= 8 ? 1u << info.bits : kMaxTableEntries;
  if (info.colorsUsed > maxEntries)
    return kImageErrorBadFile;
  const uint32_t entries = info.bits <= 8 && info.colorsUsed == 0 ? maxEntries : info.colorsUsed;

  const int64_t tableStart = int64_t{headerStart} + headerSize + masksAfterHeader;
  const int64_t tableEnd = tableStart + 4 * int64_t{entries};
  const int32_t stride = RowStride(info.width, info.bits);
  // In memory the rows follow the table. A file's rows may not start inside
  // the headers, nor inside the table a palette picture needs.
  const int64_t dataOffset = inMemory ? tableEnd : fileDataOffset;
  const int64_t minOffset = info.bits <= 8 ? tableEnd : tableStart;
  // Uncompressed rows must all be there; compressed ones are checked as they
  // are decoded.
  const int64_t rowBytes = compressed ? 2 : height * stride;
  if (dataOffset < minOffset || dataOffset + rowBytes > fileSize)
    return kImageErrorBadFile;

  std::unique_ptr<Palette> palette;
  bool invert = false;
  if (info.bits <= 8) {
    uint8_t table[4 * kMaxTableEntries];
    if (!SeekExact(stream, tableStart) || !ReadExact(stream, table, 4 * int64_t{entries}))
      return kImageErrorBadFile;
    if (info.bits == 1) {
      const auto isLevel = [](const uint8_t* entry, uint8_t level) {
        return entry[0] == level && entry[1] == level && entry[2] == level;
      };
      invert = entries == 2 && isLevel(table, 255) && isLevel(table + 4, 0);
    } else {
      palette.reset(new (std::nothrow) Palette(static_cast<int>(entries)));
      if (!palette)
        return kImageErrorNoMemory;
      for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = table + 4 * i;
        palette->SetEntry(static_cast<int>(i), PaletteEntry{entry[2], entry[1], entry[0]});
        if (entry[0] != entry[1] || entry[1] != entry[2])
          kind = kImagePalette;
      }
    }
  }

  width_ = static_cast<int16_t>(info.width);
  height_ = static_cast<int16_t>(height);
  colorKind_ = kind;
  SetPalette(palette.release());
  xResolution_ = DotsPerInch(info.xPixelsPerMetre);
  yResolution_ = DotsPerInch(info.yPixelsPerMetre);
  bitsPerPixel_ = static_cast<int16_t>(info.bits);
  rowStride_ = stride;
  dataOffset_ = static_cast<uint32_t>(dataOffset);
  invert_ = invert ? 1 : 0;
  topDown_ = info.height < 0 ? 1 : 0;
  compressed_ = compressed ? 1 : 0;
  return kImageErrorNone;
}

int32_t SDXBMPImageDocFile::ReadImage(Image& target, ProgressSink* progress) {
  const int32_t status = ReadInfo(nullptr);
  if (status != kStatusOk)
    return status;
  FileStream* stream = GetFile();
  if (!stream || !stream->Open(kOpenRead))
    return SetError(kImageErrorCannotOpen);
  const EImageError error = ReadRows(*stream, target, progress);
  stream->Close(false);
  return SetError(error);
}

EImageError SDXBMPImageDocFile::ReadRows(FileStream& stream, Image& target, ProgressSink* progress) {
  Band band;
  if (!band.Allocate(colorKind_, width_, rowStride_))
    return kImageErrorNoMemory;
  if (!SeekExact(stream, dataOffset_))
    return kImageErrorBadFile;

  RunLengthRows runs(stream, bitsPerPixel_, width_);
  const bool grey = colorKind_ == kImageGrey && palette_;
  const RowDecoder decoder{bitsPerPixel_, width_, invert_ != 0, grey ? palette_->Entries() : nullptr};
  ProgressScope scope(progress);
  // Bands in file order, read one after the other: a bottom-up file holds the
  // bottom band first, each band's last row first.
  for (int32_t done = 0; done < height_;) {
    const int32_t n = std::min(kBandRows, height_ - done);
    const bool filled = compressed_ ? runs.Next(band.stored.get(), rowStride_, n)
                                    : ReadExact(stream, band.stored.get(), int64_t{n} * rowStride_);
    if (!filled)
      return kImageErrorBadFile;
    for (int32_t i = 0; i < n; ++i)
      decoder.Decode(band.StoredRow(i), band.PictureRow(topDown_ ? i : n - 1 - i));
    const int32_t top = topDown_ ? done : height_ - done - n;
    const ShortRect rect(0, static_cast<int16_t>(top), width_, static_cast<int16_t>(top + n));
    if (target.WriteRect(band.rows.get(), band.rowBytes, rect, band.format, 1, false) != kStatusOk)
      return kImageErrorRowsRefused;
    done += n;
    if (CancelledAfter(scope, done, height_))
      return kImageErrorCancelled;
  }
  return kImageErrorNone;
}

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
  for (int32_t written = 0; written < height_;) {
    const int32_t n = std::min(kBandRows, height_ - written);
    const int32_t top = height_ - written - n;
    const ShortRect rect(0, static_cast<int16_t>(top), width_, static_cast<int16_t>(top + n));
    if (source.ReadRect(band.rows.get(), band.rowBytes, rect, band.format, 1) != kStatusOk)
      return kImageErrorRowsRefused;
    for (int32_t i = 0; i < n; ++i)
      EncodeRow(band.PictureRow(n - 1 - i), band.StoredRow(i), bitsPerPixel_, width_,
                rowStride_);
    if (!WriteExact(stream, band.stored.get(), int64_t{n} * rowStride_))
      return kImageErrorCannotWrite;
    written += n;
    if (CancelledAfter(scope, written, height_))
      return kImageErrorCancelled;
  }
  return kImageErrorNone;
}
