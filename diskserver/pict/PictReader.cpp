/*
 * Turns a QuickDraw PICT stream into rows of bilevel, 8-bit or 24-bit RGB pixels.
 * ReadPictureHeader checks the opening and the frame, walks the opcodes to the pixel data and
 * fills a PictureLayout from the bitmap or pixel map found there. It must succeed first, since it
 * leaves the stream at the first row; ReadPictureRow then takes one row per call with that same
 * layout. ProbePicture makes a quick check of the opening on bytes in memory. Failures are
 * described in the RefusalNote and answered with a nonzero code.
 */
#include "diskserver/pict/PictReader.h"

#include <algorithm>

#include "fileformats/SDXRasterImageDocFile.h"
#include "fileformats/tiff/TifPackBits.h"
#include "imagecore/base/PictureLimits.h"

namespace pict {

namespace {

bool ReadU8(TifByteIo& io, uint8_t& value) { return TifReadBytes(io, &value, 1) == 0; }

bool ReadU16(TifByteIo& io, uint16_t& value) {
  uint8_t bytes[2];
  if (TifReadBytes(io, bytes, 2) != 0)
    return false;
  value = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  return true;
}

bool ReadI16(TifByteIo& io, int16_t& value) {
  uint16_t word = 0;
  const bool read = ReadU16(io, word);
  value = static_cast<int16_t>(word);
  return read;
}

bool ReadI32(TifByteIo& io, int32_t& value) {
  uint16_t high = 0;
  uint16_t low = 0;
  const bool read = ReadU16(io, high) && ReadU16(io, low);
  value = static_cast<int32_t>(uint32_t{high} << 16 | low);
  return read;
}

// Drops one byte at a time, so the stream need not seek; false at the first byte that is missing.
bool Skip(TifByteIo& io, uint32_t bytes) {
  for (; bytes > 0; --bytes)
    if (TifTakeByte(io) < 0)
      return false;
  return true;
}

bool ReadRect(TifByteIo& io, Rect& rect) {
  return ReadI16(io, rect.top) && ReadI16(io, rect.left) && ReadI16(io, rect.bottom) && ReadI16(io, rect.right);
}

bool IsOrdered(const Rect& rect) { return rect.bottom >= rect.top && rect.right >= rect.left; }

constexpr char kEndsBeforePixels[] = "The PICT ends before its pixels.";
constexpr char kPixelMapCut[] = "The PICT's pixel map ends early.";
constexpr char kColourTableCut[] = "The PICT's colour table ends early.";
constexpr char kRowCut[] = "A PICT row ends early.";

// The version the opening opcode names: 1 for 0x11 0x01, 2 for 0x0011
// 0x02FF; 0 for neither, or when too few bytes are given.
int OpeningVersion(const uint8_t* bytes, size_t count) {
  if (count >= 2 && bytes[0] == kOpVersion && bytes[1] == 0x01)
    return 1;
  const uint8_t version2[] = {0x00, kOpVersion, 0x02, 0xFF};
  return count >= 4 && std::equal(std::begin(version2), std::end(version2), bytes) ? 2 : 0;
}

bool ReadPixMap(TifByteIo& io, PixMap& map) {
  return ReadRect(io, map.bounds) && ReadI16(io, map.version) && ReadI16(io, map.packType) &&
         ReadI32(io, map.packSize) && ReadI32(io, map.hRes) && ReadI32(io, map.vRes) && ReadI16(io, map.pixelType) &&
         ReadI16(io, map.pixelSize) && ReadI16(io, map.cmpCount) && ReadI16(io, map.cmpSize) &&
         ReadI32(io, map.planeBytes) && ReadI32(io, map.pmTable) && ReadI32(io, map.pmReserved);
}

int16_t Resolution(int32_t fixed) {
  // The top half of a 16.16 value is its whole part: 0x00480000 gives 72. Zero and negative values
  // fall back to the default, and large ones are capped.
  const int32_t whole = fixed >> 16;
  return whole <= 0 ? kDefaultResolution
                    : static_cast<int16_t>(std::min<int64_t>(whole, imagecore::kMaxPictureSide));
}

// Walks the opcodes to the pixel opcode; answers it and leaves the stream at
// its rowBytes.
int16_t WalkToPixels(TifByteIo& io, int16_t version, uint16_t& pixelOpcode, RefusalNote& note) {
  uint32_t pending = 0;
  for (;;) {
    // An odd length has one pad byte in version 2: a 5-byte comment skips 6. Version 1 opcodes are
    // single bytes and follow without padding.
    if (version == 2)
      pending = (pending + 1) & ~1u;  // opcode data is word-aligned
    uint16_t opcode = 0;
    uint8_t small = 0;
    if (!Skip(io, pending) || !(version == 2 ? ReadU16(io, opcode) : ReadU8(io, small)))
      return note.Refuse(kRasterNoBuffer, kEndsBeforePixels);
    if (version == 1)
      opcode = small;
    switch (opcode) {
      case kOpBitsRect:
      case kOpPackBitsRect:
        pixelOpcode = opcode;
        return 0;
      case kOpDirectBitsRect:
        pixelOpcode = opcode;
        return Skip(io, 4) ? int16_t{0} : note.Refuse(kRasterNoBuffer, kEndsBeforePixels);  // the base address
      case kOpClip: {
        uint16_t regionBytes = 0;
        if (!ReadU16(io, regionBytes))
          return note.Refuse(kRasterNoBuffer, kEndsBeforePixels);
        if (regionBytes < 10)
          return note.Refuse(kRasterBadFile, "A PICT clip region is shorter than its 10-byte header.");
        // The length word counts itself and is already read, so a 10-byte region leaves 8 bytes to
        // pass.
        pending = regionBytes - 2u;
        break;
      }
      case kOpLongComment: {
        uint16_t kind = 0;
        uint16_t length = 0;
        if (!ReadU16(io, kind) || !ReadU16(io, length))
          return note.Refuse(kRasterNoBuffer, kEndsBeforePixels);
        pending = length;
        break;
      }
      default:
        // The range test comes first because the table has 256 entries while a version 2 opcode
        // can be any 16-bit value; it also stops at the end opcode of a picture without pixels.
        if (opcode >= kOpEnd || kOpcodeDataBytes[opcode] == kNotSkippable) {
          note.Note("The PICT's opcode ", opcode, " comes before its pixels and cannot be passed over.");
          return kRasterBadFile;
        }
        pending = kOpcodeDataBytes[opcode];
        break;
    }
  }
}

// The colour table of an indexed pixel map: grey levels or a palette.
int16_t ReadColourTable(TifByteIo& io, PictureLayout& layout, RefusalNote& note) {
  int32_t seed = 0;
  uint16_t flags = 0;
  uint16_t size = 0;
  if (!ReadI32(io, seed) || !ReadU16(io, flags) || !ReadU16(io, size))
    return note.Refuse(kRasterBadFile, kColourTableCut);
  // The file stores the entry count less one: 15 means 16 entries. Adding in int makes 0xFFFF
  // 65536, which the limit refuses.
  const int count = size + 1;
  if (count > kMaxColours || count > (1 << layout.sourceBits)) {
    note.Note("The PICT's colour table has ", count, " entries, more than its pixels can name.");
    return kRasterBadFile;
  }
  bool grey = true;
  bool ramp = layout.sourceBits == 4 && count == 16;
  for (int entry = 0; entry < count; ++entry) {
    uint16_t value = 0, red = 0, green = 0, blue = 0;
    if (!ReadU16(io, value) || !ReadU16(io, red) || !ReadU16(io, green) || !ReadU16(io, blue))
      return note.Refuse(kRasterBadFile, kColourTableCut);
    // Entries go by position; the value word is read just to keep the stream in step. The ramp
    // holds only while each level matches, from 0xFFFF at entry 0 down to 0 at entry 15.
    grey = grey && red == green && green == blue;
    ramp = ramp && red == GreyRampLevel(entry) && grey;
    layout.colours[entry][0] = static_cast<uint8_t>(red >> 8);
    layout.colours[entry][1] = static_cast<uint8_t>(green >> 8);
    layout.colours[entry][2] = static_cast<uint8_t>(blue >> 8);
    layout.greyLevels[entry] = static_cast<uint8_t>(red >> 8);
  }
  layout.colourCount = count;
  // A 1-bit map is read as bilevel whatever its two colours.
  layout.colourKind = layout.sourceBits == 1 ? kBilevel : !grey ? kPalette : ramp ? kGreyRamp16 : kGrey;
  return 0;
}

// Checks the map against its opcode, then settles the packing and the colours. sourceBits must be
// set before ReadColourTable, which bounds the table by it and replaces the colour kind set here.
// On success the stream is at the first row.
int16_t ReadPixelMap(TifByteIo& io, uint16_t pixelOpcode, PictureLayout& layout, RefusalNote& note) {
  PixMap& map = layout.map;
  if (!ReadPixMap(io, map))
    return note.Refuse(kRasterBadFile, kPixelMapCut);
  const int16_t bits = map.pixelSize;
  if ((map.cmpCount != 1 && map.cmpCount != 3 && map.cmpCount != 4) || map.cmpSize < 1 ||
      bits < int32_t{map.cmpCount} * map.cmpSize) {
    note.Note("The PICT's pixels of ", bits, " bits do not hold the components their pixel map names.");
    return kRasterBadFile;
  }
  const bool direct = bits == 16 || bits == 32;
  // Direct pixels need the direct opcode and indexed ones need another, so a mismatch either way
  // is refused.
  if ((pixelOpcode == kOpDirectBitsRect) != direct || (!direct && bits != 1 && bits != 2 && bits != 4 && bits != 8)) {
    note.Note("The PICT's pixels of ", bits, " bits do not fit their opcode.");
    return kRasterBadFile;
  }
  layout.opcodeKind = pixelOpcode == kOpBitsRect ? kBitsRect : kPackedRows;
  if (direct) {
    // For direct pixels the packing field overrides the kind taken from the opcode. IsUnpacked
    // later takes kPackedRows with more than 8 bits as rows stored as they are.
    switch (map.packType) {
      case 1:
        layout.opcodeKind = kPackedRows;  // stored unpacked
        break;
      case 2:
        return note.Refuse(kRasterUnsupported, "The PICT's pixels are packed without their pad bytes, which is not read.");
      case 3:
        return note.Refuse(kRasterBadFile, "The PICT's direct pixels name packing 3, which is for 16-bit pixels only.");
      case 4:
        layout.opcodeKind = kDirectComponents;
        break;
      default:
        layout.opcodeKind = bits == 32 ? kDirectComponents : kDirectPacked;
        break;
    }
  }
  layout.sourceBits = bits;
  layout.outputBits = bits == 1 ? 1 : direct ? 24 : 8;
  layout.colourKind = bits == 16 ? kRgb16 : bits == 32 ? kRgb : bits == 1 ? kBilevel : kGrey;
  layout.xResolution = Resolution(map.hRes);
  layout.yResolution = Resolution(map.vRes);
  // Bit 15 is the pixel-map flag and not part of the length: 0x8190 means 400 bytes a row.
  layout.fileRowBytes = map.rowBytes & 0x7FFF;
  if (!direct) {
    if (const int16_t table = ReadColourTable(io, layout, note); table != 0)
      return table;
  }
  // source and destination rectangles, mode
  return Skip(io, 18) ? int16_t{0} : note.Refuse(kRasterBadFile, kPixelMapCut);
}

int16_t ReadBitMap(TifByteIo& io, uint16_t rowBytes, PictureLayout& layout, RefusalNote& note) {
  layout.map.rowBytes = rowBytes;
  if (!ReadRect(io, layout.map.bounds) || !Skip(io, 18))
    return note.Refuse(kRasterBadFile, "The PICT's bitmap ends early.");
  layout.sourceBits = 1;
  layout.outputBits = 1;
  layout.colourKind = kBilevel;
  layout.fileRowBytes = rowBytes;
  return 0;
}

// Whether the row is stored without PackBits and without a count.
bool IsUnpacked(const PictureLayout& layout) {
  return layout.opcodeKind == kBitsRect || layout.fileRowBytes < kPackedRowMinimum ||
         (layout.opcodeKind == kPackedRows && layout.sourceBits > 8);
}

// Bytes a row decodes to.
int32_t RowDataBytes(const PictureLayout& layout) {
  // Packed components can leave out the pad byte: 100 pixels of 3 components decode to 300 bytes
  // although the file's row length is 400.
  return layout.opcodeKind == kDirectComponents && !IsUnpacked(layout)
             ? int32_t{layout.width} * layout.map.cmpCount
             : layout.fileRowBytes;
}

// `out` must hold (width + 7) / 8 bytes for 1-bit pixels, 3 * width for direct ones and width for
// the rest; nothing here checks it.
void ConvertRow(const PictureLayout& layout, const uint8_t* in, uint8_t* out) {
  const int32_t width = layout.width;
  switch (layout.sourceBits) {
    case 1:
      // QuickDraw sets a bit for black, so the bits are inverted, the unused ones at the row's end
      // included.
      for (int32_t i = 0; i < (width + 7) / 8; ++i)
        out[i] = static_cast<uint8_t>(~in[i]);
      return;
    case 32:
      // In an unpacked row each pixel is a pad or alpha byte followed by red, green and blue,
      // hence the + 1.
      if (IsUnpacked(layout) || layout.opcodeKind != kDirectComponents) {
        for (int32_t x = 0; x < width; ++x)
          for (int c = 0; c < 3; ++c)
            out[3 * x + c] = in[4 * x + 1 + c];
      } else {
        // Each component is a run of width bytes: with width 100 and 4 components, red starts at
        // 100, green at 200 and blue at 300.
        const uint8_t* planes = in + (layout.map.cmpCount == 4 ? width : 0);  // an alpha run first
        for (int32_t x = 0; x < width; ++x)
          for (int c = 0; c < 3; ++c)
            out[3 * x + c] = planes[c * width + x];
      }
      return;
    case 16:
      for (int32_t x = 0; x < width; ++x) {
        const unsigned word = unsigned{in[2 * x]} << 8 | in[2 * x + 1];
        for (int c = 0; c < 3; ++c) {
          // Red is in bits 10 to 14, green in 5 to 9, blue in 0 to 4. Repeating the top bits at
          // the bottom spreads 0 to 31 over 0 to 255: 16 gives 128 | 4 = 132, and 31 gives 255.
          const unsigned v = (word >> (10 - 5 * c)) & 0x1F;
          out[3 * x + c] = static_cast<uint8_t>(v << 3 | v >> 2);
        }
      }
      return;
    default: {
      const int bits = layout.sourceBits;
      const int perByte = 8 / bits;
      const unsigned mask = (1u << bits) - 1;
      for (int32_t x = 0; x < width; ++x) {
        // The leftmost pixel is in the high bits: at 2 bits a pixel, pixel 1 has shift 8 - 2 * 2 =
        // 4.
        const int shift = 8 - bits * (x % perByte + 1);
        // An index past the table reads as entry 0.
        unsigned index = (in[x / perByte] >> shift) & mask;
        if (index >= static_cast<unsigned>(layout.colourCount))
          index = 0;
        // A palette row keeps its indexes, to be looked up in layout.colours; grey rows become
        // levels here.
        out[x] = layout.colourKind == kPalette ? static_cast<uint8_t>(index) : layout.greyLevels[index];
      }
      return;
    }
  }
}

}  // namespace

bool ProbePicture(const uint8_t* bytes, size_t count, bool fileHeader) {
  const size_t start = fileHeader ? kFileHeaderBytes : 0;
  // The length test comes first to keep the zero scan and the frame inside the bytes: with a file
  // header, 512 + 2 + 8 = 522 are needed. OpeningVersion checks for its own bytes in what is left.
  if (count < start + 10 || std::any_of(bytes, bytes + start, [](uint8_t b) { return b != 0; }))
    return false;
  const uint8_t* frame = bytes + start + 2;
  const auto word = [&](int at) { return static_cast<int16_t>(frame[at] << 8 | frame[at + 1]); };
  const Rect rect{word(0), word(2), word(4), word(6)};
  return IsOrdered(rect) && OpeningVersion(frame + 8, count - start - 10) != 0;
}

int16_t ReadPictureHeader(TifByteIo& io, bool fileHeader, PictureLayout& layout, RefusalNote& note) {
  layout = PictureLayout{};
  if (fileHeader) {
    uint8_t zeros[kFileHeaderBytes];
    if (TifReadBytes(io, zeros, sizeof zeros) != 0)
      return note.Refuse(kRasterBadFile, "The file is too short for a PICT.");
    if (std::any_of(std::begin(zeros), std::end(zeros), [](uint8_t b) { return b != 0; }))
      return note.Refuse(kRasterBadFile, "The PICT's 512-byte file header is not all zeros.");
  }
  Rect frame;
  uint8_t opening[4] = {};
  if (!Skip(io, 2) || !ReadRect(io, frame) || !IsOrdered(frame))
    return note.Refuse(kRasterBadFile, "The PICT's frame is missing or reversed.");
  // Only 2 bytes are read at first, because in version 1 the next byte is already an opcode.
  if (TifReadBytes(io, opening, 2) != 0)
    return note.Refuse(kRasterBadFile, kEndsBeforePixels);
  layout.version = static_cast<int16_t>(OpeningVersion(opening, 2));
  if (layout.version == 0) {
    if (TifReadBytes(io, opening + 2, 2) != 0 || OpeningVersion(opening, 4) != 2)
      return note.Refuse(kRasterBadFile, "The picture opens with no PICT version 1 or 2.");
    // The frame read here replaces the first one, so the pixel bounds are later compared with the
    // version 2 header's frame.
    layout.version = 2;
    // The header opcode's record, then the version 2 header's frame.
    if (!Skip(io, 14) || !ReadRect(io, frame) || !IsOrdered(frame) || !Skip(io, 4))
      return note.Refuse(kRasterBadFile, "The PICT's version 2 header ends early or its frame is reversed.");
  }
  uint16_t pixelOpcode = 0;
  if (const int16_t walked = WalkToPixels(io, layout.version, pixelOpcode, note); walked != 0)
    return walked;
  layout.opcodeKind = pixelOpcode == kOpBitsRect ? kBitsRect : kPackedRows;
  uint16_t rowBytes = 0;
  if (!ReadU16(io, rowBytes))
    return note.Refuse(kRasterNoBuffer, kEndsBeforePixels);
  layout.map.rowBytes = rowBytes;
  const bool pixelMap = layout.version == 2 && (rowBytes & 0x8000);
  if (!pixelMap && pixelOpcode == kOpDirectBitsRect)
    return note.Refuse(kRasterBadFile, "The PICT's direct pixels come without a pixel map.");
  const int16_t map =
      pixelMap ? ReadPixelMap(io, pixelOpcode, layout, note) : ReadBitMap(io, rowBytes, layout, note);
  if (map != 0)
    return map;
  const Rect& bounds = layout.map.bounds;
  if (!IsOrdered(bounds) || bounds.Width() != frame.Width() || bounds.Height() != frame.Height())
    return note.Refuse(kRasterBadFile, "The PICT's pixels do not cover its frame.");
  // Must come before the casts to int16_t, since a Rect can be up to 65535 wide.
  if (const imagecore::SizeFault fault = imagecore::CheckPictureSize(bounds.Width(), bounds.Height());
      fault != imagecore::SizeFault::kNone)
    return note.Refuse(fault == imagecore::SizeFault::kEmpty ? kRasterBadFile : kRasterUnsupported,
                       imagecore::SizeFaultText(fault));
  layout.width = static_cast<int16_t>(bounds.Width());
  layout.height = static_cast<int16_t>(bounds.Height());
  // ConvertRow reads this many bytes without checks of its own: 10 pixels need 2 bytes at 1 bit
  // and 40 at 32 bits.
  if (layout.fileRowBytes < (int32_t{layout.width} * layout.sourceBits + 7) / 8)
    return note.Refuse(kRasterBadFile, "The PICT's rows are shorter than its width.");
  return 0;
}

// Takes the next row from the stream, so rows must be asked for in file order. The two buffers are
// the caller's scratch space, reused from row to row to save allocations.
int16_t ReadPictureRow(TifByteIo& io, const PictureLayout& layout, std::vector<uint8_t>& packed,
                       std::vector<uint8_t>& unpacked, uint8_t* out, RefusalNote& note) {
  const int32_t bytes = RowDataBytes(layout);
  if (unpacked.size() < static_cast<size_t>(std::max(bytes, layout.fileRowBytes)))
    unpacked.resize(static_cast<size_t>(std::max(bytes, layout.fileRowBytes)));
  if (IsUnpacked(layout)) {
    if (TifReadBytes(io, unpacked.data(), static_cast<size_t>(layout.fileRowBytes)) != 0)
      return note.Refuse(kRasterBadFile, kRowCut);
  } else {
    uint16_t count = 0;
    uint8_t small = 0;
    // A row length of 251 or more has a 2-byte count, 250 or less a single byte; the wrong width
    // would put the stream out of step for the rows after it.
    const bool wide = layout.fileRowBytes > kOneByteCountLimit;
    if (!(wide ? ReadU16(io, count) : ReadU8(io, small)))
      return note.Refuse(kRasterBadFile, kRowCut);
    if (!wide)
      count = small;
    packed.resize(count);
    if (TifReadBytes(io, packed.data(), count) != 0)
      return note.Refuse(kRasterBadFile, kRowCut);
    // The row decodes from its own bytes alone: a run past its end is refused.
    TifByteIo row;
    row.fromMemory = true;
    row.memory = packed.data();
    row.memoryLeft = count;
    // The length must match exactly, or ConvertRow would use bytes left in the buffer by an
    // earlier row.
    if (TifUnpackBits(row, unpacked.data(), static_cast<size_t>(bytes), 1) != bytes)
      return note.Refuse(kRasterBadFile, "A packed PICT row does not unpack to its length.");
  }
  ConvertRow(layout, unpacked.data(), out);
  return 0;
}

}  // namespace pict
