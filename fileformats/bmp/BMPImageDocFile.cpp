#include "fileformats/bmp/BMPImageDocFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "fileformats/bmp/BmpFileParts.h"
#include "fileformats/bmp/BmpRunLength.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/base/Progress.h"
#include "imagecore/image/Image.h"
#include "imagecore/image/ImageTypes.h"
#include "imagecore/pixels/Palette.h"

using namespace bmpfile;

namespace {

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

constexpr char kHeaderCut[] = "The bitmap's information header ends early.";
constexpr char kTableCut[] = "The bitmap's colour table ends early.";

// The probe: a file starts with the type "BM"; the offset of its rows.
EImageError ReadFileHeader(FileStream& stream, uint32_t& dataOffset, RefusalNote& note) {
  uint8_t fileHeader[kFileHeaderSize];
  if (!ReadExact(stream, fileHeader, sizeof fileHeader))
    return note.Refuse(kImageErrorBadFile, "The bitmap's file header ends early.");
  if (LoadU16(fileHeader) != kBitmapType)
    return note.Refuse(kImageErrorBadFile, "The file is no bitmap: it does not start with BM.");
  dataOffset = LoadU32(fileHeader + 10);
  return kImageErrorNone;
}

// The information header of 40 bytes or more; the older core header is not
// read.
EImageError ReadInfoHeader(FileStream& stream, InfoHeader& info, uint32_t& headerSize, RefusalNote& note) {
  uint8_t bytes[kInfoHeaderSize];
  if (!ReadExact(stream, bytes, 4))
    return note.Refuse(kImageErrorBadFile, kHeaderCut);
  headerSize = LoadU32(bytes);
  if (headerSize == kCoreHeaderSize)
    return note.Refuse(kImageErrorUnsupported, "The bitmap has the old 12-byte core header.");
  if (headerSize < kInfoHeaderSize) {
    note.Note("The bitmap's header size ", headerSize, " is below 40.");
    return kImageErrorBadFile;
  }
  if (!ReadExact(stream, bytes + 4, kInfoHeaderSize - 4))
    return note.Refuse(kImageErrorBadFile, kHeaderCut);
  info = ParseInfoHeader(bytes);
  if (info.planes > 1) {
    note.Note("The bitmap has ", info.planes, " planes, not 1.");
    return kImageErrorBadFile;
  }
  return kImageErrorNone;
}

// How the rows are stored.
struct Storage {
  bool compressed = false;
  int64_t masksAfterHeader = 0;  // channel masks after a 40-byte header
};

// Uncompressed; run-length compressed 8 or 4 bits; or 32 bits whose channel
// masks say plain blue, green, red and a fourth byte (the masks follow a
// 40-byte header and sit inside the longer ones).
EImageError ReadStorage(FileStream& stream, const InfoHeader& info, uint32_t headerSize, Storage& storage,
                        RefusalNote& note) {
  storage.compressed = (info.compression == kRunLength8 && info.bits == 8) ||
                       (info.compression == kRunLength4 && info.bits == 4);
  if (storage.compressed) {
    if (info.height < 0)  // run-length rows are stored from the bottom
      return note.Refuse(kImageErrorBadFile, "The bitmap's run-length rows are said to start at the top.");
    return kImageErrorNone;
  }
  if (info.compression == kBitFields && info.bits == 32) {
    uint8_t masks[kMasksSize];
    if (!ReadExact(stream, masks, sizeof masks))
      return note.Refuse(kImageErrorBadFile, kHeaderCut);
    if (LoadU32(masks) != 0x00FF0000 || LoadU32(masks + 4) != 0x0000FF00 || LoadU32(masks + 8) != 0x000000FF)
      return note.Refuse(kImageErrorUnsupported, "The bitmap's channel masks are not plain red, green and blue.");
    if (headerSize < kInfoHeaderSize + kMasksSize)
      storage.masksAfterHeader = kMasksSize;
    return kImageErrorNone;
  }
  if (info.compression != 0) {
    note.Note("The bitmap's compression ", info.compression, " does not suit its depth or is unknown.");
    return kImageErrorBadFile;
  }
  return kImageErrorNone;
}

// The colour kind of a depth; 4 and 8 bits are grey until the table shows a
// colour.
EImageError KindOfBits(uint16_t bits, int32_t& kind, RefusalNote& note) {
  switch (bits) {
    case 1:
      kind = kImageBilevel;
      return kImageErrorNone;
    case 4:
    case 8:
      kind = kImageGrey;
      return kImageErrorNone;
    case 24:
    case 32:
      kind = kImageRgb;
      return kImageErrorNone;
    case 16:
      return note.Refuse(kImageErrorBadFile, "The bitmap has 16 bits a pixel without channel masks.");
    default:
      note.Note("The bitmap's depth of ", bits, " bits a pixel is not supported.");
      return kImageErrorUnsupported;
  }
}

// The entries of the colour table: as many as the depth holds unless the
// header counts fewer.
EImageError CountTableEntries(const InfoHeader& info, uint32_t& entries, RefusalNote& note) {
  const uint32_t maxEntries = info.bits <= 8 ? 1u << info.bits : kMaxTableEntries;
  if (info.colorsUsed > maxEntries) {
    note.Note("The bitmap's colour count ", info.colorsUsed, " is more than its depth holds.");
    return kImageErrorBadFile;
  }
  entries = info.bits <= 8 && info.colorsUsed == 0 ? maxEntries : info.colorsUsed;
  return kImageErrorNone;
}

// Where the headers, the colour table and the rows end or start.
struct RowPlacement {
  int64_t headerSize;
  int64_t tableEnd;
  int64_t minOffset;  // the first byte the rows may start at
  int64_t dataOffset;
  int64_t rowBytes;   // that must follow the offset
  bool palette;       // the picture needs its table
};

// A file's rows may not start inside the headers, nor inside the table a
// palette picture needs; uncompressed rows must all be there, compressed
// ones are checked as they are decoded.
EImageError CheckPlacement(int64_t fileSize, const RowPlacement& at, RefusalNote& note) {
  if (at.headerSize > fileSize) {
    note.Note("The bitmap's header size ", at.headerSize, " runs past the end of the file.");
    return kImageErrorBadFile;
  }
  if (at.palette && at.tableEnd > fileSize)
    return note.Refuse(kImageErrorBadFile, kTableCut);
  if (at.dataOffset < at.minOffset)
    return note.Refuse(kImageErrorBadFile, "The bitmap's rows are said to start inside its headers or colour table.");
  if (at.dataOffset + at.rowBytes > fileSize)
    return note.Refuse(kImageErrorBadFile, "The bitmap's rows lie beyond the end of the file.");
  return kImageErrorNone;
}

// What the colour table of a 1-, 4- or 8-bit bitmap says.
struct ColorTable {
  std::unique_ptr<Palette> palette;  // 4 and 8 bits
  bool coloured = false;             // an entry that is not grey
  bool invert = false;               // 1 bit: white, then black
};

EImageError ReadColorTable(FileStream& stream, int64_t start, uint32_t entries, int bits, ColorTable& out,
                           RefusalNote& note) {
  uint8_t table[4 * kMaxTableEntries];
  if (!SeekExact(stream, start) || !ReadExact(stream, table, 4 * int64_t{entries}))
    return note.Refuse(kImageErrorBadFile, kTableCut);
  if (bits == 1) {
    const auto isLevel = [](const uint8_t* entry, uint8_t level) {
      return entry[0] == level && entry[1] == level && entry[2] == level;
    };
    out.invert = entries == 2 && isLevel(table, 255) && isLevel(table + 4, 0);
    return kImageErrorNone;
  }
  out.palette.reset(new (std::nothrow) Palette(static_cast<int>(entries)));
  if (!out.palette)
    return kImageErrorNoMemory;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = table + 4 * i;
    out.palette->SetEntry(static_cast<int>(i), PaletteEntry{entry[2], entry[1], entry[0]});
    out.coloured = out.coloured || entry[0] != entry[1] || entry[1] != entry[2];
  }
  return kImageErrorNone;
}

}  // namespace

SDXBMPImageDocFile::SDXBMPImageDocFile() { SetFormatId(kFileFormatBmp); }

bool SDXBMPImageDocFile::Probe(const FileHead& head) {
  if (!head.inMemory)
    return head.Holds(0, {kBitmapType & 0xFF, kBitmapType >> 8});
  return head.bytes.size() >= 4 && LoadU32(head.bytes.data()) >= kInfoHeaderSize;
}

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
  uint32_t fileDataOffset = 0;
  if (!inMemory) {
    if (const EImageError error = ReadFileHeader(stream, fileDataOffset, Refusal()); error != kImageErrorNone)
      return error;
  }
  InfoHeader info;
  uint32_t headerSize = 0;
  Storage storage;
  int32_t kind = kImageRgb;
  if (const EImageError error = ReadInfoHeader(stream, info, headerSize, Refusal()); error != kImageErrorNone)
    return error;
  if (const EImageError error = ReadStorage(stream, info, headerSize, storage, Refusal()); error != kImageErrorNone)
    return error;
  if (const EImageError error = KindOfBits(info.bits, kind, Refusal()); error != kImageErrorNone)
    return error;
  // A negative height stores the rows from the top.
  const int64_t height = info.height < 0 ? -int64_t{info.height} : info.height;
  if (const imagecore::SizeFault fault = imagecore::CheckPictureSize(info.width, height);
      fault != imagecore::SizeFault::kNone)
    return RefuseSize(fault);

  uint32_t entries = 0;
  if (const EImageError error = CountTableEntries(info, entries, Refusal()); error != kImageErrorNone)
    return error;
  const int64_t tableStart = int64_t{inMemory ? 0 : kFileHeaderSize} + headerSize + storage.masksAfterHeader;
  const int64_t tableEnd = tableStart + 4 * int64_t{entries};
  const int32_t stride = RowStride(info.width, info.bits);
  // In memory the rows follow the table.
  const int64_t dataOffset = inMemory ? tableEnd : fileDataOffset;
  const RowPlacement placement{.headerSize = headerSize,
                               .tableEnd = tableEnd,
                               .minOffset = info.bits <= 8 ? tableEnd : tableStart,
                               .dataOffset = dataOffset,
                               .rowBytes = storage.compressed ? 2 : height * stride,
                               .palette = info.bits <= 8};
  if (const EImageError error = CheckPlacement(stream.GetSize(), placement, Refusal()); error != kImageErrorNone)
    return error;
  ColorTable table;
  if (info.bits <= 8) {
    if (const EImageError error = ReadColorTable(stream, tableStart, entries, info.bits, table, Refusal());
        error != kImageErrorNone)
      return error;
    if (table.coloured)
      kind = kImagePalette;
  }

  width_ = static_cast<int16_t>(info.width);
  height_ = static_cast<int16_t>(height);
  colorKind_ = kind;
  SetPalette(table.palette.release());
  xResolution_ = DotsPerInch(info.xPixelsPerMetre);
  yResolution_ = DotsPerInch(info.yPixelsPerMetre);
  bitsPerPixel_ = static_cast<int16_t>(info.bits);
  rowStride_ = stride;
  dataOffset_ = static_cast<uint32_t>(dataOffset);
  invert_ = table.invert ? 1 : 0;
  topDown_ = info.height < 0 ? 1 : 0;
  compressed_ = storage.compressed ? 1 : 0;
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
      return Refusal().Refuse(kImageErrorBadFile, "The bitmap's rows end early or their runs are damaged.");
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
