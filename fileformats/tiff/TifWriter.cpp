/*
 * Builds a TIFF in three stages that share the file and context.writer. Setting a tag reads the
 * IFD, changes one entry, writes the whole directory at the data end and points the chain's link
 * at it. The first row call for a file loads the layout from those tags into context.writer, and
 * row calls then write at the current file position while noting strip offsets and sizes. Ending
 * the write stores these tables and patches their two entries in place. A failure once row writing
 * has begun clears the state, so the next row call starts over from the tags.
 */
#include "fileformats/tiff/TifWriter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifReader.h"
#include "fileformats/tiff/TifStripCodec.h"
#include "imagecore/base/FileStream.h"

namespace {

// Tag and type take 2 bytes each, count and value field 4 bytes each.
constexpr size_t kEntryBytes = 12;
constexpr uint16_t kUncompressed = 1;
constexpr uint16_t kLzw = 5;

struct TagType {
  uint16_t tag;
  uint16_t type;
};

// The types the writer gives to new tags.
constexpr TagType kTagTypes[] = {
    {254, kTagLong},      {255, kTagShort},     {256, kTagLong},      {257, kTagLong},
    {258, kTagShort},     {259, kTagShort},     {262, kTagShort},     {263, kTagShort},
    {264, kTagShort},     {265, kTagShort},     {266, kTagShort},     {269, kTagAscii},
    {270, kTagAscii},     {271, kTagAscii},     {272, kTagAscii},     {274, kTagShort},
    {277, kTagShort},     {278, kTagLong},      {280, kTagShort},     {281, kTagShort},
    {282, kTagRational},  {283, kTagRational},  {284, kTagShort},     {285, kTagAscii},
    {286, kTagRational},  {287, kTagRational},  {288, kTagLong},      {289, kTagLong},
    {290, kTagShort},     {291, kTagShort},     {292, kTagLong},      {293, kTagLong},
    {296, kTagShort},     {297, kTagShort},     {301, kTagShort},     {305, kTagAscii},
    {306, kTagAscii},     {315, kTagAscii},     {316, kTagAscii},     {317, kTagShort},
    {320, kTagShort},     {322, kTagShort},     {323, kTagShort},     {324, kTagLong},
    {325, kTagLong},      {332, kTagShort},     {333, kTagAscii},     {512, kTagShort},
    {513, kTagLong},      {514, kTagLong},      {519, kTagLong},      {520, kTagLong},
    {521, kTagLong},      {34665, kTagLong},    {34675, kTagUndefined},
};

// The result 0 marks an unlisted tag, which TifSetTag refuses to create.
uint16_t ListedType(uint16_t tag) {
  for (const TagType& listed : kTagTypes)
    if (listed.tag == tag)
      return listed.type;
  return 0;
}

// The swap acts on the by-value parameter, and the copy by memcpy lets the target sit at an odd
// address.
void Store16(const TifContext& context, uint8_t* bytes, uint16_t value) {
  TifSwap(context, &value, 2);
  std::memcpy(bytes, &value, 2);
}

void Store32(const TifContext& context, uint8_t* bytes, uint32_t value) {
  TifSwap(context, &value, 4);
  std::memcpy(bytes, &value, 4);
}

// An entry in host order into its 12 bytes in file order.
void EncodeEntry(const TifContext& context, const TifEntry& entry, uint8_t* raw) {
  Store16(context, raw, entry.tag);
  Store16(context, raw + 2, entry.type);
  Store32(context, raw + 4, entry.count);
  std::memcpy(raw + 8, entry.value, 4);
  // Values held in the entry are swapped by their own type, so two SHORTs swap separately. Larger
  // data leaves an offset in the field, which is swapped as one 32-bit number whatever the type.
  if (TifEntryByteSize(entry) <= 4)
    TifSwapValues(context, raw + 8, entry.type, 4);
  else
    TifSwap(context, raw + 8, 4);
}

TifEntry MakeEntry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  TifEntry entry{tag, type, count, {}};
  // A SHORT belongs in the first two bytes of the field, with the other two left zero. Storing it
  // as 32 bits would put it in the wrong half on a big-endian host.
  if (type == kTagShort) {
    const uint16_t shortValue = static_cast<uint16_t>(value);
    std::memcpy(entry.value, &shortValue, 2);
  } else {
    std::memcpy(entry.value, &value, 4);
  }
  return entry;
}

bool WriteValues(const TifContext& context, FileStream* file, uint32_t position, uint16_t type,
                 const void* data, uint32_t bytes) {
  // Swapping is done on a copy, because the caller's values must stay in host order.
  std::vector<uint8_t> values(static_cast<const uint8_t*>(data),
                              static_cast<const uint8_t*>(data) + bytes);
  TifSwapValues(context, values.data(), type, bytes);
  return TifWriteAt(file, position, values.data(), bytes);
}

// TIFF wants every value and directory on a word boundary: an odd data end
// gets a zero byte.
bool AlignDataEnd(FileStream* file, uint32_t& dataEnd) {
  if (dataEnd % 2 == 0)
    return true;
  // This odd end is refused because adding the padding byte would wrap the offset to 0. An end of
  // 101 gets its zero byte at 101 and becomes 102.
  if (dataEnd == 0xFFFFFFFFu)
    return false;
  const uint8_t zero = 0;
  return TifWriteAt(file, dataEnd++, &zero, 1);
}

// Gives the entry its new values: in the value field when they fit, over the
// old out-of-line values when the count stays, else at the (aligned) data end.
bool FillEntry(const TifContext& context, FileStream* file, TifEntry& entry, const void* data,
               uint32_t bytes, uint32_t& dataEnd) {
  // The type size must not be 0 here; TifSetTag checks that before calling. Twelve bytes of SHORT
  // give a count of 6.
  const uint32_t newCount = bytes / TagTypeSize(entry.type);
  if (bytes <= 4) {
    entry.count = newCount;
    std::memset(entry.value, 0, 4);
    std::memcpy(entry.value, data, bytes);
    return true;
  }
  uint32_t position = 0;
  // The old place is reused only if the old values were out of line too, since otherwise the field
  // holds a value and not an offset. Replacing three SHORTs with three others overwrites the same
  // 6 bytes.
  if (newCount == entry.count && TifEntryByteSize(entry) > 4) {
    position = TifEntryOffset(entry);
  } else {
    // Alignment comes first because it can move the data end, and the sum is taken in 64 bits so
    // that values reaching past the 32-bit offset range are refused.
    if (!AlignDataEnd(file, dataEnd) || uint64_t{dataEnd} + bytes > 0xFFFFFFFFu)
      return false;
    position = dataEnd;
    dataEnd += bytes;
  }
  entry.count = newCount;
  // The offset stays in host order here; EncodeEntry swaps it when the directory is written.
  std::memcpy(entry.value, &position, 4);
  return WriteValues(context, file, position, entry.type, data, bytes);
}

bool WriteIfd(const TifContext& context, FileStream* file, const std::vector<TifEntry>& entries,
              uint32_t position, uint32_t linkPosition) {
  // The size is the 2-byte entry count, the entries and the 4-byte link to the next IFD, so two
  // entries take 30 bytes. The link is left 0, which ends the chain.
  std::vector<uint8_t> raw(2 + entries.size() * kEntryBytes + 4, 0);
  Store16(context, raw.data(), static_cast<uint16_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i)
    EncodeEntry(context, entries[i], raw.data() + 2 + i * kEntryBytes);
  uint8_t link[4];
  Store32(context, link, position);
  // The directory goes out before the link, so a failed directory write leaves the link untouched.
  return TifWriteAt(file, position, raw.data(), raw.size()) &&
         TifWriteAt(file, linkPosition, link, 4);
}

void EndWriter(TifContext& context) {
  // Clearing the file pointer is what makes the next TifWriteRows call prepare its image again.
  context.writer = TifWriterState{};
  TifFreeBuffer(context.io);
}

// A number tag of the IFD being written, or `fallback` when it is absent.
uint32_t TagNumber(TifContext& context, FileStream* file, uint16_t tag, uint32_t fallback) {
  uint32_t value = 0;
  const TifWriterState& image = context.writer;
  return TifGetTagValue(context, file, image.subfileType, tag, &value, 4, image.page) ? value
                                                                                       : fallback;
}

bool BeginWriter(TifContext& context, FileStream* file, uint32_t type, uint32_t page) {
  TifWriterState& image = context.writer;
  image = TifWriterState{};
  image.file = file;
  // TagNumber takes the subfile type and page from this state, so both are set before the first
  // tag is read.
  image.subfileType = type;
  image.page = page;
  image.width = TagNumber(context, file, kTifTagImageWidth, 0);
  image.length = TagNumber(context, file, kTifTagImageLength, 0);
  // An absent size tag reads as 0 and is refused here as well.
  if (image.width == 0 || image.length == 0)
    return false;
  image.compression = static_cast<uint16_t>(TagNumber(context, file, kTifTagCompression, 1));
  if (image.compression == kLzw) {
    image.predictor = static_cast<uint16_t>(TagNumber(context, file, kTifTagPredictor, 1));
    if (image.predictor != 1 && image.predictor != 2)
      return false;
  }
  image.rowsPerStrip = TagNumber(context, file, kTifTagRowsPerStrip, image.length);
  // The clamp also keeps the strip count below from wrapping. For 100 rows and a RowsPerStrip of
  // 0xFFFFFFFF, the unclamped 32-bit sum would wrap to 98 and give 0 strips.
  if (image.rowsPerStrip == 0 || image.rowsPerStrip > image.length)
    image.rowsPerStrip = image.length;
  image.samplesPerPixel = static_cast<uint16_t>(TagNumber(context, file, kTifTagSamplesPerPixel, 1));
  uint16_t bits = 1;
  if (!TifGetTagValue(context, file, type, kTifTagBitsPerSample, &bits, 2, page))
    bits = 1;
  image.bitsPerSample = bits;
  // With a single sample, separate planes and interleaved samples are the same layout, so the tag
  // matters only above one.
  if (image.samplesPerPixel > 1 && TagNumber(context, file, kTifTagPlanarConfiguration, 1) != 1)
    return false;
  // Rows are padded to whole bytes: 10 pixels of 1 bit take 17 / 8 = 2 bytes. A row over the
  // per-call limit is refused because TifWriteRows could never write it.
  const uint64_t rowBytes =
      (uint64_t{image.samplesPerPixel} * image.bitsPerSample * image.width + 7) / 8;
  if (rowBytes == 0 || rowBytes > kTifMaxRowsBytes)
    return false;
  image.rowBytes = static_cast<uint32_t>(rowBytes);
  // Rounding up counts a short last strip: 100 rows at 32 a strip give 131 / 32 = 4 strips, the
  // last of 4 rows.
  image.stripCount = (image.length + image.rowsPerStrip - 1) / image.rowsPerStrip;
  try {
    image.stripOffsets.assign(image.stripCount, 0);
    image.stripByteCounts.assign(image.stripCount, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The first strip begins at the current file position, so the file must stand at its end when
  // preparation is done.
  return TifAllocBuffer(context.io) == 0 && file->SeekToEnd() >= 0;
}

// Rewrites the strip-table entry with the count and offset (or single value).
bool FillStripEntry(TifContext& context, FileStream* file, uint16_t tag,
                    const std::vector<uint32_t>& values, uint32_t written) {
  const TifWriterState& image = context.writer;
  TifEntry entry;
  uint32_t position = 0;
  if (!TifFindTag(context, file, image.subfileType, tag, entry, image.page, &position))
    return false;
  // A single value fits in the entry itself. For several, the field holds the offset of a LONG
  // array put at the end of the file, behind the rows. Only the first `written` values are stored.
  uint32_t value = written == 1 ? values[0] : 0;
  if (written > 1) {
    const int64_t end = file->SeekToEnd();
    if (end < 0 || end > 0xFFFFFFFF)
      return false;
    value = static_cast<uint32_t>(end);
    if (!AlignDataEnd(file, value) || !WriteValues(context, file, value, kTagLong, values.data(), written * 4))
      return false;
  }
  uint8_t raw[kEntryBytes];
  // Count, type and value are replaced together over the old 12 bytes, so the directory stays
  // where it is and no link changes.
  EncodeEntry(context, MakeEntry(tag, kTagLong, written, value), raw);
  return TifWriteAt(file, position, raw, kEntryBytes);
}

}  // namespace

int16_t TifWriteHeader(TifContext& context, FileStream* file) {
  uint8_t header[8];
  if (TifReadHeader(context, file, header))
    return 1;
  // The byte order must agree with the "II" written next, as all later values are swapped by it.
  // The four zero bytes at the end are the link that the first IFD will fill.
  context.bigEndian = false;
  const uint8_t fresh[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
  return TifWriteAt(file, 0, fresh, sizeof fresh) ? 1 : 0;
}

int16_t TifSetTag(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                  const void* data, uint32_t bytes, uint32_t page) {
  // The header comes first because finding an IFD needs both the file's byte order and a first
  // link to follow.
  if (!TifWriteHeader(context, file) || (!data && bytes > 0))
    return 0;
  TifIfdLocation location;
  const int16_t found = TifFindIfd(context, file, type, location, page);
  if (found < 0)
    return 0;
  TifIfd ifd;
  if (found == 1) {
    if (!TifReadIfd(context, file, location.offset, ifd))
      return 0;
  } else {
    // A new IFD starts in ascending tag order, as TIFF requires. The strip entries have count 0
    // and hold their places until TifEndWrite finds and fills them.
    ifd.entries = {MakeEntry(kTifTagNewSubfileType, kTagLong, 1, type),
                   MakeEntry(kTifTagStripOffsets, kTagLong, 0, 0),
                   MakeEntry(kTifTagStripByteCounts, kTagLong, 0, 0)};
    if (TifHasPageNumber(type))
      ifd.entries.push_back(MakeEntry(kTifTagPageNumber, kTagShort, 1, page));
  }
  uint32_t dataEnd = location.dataEnd;
  if (tag != kTifTagStripOffsets && tag != kTifTagStripByteCounts) {
    auto entry = std::find_if(ifd.entries.begin(), ifd.entries.end(),
                              [tag](const TifEntry& e) { return e.tag == tag; });
    if (entry == ifd.entries.end()) {
      const uint16_t listed = ListedType(tag);
      // The directory stores its entry count in 16 bits, so a full one can take no more.
      if (listed == 0 || ifd.entries.size() >= 0xFFFF)
        return 0;
      // Inserting before the first larger tag keeps the order: 256 lands between 254 and 273. The
      // iterator is taken anew from the insert, which may move the entries.
      entry = std::find_if(ifd.entries.begin(), ifd.entries.end(),
                           [tag](const TifEntry& e) { return e.tag > tag; });
      entry = ifd.entries.insert(entry, MakeEntry(tag, listed, 0, 0));
    }
    if (TagTypeSize(entry->type) == 0 || !FillEntry(context, file, *entry, data, bytes, dataEnd))
      return 0;
  }
  // FillEntry may have moved the data end past new values, so the directory is placed and aligned
  // only after it.
  return AlignDataEnd(file, dataEnd) && WriteIfd(context, file, ifd.entries, dataEnd, location.linkPosition) ? 1 : 0;
}

uint32_t TifWriteRows(TifContext& context, FileStream* file, uint32_t type, uint32_t reserved,
                      uint32_t first, uint32_t count, const uint8_t* source, uint32_t page) {
  if (reserved != 0 || !file || !source)
    return 0;
  TifWriterState& image = context.writer;
  // Type and page are used only when a write begins. Later calls for the same file continue the
  // open image whatever they pass, so TifEndWrite must come before the next IFD's rows.
  if (file != image.file && !BeginWriter(context, file, type, page)) {
    EndWriter(context);
    return 0;
  }
  const uint64_t bytes = uint64_t{count} * image.rowBytes;
  const bool several = image.stripCount > 1;
  const uint32_t strip = several ? image.stripsWritten : 0;
  // Several strips: one call writes one whole strip. One strip: calls extend
  // it, except an LZW strip, which holds one code stream.
  const bool fits = several ? first % image.rowsPerStrip == 0 && count <= image.rowsPerStrip &&
                                  strip < image.stripCount
                            : first == 0 || image.compression != kLzw;
  // Rows must continue exactly where the last call stopped. With 100 rows at 32 a strip, the calls
  // start at 0, 32, 64 and 96, the last with 4 rows. A short strip in the middle is accepted, but
  // the next call then fails because its first row is not a multiple of 32.
  if (!fits || count == 0 || first != image.rowsWritten ||
      uint64_t{first} + count > image.length || bytes > kTifMaxRowsBytes) {
    EndWriter(context);
    return 0;
  }
  const int64_t position = file->Seek(kSeekCurrent, 0);
  if (position < 0 || position > 0xFFFFFFFF) {
    EndWriter(context);
    return 0;
  }
  // Later calls for a single strip keep the first offset and do not seek, so the file position
  // must not be moved between them or the strip would not be contiguous.
  if (several || first == 0) {
    image.stripOffsets[strip] = static_cast<uint32_t>(position);
    image.stripByteCounts[strip] = 0;
  }
  uint32_t written = static_cast<uint32_t>(bytes);
  if (image.compression == kUncompressed) {
    if (file->Write(source, static_cast<int32_t>(bytes)) != static_cast<int32_t>(bytes)) {
      EndWriter(context);
      return 0;
    }
  } else {
    TifResetOutput(context.io);
    context.io.stream = file;
    // The total restarts for each call, so that afterwards it holds this call's coded bytes alone.
    context.io.total = 0;
    context.io.error = 0;
    // The start code is written only where a strip begins, not when a single strip is extended.
    // The flush has to come before the total is read, so that bytes still in the buffer reach the
    // file and are counted.
    if (((several || first == 0) && !TifEncodeStripStart(context)) ||
        !TifEncodeStrip(context, source, static_cast<size_t>(bytes)) ||
        !TifFlushBuffer(context.io)) {
      EndWriter(context);
      return 0;
    }
    written = context.io.total;
  }
  // A single strip adds up over its calls: uncompressed pieces of 60000, 60000 and 10000 bytes
  // give 130000. With several strips the count was just set to 0.
  image.stripByteCounts[strip] += written;
  if (several || first == 0)
    image.stripsWritten = strip + 1;
  image.rowsWritten = first + count;
  return count;
}

int16_t TifEndWrite(TifContext& context, FileStream* file) {
  // Naming a different file also drops the write in progress, without filling its strip tables.
  if (!file || file != context.writer.file) {
    EndWriter(context);
    return 0;
  }
  const TifWriterState image = context.writer;
  const bool done =
      FillStripEntry(context, file, kTifTagStripOffsets, image.stripOffsets, image.stripsWritten) &&
      FillStripEntry(context, file, kTifTagStripByteCounts, image.stripByteCounts,
                     image.stripsWritten);
  // The state is cleared only after both entries are filled, because FillStripEntry looks up the
  // IFD by the type and page kept there.
  EndWriter(context);
  return done ? 1 : 0;
}
