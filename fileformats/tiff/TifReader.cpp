/*
 * Finds a wanted image in a TIFF file and delivers ranges of its decoded rows. Opening walks the
 * IFD chain and scans the tags of the chosen IFD into context.reader, which later reads of the
 * same file reuse. Rows then take one of three paths: uncompressed rows are read straight from the
 * file, compressed strips are decoded whole into a buffer that holds one strip, and some
 * single-strip images are decoded row by row, with restart points for going back. The last two
 * share the input state in context.io, so each must reset it when it seeks.
 */
#include "fileformats/tiff/TifReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifStripCodec.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/base/PictureLimits.h"

namespace {

constexpr uint16_t kUncompressed = 1;
constexpr uint16_t kMhWithEol = 3;
constexpr uint16_t kLzw = 5;
// Spacing of the restart points: reaching a row from a known point decodes at most 31 unwanted
// rows.
constexpr uint32_t kRestartRows = 32;

constexpr char kStripTooLarge[] = "A TIFF strip or row is larger than 64 MB.";
constexpr char kNoStripByteCounts[] = "The TIFF's StripByteCounts are missing or unreadable.";

// Notes why a strip at `offset` could not be read; false.
bool NoteStripFault(TifContext& context, uint32_t offset) {
  const int64_t size = context.reader.file ? context.reader.file->GetSize() : -1;
  // An unknown size (negative) falls through to the general message.
  if (size >= 0 && offset >= size)
    return context.refusal.Refuse(false, "A TIFF strip lies outside the file.");
  return context.refusal.Refuse(false, "A TIFF strip ends early or cannot be decoded.");
}

// Decoded bytes of a whole strip.
uint64_t StripBytes(const TifReaderState& image) { return uint64_t{image.rowsPerStrip} * image.rowBytes; }

// Whether the scan takes this IFD. One without NewSubfileType is the full
// image; the scan passes over it for the other types (a reduced image or mask
// may follow it).
bool TakesIfd(const TifIfd& ifd, uint32_t type, uint32_t page) {
  const int subfile = TifFindEntry(ifd, kTifTagNewSubfileType);
  if (subfile < 0)
    return type == kTifFullImage;
  const uint32_t v = TifEntryNumber(ifd.entries[subfile]);
  if (TifHasPageNumber(type)) {
    // An IFD marked 0 also serves as page 1, except when a mask is wanted. This comes before the
    // PageNumber lookup, so such an IFD needs no PageNumber tag.
    if (v == 0 && page == 1 && type != kTifMask)
      return true;
    const int pageNumber = TifFindEntry(ifd, kTifTagPageNumber);
    return v == type && pageNumber >= 0 && TifEntryNumber(ifd.entries[pageNumber]) == page;
  }
  // A request for the full image with page 1 also accepts an IFD marked as a page; its PageNumber
  // is not looked at, so the first such IFD in the chain can win.
  return v == type || (v == kTifPage && type == kTifFullImage && page == 1);
}

// The number of an entry, or `fallback` when the tag is absent.
uint32_t NumberOr(const TifIfd& ifd, uint16_t tag, uint32_t fallback) {
  const int index = TifFindEntry(ifd, tag);
  return index < 0 ? fallback : TifEntryNumber(ifd.entries[index]);
}

// Up to `needed` values of a SHORT or LONG array, widened to 32 bits.
bool ReadOffsetArray(TifContext& context, FileStream* file, const TifEntry& entry, uint32_t needed,
                     std::vector<uint32_t>& values) {
  if ((entry.type != kTagShort && entry.type != kTagLong) || entry.count == 0)
    return false;
  // Capping the count keeps an oversized entry from forcing a large allocation. A short array is
  // accepted as it is, so code that indexes the values by strip must check their size.
  const uint32_t count = std::min(entry.count, needed);
  const uint32_t size = TagTypeSize(entry.type);
  std::vector<uint8_t> raw;
  try {
    raw.resize(size_t{count} * size);
    values.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The values lie in the entry only when all of them fit there.
  if (TifEntryByteSize(entry) <= 4) {
    std::memcpy(raw.data(), entry.value, raw.size());
  } else {
    if (!TifReadAt(file, TifEntryOffset(entry), raw.data(), raw.size()))
      return false;
    // Only values fetched from the file are swapped here; inline ones are used as they stand in
    // the entry.
    TifSwapValues(context, raw.data(), entry.type, raw.size());
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (size == 2) {
      uint16_t value;
      std::memcpy(&value, raw.data() + i * 2, 2);
      values[i] = value;
    } else {
      std::memcpy(&values[i], raw.data() + i * 4, 4);
    }
  }
  return true;
}

// Compression, size and predictor.
bool ScanCoding(TifContext& context, const TifIfd& ifd) {
  TifReaderState& image = context.reader;
  image.compression = static_cast<uint16_t>(NumberOr(ifd, kTifTagCompression, kUncompressed));
  image.width = NumberOr(ifd, kTifTagImageWidth, 0);
  image.length = NumberOr(ifd, kTifTagImageLength, 0);
  if (const imagecore::SizeFault fault = imagecore::CheckPictureSize(image.width, image.length);
      fault != imagecore::SizeFault::kNone)
    return context.refusal.Refuse(false, imagecore::SizeFaultText(fault));
  // The tag is read for LZW alone; other compressions keep predictor 1 whatever the file says.
  image.predictor = 1;
  if (image.compression == kLzw) {
    image.predictor = static_cast<uint16_t>(NumberOr(ifd, kTifTagPredictor, 1));
    if (image.predictor != 1 && image.predictor != 2) {
      context.refusal.Note("The TIFF's LZW predictor ", image.predictor, " is not supported.");
      return false;
    }
  }
  return true;
}

// Samples, their bits and the bytes of a row.
bool ScanSamples(TifContext& context, FileStream* file, const TifIfd& ifd) {
  TifReaderState& image = context.reader;
  image.samplesPerPixel = static_cast<uint16_t>(NumberOr(ifd, kTifTagSamplesPerPixel, 1));
  uint32_t bits = 1;
  const int bitsEntry = TifFindEntry(ifd, kTifTagBitsPerSample);
  if ((bitsEntry >= 0 && !TifEntryFirstValue(context, file, ifd.entries[bitsEntry], bits)) ||
      image.samplesPerPixel == 0 || bits == 0 || bits > 0xFFFF)
    return context.refusal.Refuse(false, "The TIFF's bits per sample or samples per pixel are unreadable or 0.");
  image.bitsPerSample = static_cast<uint16_t>(bits);
  // One bit depth applies to all samples. The product fits 64 bits because the first two factors
  // are below 65536 and the width has 32 bits. Rows round up to whole bytes: 10 pixels of 1 bit
  // take 2 bytes.
  const uint64_t rowBits = uint64_t{image.samplesPerPixel} * bits * image.width;
  const uint64_t rowBytes = (rowBits + 7) / 8;
  if (rowBytes > kTifMaxStripBuffer)
    return context.refusal.Refuse(false, kStripTooLarge);
  image.rowBytes = static_cast<uint32_t>(rowBytes);
  return true;
}

// Rows a strip, whether the strip is decoded row by row, planes and bit order.
bool ScanStripLayout(TifContext& context, const TifIfd& ifd) {
  TifReaderState& image = context.reader;
  uint32_t rowsPerStrip = NumberOr(ifd, kTifTagRowsPerStrip, 0);
  // A missing, zero or oversized value means that one strip holds the whole image.
  if (rowsPerStrip == 0 || rowsPerStrip > image.length)
    rowsPerStrip = image.length;
  image.rowsPerStrip = rowsPerStrip;
  const bool oneStrip = rowsPerStrip == image.length;
  if (oneStrip && image.compression == kLzw && StripBytes(image) > kTifMaxLzwSingleStrip)
    return context.refusal.Refuse(false, kTifLzwStripTooLarge);
  // A compression-3 row need not start on a byte, so such strips are decoded
  // whole: a row-by-row restart at a byte offset could land inside a row.
  image.sequential = oneStrip && image.compression != kLzw && image.compression != kUncompressed &&
                     image.compression != kMhWithEol;
  if (image.samplesPerPixel > 1 && NumberOr(ifd, kTifTagPlanarConfiguration, 1) != 1)
    return context.refusal.Refuse(false, kTifSeparatePlanes);
  context.io.reverseBits = NumberOr(ifd, kTifTagFillOrder, 1) == 2;
  return true;
}

// StripOffsets (in sequential mode the first restart point), StripByteCounts
// and the strip buffer of compressed strips.
bool ReadStripTables(TifContext& context, FileStream* file, const TifIfd& ifd) {
  TifReaderState& image = context.reader;
  // Rounds up: 100 rows at 32 a strip make 4 strips.
  const uint32_t strips = (image.length + image.rowsPerStrip - 1) / image.rowsPerStrip;
  const int offsets = TifFindEntry(ifd, kTifTagStripOffsets);
  if (offsets < 0 || !ReadOffsetArray(context, file, ifd.entries[offsets], strips, image.stripOffsets))
    return context.refusal.Refuse(false, "The TIFF's StripOffsets are missing or unreadable.");
  if (image.sequential) {
    const uint32_t first = image.stripOffsets[0];
    // In sequential mode the table no longer holds strips but one file offset for every 32 rows,
    // with 0 for a point not reached yet. 100 rows need 4 slots; ReadSequentialRows fills the
    // later ones as it passes them.
    image.stripOffsets.assign((image.length + kRestartRows - 1) / kRestartRows, 0);
    image.stripOffsets[0] = first;
  }
  // Neither path uses the strip buffer or the byte counts: uncompressed reads derive their sizes
  // from rowBytes, and sequential reads decode straight into row memory.
  if (image.compression == kUncompressed || image.sequential)
    return true;

  const uint64_t stripBytes = StripBytes(image);
  const int counts = TifFindEntry(ifd, kTifTagStripByteCounts);
  if (counts >= 0) {
    if (!ReadOffsetArray(context, file, ifd.entries[counts], strips, image.stripByteCounts))
      return context.refusal.Refuse(false, kNoStripByteCounts);
  } else {
    if (strips > 1)
      return context.refusal.Refuse(false, kNoStripByteCounts);
    // The decoded size serves as the stored size of a lone strip. LoadStrip uses it only to decide
    // on and size its first read, which may return fewer bytes.
    image.stripByteCounts.assign(1, static_cast<uint32_t>(std::min<uint64_t>(stripBytes, 0xFFFFFFFF)));
  }
  if (stripBytes > kTifMaxStripBuffer)
    return context.refusal.Refuse(false, kStripTooLarge);
  try {
    image.stripBuffer.resize(static_cast<size_t>(stripBytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The order matters: ScanSamples needs the width, ScanStripLayout the compression and row size,
// and ReadStripTables the strip layout and the sequential flag. The first failure stops the scan.
bool ScanParameters(TifContext& context, FileStream* file, const TifIfd& ifd) {
  return ScanCoding(context, ifd) && ScanSamples(context, file, ifd) && ScanStripLayout(context, ifd) &&
         ReadStripTables(context, file, ifd);
}

// Decodes strip `strip` into the strip buffer unless it is there already.
bool LoadStrip(TifContext& context, uint32_t strip) {
  TifReaderState& image = context.reader;
  if (strip == image.currentStrip)
    return true;
  // Cleared before the buffer is touched, so a failed decode cannot leave a half-filled strip that
  // a later call takes as loaded.
  image.currentStrip = kTifNoStrip;
  if (strip >= image.stripOffsets.size() || strip >= image.stripByteCounts.size())
    return false;
  uint32_t rows = image.rowsPerStrip;
  // The last strip holds the remainder: with 100 rows at 32 a strip, strip 3 has 4 rows. When the
  // rows divide evenly it is a full strip.
  if (strip == (image.length - 1) / image.rowsPerStrip && image.length % image.rowsPerStrip != 0)
    rows = image.length % image.rowsPerStrip;
  TifByteIo& io = context.io;
  if (image.file->Seek(kSeekStart, image.stripOffsets[strip]) != image.stripOffsets[strip])
    return NoteStripFault(context, image.stripOffsets[strip]);
  // Bytes buffered from the old file position must not reach the decoder after the seek.
  io.available = 0;
  const uint32_t stored = image.stripByteCounts[strip];
  // A strip that fits the input buffer is fetched in one read. This direct read does not reverse
  // bits, so strips with reversed bit order start with an empty buffer instead, as do larger ones.
  if (!io.reverseBits && stored > 0 && stored <= static_cast<uint32_t>(kTifBufferSize)) {
    const int32_t got = image.file->Read(io.buffer.get(), static_cast<int32_t>(stored));
    io.cursor = io.buffer.get();
    io.available = std::max(got, 0);
  }
  io.total = 0;
  const size_t bytes = size_t{rows} * image.rowBytes;
  if (TifDecodeStrip(context, image.stripBuffer.data(), bytes) != rows)
    return NoteStripFault(context, image.stripOffsets[strip]);
  image.currentStrip = strip;
  return true;
}

// Splits the request at strip borders: with 32-row strips, 10 rows from row 30 become 2 rows of
// strip 0 and 8 of strip 1. Uncompressed rows are located by offset arithmetic, in 64 bits so that
// the sum cannot wrap.
bool ReadStripRows(TifContext& context, uint32_t first, uint32_t count, uint8_t* destination) {
  TifReaderState& image = context.reader;
  const size_t rowBytes = image.rowBytes;
  while (count > 0) {
    const uint32_t strip = first / image.rowsPerStrip;
    const uint32_t inStrip = first % image.rowsPerStrip;
    const uint32_t rows = std::min(count, image.rowsPerStrip - inStrip);
    if (image.compression == kUncompressed) {
      if (strip >= image.stripOffsets.size() ||
          !TifReadAt(image.file, uint64_t{image.stripOffsets[strip]} + uint64_t{inStrip} * rowBytes,
                     destination, rows * rowBytes))
        return NoteStripFault(context, strip < image.stripOffsets.size() ? image.stripOffsets[strip] : 0);
    } else {
      if (!LoadStrip(context, strip))
        return false;
      std::memcpy(destination, image.stripBuffer.data() + inStrip * rowBytes, rows * rowBytes);
    }
    destination += rows * rowBytes;
    first += rows;
    count -= rows;
  }
  return true;
}

// Moves the input to the last known restart point at or before `first`.
bool Restart(TifContext& context, uint32_t first) {
  TifReaderState& image = context.reader;
  size_t slot = std::min<size_t>(first / kRestartRows, image.stripOffsets.size() - 1);
  // Unknown points are passed over backwards. For row 70 the search starts at slot 2 (row 64),
  // then tries row 32. Slot 0 is the strip's start and ends the search whatever its value.
  while (slot > 0 && image.stripOffsets[slot] == 0)
    --slot;
  const uint32_t offset = image.stripOffsets[slot];
  if (image.file->Seek(kSeekStart, offset) != offset)
    return false;
  context.io.available = 0;
  context.io.total = 0;
  image.restartOffset = offset;
  image.nextRow = static_cast<uint32_t>(slot * kRestartRows);
  return true;
}

// Continues from nextRow when the request follows the previous one, and otherwise restarts at or
// before the first row. Rows ahead of the wanted ones must still be decoded, since only that shows
// where the next row begins.
bool ReadSequentialRows(TifContext& context, uint32_t first, uint32_t count, uint8_t* destination) {
  TifReaderState& image = context.reader;
  if (first != image.nextRow && !Restart(context, first))
    return false;
  std::vector<uint8_t> skipped;
  for (uint32_t row = image.nextRow; row < first + count; ++row) {
    // Records where this row starts: the bytes fetched since the restart, less those still unread
    // in the buffer. With a restart at 1000, a total of 4096 and 596 available, the row starts at
    // 4500. Slot 0 keeps the strip offset.
    if (row % kRestartRows == 0 && row != 0)
      image.stripOffsets[row / kRestartRows] =
          image.restartOffset + context.io.total - static_cast<uint32_t>(context.io.available);
    uint8_t* out = destination + size_t{row >= first ? row - first : 0} * image.rowBytes;
    // Unwanted rows go to a scratch row, so the destination receives nothing before its first row.
    if (row < first) {
      try {
        skipped.resize(image.rowBytes);
      } catch (const std::bad_alloc&) {
        return false;
      }
      out = skipped.data();
    }
    if (TifDecodeStrip(context, out, image.rowBytes) != 1)
      return false;
    image.nextRow = row + 1;
  }
  return true;
}

}  // namespace

int16_t TifOpenImage(TifContext& context, FileStream* file, uint32_t type, uint32_t page) {
  // Drops the previous image and frees the input buffer, so the buffer has to be allocated again
  // before decoding.
  TifCloseImage(context, context.reader.file);
  TifIfdChain chain(context, file);
  TifIfd ifd;
  uint32_t offset;
  uint16_t count;
  bool taken = false;
  while (!taken && chain.Next(offset, count)) {
    // An unreadable IFD ends the search, even if a matching one might follow.
    if (!TifReadIfd(context, file, offset, ifd))
      return 0;
    taken = TakesIfd(ifd, type, page);
  }
  if (!taken || !ScanParameters(context, file, ifd)) {
    // A scan that fails midway has already filled some fields; none of them may survive.
    context.reader = TifReaderState{};
    return 0;
  }
  // Set only after the whole scan succeeded, so a file here means a usable image.
  context.reader.file = file;
  context.reader.currentStrip = kTifNoStrip;
  // A read that reaches the decoder starts below length, so it cannot match this value and has to
  // go through Restart.
  context.reader.nextRow = context.reader.length;  // the first read starts the strip
  return 1;
}

uint32_t TifReadRows(TifContext& context, FileStream* file, uint32_t type, uint32_t reserved,
                     uint32_t first, uint32_t count, uint8_t* destination, size_t size,
                     uint32_t page) {
  if (reserved != 0 || !file || !destination)
    return 0;
  TifReaderState& image = context.reader;
  // The type and page count only when the file is not the open one; to change the page of an open
  // file, call TifOpenImage first. The allocation comes second because opening frees the buffer.
  if ((file != image.file && !TifOpenImage(context, file, type, page)) ||
      TifAllocBuffer(context.io) < 0) {
    TifCloseImage(context, file);
    return 0;
  }
  context.io.stream = file;
  context.io.fromMemory = false;
  // Must precede the subtraction below, which would wrap. A first row equal to the length passes
  // but leaves a count of 0.
  if (first > image.length)
    return 0;
  count = std::min(count, image.length - first);
  // Uses the clipped count, so a request past the image's end needs room only for the rows that
  // exist.
  const uint64_t bytes = uint64_t{count} * image.rowBytes;
  if (count == 0 || bytes > size || bytes > kTifMaxRowsBytes)
    return 0;
  const bool read = image.sequential ? ReadSequentialRows(context, first, count, destination)
                                     : ReadStripRows(context, first, count, destination);
  if (!read) {
    image.nextRow = image.length;  // the input position is unknown now
    return 0;
  }
  return count;
}

// The input buffer is freed even when the file is not the open one; the image state is reset only
// on a match.
int16_t TifCloseImage(TifContext& context, FileStream* file) {
  TifFreeBuffer(context.io);
  if (!file || file != context.reader.file)
    return 0;
  context.reader = TifReaderState{};
  return 1;
}
