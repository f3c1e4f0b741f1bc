/*
 * Walks the chain of TIFF directories, finds the one of a given kind and page, and fetches tag
 * values in host byte order. TifReadHeader sets context.bigEndian, on which the loads and swaps
 * depend; TifIfdChain and TifNextIfdOffset call it themselves, while TifReadIfd, TifIfdSize,
 * TifReadEntry and TifReadValues rely on an earlier call. TifFindIfd drives the chain, TifFindTag
 * looks up an entry in the directory found, and TifGetTagNumber and TifGetTagValue turn that entry
 * into values. Reasons for a broken header or chain are left in context.refusal.
 */
#include "fileformats/tiff/TifDirectory.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "imagecore/base/FileStream.h"

namespace {

// Tag 2, type 2, count 4 and value 4 bytes. A directory is a 2-byte entry count, the entries and a
// 4-byte link: with 3 entries at offset 100, the entries start at 102 and the link is at 138.
constexpr size_t kEntryBytes = 12;

uint16_t Load16(const TifContext& context, const uint8_t* bytes) {
  uint16_t value;
  std::memcpy(&value, bytes, 2);
  TifSwap(context, &value, 2);
  return value;
}

uint32_t Load32(const TifContext& context, const uint8_t* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  TifSwap(context, &value, 4);
  return value;
}

// Two 2-byte values fill the field exactly; three need 6 bytes, and the field then holds their
// file offset.
bool ValuesFitInEntry(const TifEntry& entry) { return TifEntryByteSize(entry) <= 4; }

// A 12-byte entry in file order into host order: the value field per element
// when the values fit in it, else as one offset.
TifEntry DecodeEntry(const TifContext& context, const uint8_t* raw) {
  TifEntry entry;
  entry.tag = Load16(context, raw);
  entry.type = Load16(context, raw + 2);
  entry.count = Load32(context, raw + 4);
  std::memcpy(entry.value, raw + 8, 4);
  // The type decides how to swap. The big-endian bytes 00 08 00 10 are the two shorts 8 and 16;
  // swapped as one 4-byte number on a little-endian host, they would change places.
  if (ValuesFitInEntry(entry))
    TifSwapValues(context, entry.value, entry.type, 4);
  else
    TifSwap(context, entry.value, 4);
  return entry;
}

constexpr char kDirectoryOutside[] = "A TIFF directory lies outside the file or has no entries.";

bool ReadCount(TifContext& context, FileStream* file, uint32_t ifdOffset, uint16_t& count) {
  uint8_t raw[2];
  if (!TifReadAt(file, ifdOffset, raw, 2))
    return false;
  count = Load16(context, raw);
  return true;
}

// `ifd` is resized before the read, so after a false answer its entries are not to be used.
bool ReadEntries(TifContext& context, FileStream* file, uint32_t ifdOffset, uint16_t count,
                 TifIfd& ifd) {
  std::vector<uint8_t> raw;
  try {
    raw.resize(count * kEntryBytes);
    ifd.entries.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!TifReadAt(file, uint64_t{ifdOffset} + 2, raw.data(), raw.size()))
    return false;
  for (uint16_t i = 0; i < count; ++i)
    ifd.entries[i] = DecodeEntry(context, raw.data() + i * kEntryBytes);
  return true;
}

// Pages and second images are matched by the count of pages before them.
bool MatchedByPageCount(uint32_t type) { return type == kTifPage || type == kTifSecondImage; }

}  // namespace

// Takes the first value as an unsigned number without sign extension: an SLONG of -1 gives
// 0xFFFFFFFF, an SBYTE of -1 gives 255. It is meaningful just for values held in the entry; for
// others the field is an offset, and TifEntryFirstValue fetches the value.
uint32_t TifEntryNumber(const TifEntry& entry) {
  switch (entry.type) {
    case kTagLong:
    case kTagSLong:
      return TifEntryOffset(entry);
    case kTagByte:
    case kTagSByte:
    case kTagUndefined:
      return entry.value[0];
    default: {
      uint16_t value;
      std::memcpy(&value, entry.value, 2);
      return value;
    }
  }
}

uint32_t TifEntryOffset(const TifEntry& entry) {
  uint32_t value;
  std::memcpy(&value, entry.value, 4);
  return value;
}

void TifSwap(const TifContext& context, void* value, size_t size) {
  if (context.bigEndian == (std::endian::native == std::endian::big))
    return;
  auto* bytes = static_cast<uint8_t*>(value);
  std::reverse(bytes, bytes + size);
}

void TifSwapValues(const TifContext& context, void* values, uint16_t type, size_t bytes) {
  size_t element = TagTypeSize(type);
  // A rational is two 4-byte numbers. Reversing all 8 bytes at once would exchange numerator and
  // denominator.
  if (type == kTagRational || type == kTagSRational)
    element = 4;
  // Single bytes have no order, and an element size of 0 would keep the loop below from advancing.
  if (element < 2)
    return;
  auto* data = static_cast<uint8_t*>(values);
  for (size_t at = 0; at + element <= bytes; at += element)
    TifSwap(context, data + at, element);
}

int16_t TifReadHeader(TifContext& context, FileStream* file, uint8_t header[8]) {
  if (!TifReadAt(file, 0, header, 8))
    return context.refusal.Refuse(0, "The file is too short for a TIFF header.");
  context.bigEndian = !(header[0] == 'I' && header[1] == 'I');
  // The note does not end the read; the version test below decides whether the file is accepted.
  if (context.bigEndian && !(header[0] == 'M' && header[1] == 'M'))
    context.refusal.Note("The file is no TIFF: it names no byte order (II or MM).");
  // The caller's header is changed in place: afterwards bytes 2 to 3 and 4 to 7 hold the version
  // and the first directory's offset in host order, and callers copy them out directly.
  TifSwap(context, header + 2, 2);
  TifSwap(context, header + 4, 4);
  uint16_t version;
  std::memcpy(&version, header + 2, 2);
  if (version == 42)
    return 1;
  context.refusal.Note("The file is no TIFF: its header's version is ", version, ", not 42.");
  return 0;
}

int16_t TifCheckFile(TifContext& context, FileStream* file, uint8_t* header) {
  return header && TifReadHeader(context, file, header) ? 8 : 0;
}

// Offset 0 asks for the first directory, whose link sits in the header. The result is 64 bits wide
// so that -1 for a failure stays apart from any 32-bit offset; 0 marks the end of the chain.
int64_t TifNextIfdOffset(TifContext& context, FileStream* file, uint32_t ifdOffset) {
  uint8_t header[8];
  if (!TifReadHeader(context, file, header))
    return -1;
  if (ifdOffset == 0) {
    uint32_t first;
    std::memcpy(&first, header + 4, 4);
    return first;
  }
  uint16_t count;
  uint8_t raw[4];
  if (!ReadCount(context, file, ifdOffset, count) ||
      !TifReadAt(file, uint64_t{ifdOffset} + 2 + count * kEntryBytes, raw, 4))
    return -1;
  return Load32(context, raw);
}

uint32_t TifIfdSize(TifContext& context, FileStream* file, uint32_t ifdOffset) {
  uint16_t count;
  if (!ReadCount(context, file, ifdOffset, count))
    return 0;
  // The entries and the link without the 2-byte count: 10 entries give 124. Even an empty
  // directory gives 4, so 0 is free to mean failure.
  return static_cast<uint32_t>(count * kEntryBytes + 4);
}

uint32_t TifReadIfd(TifContext& context, FileStream* file, uint32_t ifdOffset, TifIfd& ifd) {
  uint16_t count;
  if (!ReadCount(context, file, ifdOffset, count) ||
      !ReadEntries(context, file, ifdOffset, count, ifd))
    return 0;
  return static_cast<uint32_t>(count * kEntryBytes + 4);
}

int TifFindEntry(const TifIfd& ifd, uint16_t tag) {
  // When a tag occurs twice, the first entry wins.
  for (size_t i = 0; i < ifd.entries.size(); ++i)
    if (ifd.entries[i].tag == tag)
      return static_cast<int>(i);
  return -1;
}

// Reads at the stream's current position, so the caller seeks to the first entry and successive
// calls step through the following ones.
int16_t TifReadEntry(TifContext& context, FileStream* file, TifEntry& entry) {
  uint8_t raw[kEntryBytes];
  if (!file || file->Read(raw, kEntryBytes) != static_cast<int32_t>(kEntryBytes))
    return 0;
  entry = DecodeEntry(context, raw);
  return 1;
}

uint32_t TifReadValues(TifContext& context, FileStream* file, const TifEntry& entry,
                       void* destination, size_t size) {
  const uint64_t bytes = TifEntryByteSize(entry);
  // Values that do not fit the destination are refused whole, unlike in TifGetTagValue, which
  // shortens them.
  if (bytes == 0 || bytes > size)
    return 0;
  if (ValuesFitInEntry(entry)) {
    std::memcpy(destination, entry.value, bytes);
    return static_cast<uint32_t>(bytes);
  }
  if (!TifReadAt(file, TifEntryOffset(entry), destination, bytes))
    return 0;
  TifSwapValues(context, destination, entry.type, bytes);
  return static_cast<uint32_t>(bytes);
}

TifIfdChain::TifIfdChain(TifContext& context, FileStream* file) : context_(context), file_(file) {
  uint8_t header[8];
  if (!TifReadHeader(context, file, header)) {
    broken_ = true;
    return;
  }
  std::memcpy(&next_, header + 4, 4);
}

bool TifIfdChain::Next(uint32_t& offset, uint16_t& entryCount) {
  if (broken_)
    return false;
  // The link behind the last directory is read on the following call, so a bad link does not spoil
  // a directory already handed out. link_ then names the field that led to the current position,
  // and after the end it is the field holding the closing 0.
  if (pendingLink_ != 0) {
    uint8_t raw[4];
    if (!TifReadAt(file_, pendingLink_, raw, 4)) {
      broken_ = true;
      return context_.refusal.Refuse(false, "A TIFF directory's link to the next lies outside the file.");
    }
    next_ = Load32(context_, raw);
    link_ = pendingLink_;
    pendingLink_ = 0;
  }
  if (next_ == 0)
    return false;
  // An offset met before means a loop: a chain 8, 200, 8 yields two directories and is refused on
  // the third call. Without this test the walk would not end.
  if (seen_.size() >= kTifMaxIfds || std::find(seen_.begin(), seen_.end(), next_) != seen_.end()) {
    broken_ = true;
    return context_.refusal.Refuse(false, "The TIFF directory chain loops or is too long.");
  }
  uint16_t count = 0;
  if (!ReadCount(context_, file_, next_, count) || count == 0) {
    broken_ = true;
    return context_.refusal.Refuse(false, kDirectoryOutside);
  }
  seen_.push_back(next_);
  offset = next_;
  entryCount = count;
  // Summed in 64 bits, since a directory near the 4 GB limit would otherwise wrap round to a small
  // link position.
  const uint64_t nextField = uint64_t{next_} + 2 + count * kEntryBytes;
  if (nextField > 0xFFFFFFFFu) {
    broken_ = true;
    return context_.refusal.Refuse(false, kDirectoryOutside);
  }
  pendingLink_ = static_cast<uint32_t>(nextField);
  return true;
}

namespace {

// The kind of the IFD at the offset, judged by its first entry; -1 when that
// entry cannot be read, has a count other than 1, or is a subfile type of the
// wrong width.
int64_t IfdKind(TifContext& context, FileStream* file, uint32_t offset) {
  uint8_t raw[kEntryBytes];
  if (!TifReadAt(file, uint64_t{offset} + 2, raw, kEntryBytes))
    return -1;
  // TIFF sorts entries by tag and the subfile types have low numbers, so the first entry is
  // enough. A directory that starts with another tag counts as a full image.
  const TifEntry first = DecodeEntry(context, raw);
  if (first.count != 1)
    return -1;
  if (first.tag == kTifTagNewSubfileType)
    return TagTypeSize(first.type) == 4 ? int64_t{TifEntryOffset(first)} : -1;
  if (first.tag == kTifTagSubfileType) {
    if (TagTypeSize(first.type) != 2)
      return -1;
    const uint32_t value = TifEntryNumber(first);
    // The older tag numbers the kinds differently: its 2 is a reduced image and its 3 a page,
    // which are 1 and 2 in NewSubfileType.
    return value == 2 ? 1 : value == 3 ? 2 : 0;
  }
  return 0;
}

bool CountsAsPage(int64_t kind) { return kind == kTifFullImage || kind == kTifPage; }

}  // namespace

// Answers 1 when found, 0 when the whole chain holds no match, and -1 when the chain or a
// directory's first entry is bad. `page` is ignored for kinds other than pages, second images and
// masks.
int16_t TifFindIfd(TifContext& context, FileStream* file, uint32_t type, TifIfdLocation& location,
                   uint32_t page) {
  TifIfdChain chain(context, file);
  const int64_t size = file ? file->GetSize() : 0;
  location = TifIfdLocation{};
  // Until a match is found, dataEnd is the file's size, held to 32 bits; a match replaces it with
  // the directory's own offset.
  location.dataEnd = static_cast<uint32_t>(std::clamp<int64_t>(size, 0, 0xFFFFFFFF));
  uint32_t pages = 0;
  uint32_t masks = 0;
  uint32_t offset;
  uint16_t count;
  while (chain.Next(offset, count)) {
    const int64_t kind = IfdKind(context, file, offset);
    if (kind < 0)
      return -1;
    // Counted before the comparison, so numbers start at 1 and a full image takes one too. In the
    // chain full image, mask, mask, page, the second mask has number 2 and so has the page.
    if (CountsAsPage(kind))
      ++pages;
    if (kind == kTifMask)
      ++masks;
    const bool match = MatchedByPageCount(type) ? kind == type && pages == page
                       : type == kTifMask ? kind == kTifMask && masks == page
                                          : kind == type;
    if (match) {
      location.offset = offset;
      location.entryCount = count;
      location.linkPosition = chain.LinkPosition();
      location.dataEnd = offset;
      return 1;
    }
  }
  if (chain.Broken())
    return -1;
  // After a complete walk this is the position of the link that ends the chain.
  location.linkPosition = chain.LinkPosition();
  return 0;
}

uint32_t TifCountPages(TifContext& context, FileStream* file) {
  TifIfdChain chain(context, file);
  uint32_t pages = 0;
  uint32_t found = 0;
  uint32_t offset;
  uint16_t count;
  while (chain.Next(offset, count)) {
    const int64_t kind = IfdKind(context, file, offset);
    if (kind < 0)
      break;
    if (CountsAsPage(kind))
      ++pages;
    // Counts pages whose numbers run from 1 without a gap, the ones TifFindIfd can find as 1 to
    // the result. Three pages give 3, but a full image in front takes number 1, so the pages
    // behind it are not counted.
    if (kind == kTifPage && pages == found + 1)
      ++found;
  }
  return found;
}

int16_t TifFindTag(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                   TifEntry& entry, uint32_t page, uint32_t* entryPosition) {
  TifIfdLocation location;
  TifIfd ifd;
  // A missing directory and a broken chain both end as 0 here; the refusal note may tell them
  // apart.
  if (TifFindIfd(context, file, type, location, page) != 1 ||
      !ReadEntries(context, file, location.offset, location.entryCount, ifd))
    return 0;
  const int index = TifFindEntry(ifd, tag);
  if (index < 0)
    return 0;
  entry = ifd.entries[index];
  // The place of the entry itself, not of its values: index 3 in a directory at 100 is at 100 + 2
  // + 36 = 138.
  if (entryPosition)
    *entryPosition = location.offset + 2 + static_cast<uint32_t>(index * kEntryBytes);
  return 1;
}

uint32_t TifTagByteSize(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                        uint32_t page) {
  TifEntry entry;
  if (!TifFindTag(context, file, type, tag, entry, page))
    return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(TifEntryByteSize(entry), 0xFFFFFFFF));
}

bool TifEntryFirstValue(TifContext& context, FileStream* file, const TifEntry& entry,
                        uint32_t& value) {
  if (entry.count == 0)
    return false;
  TifEntry first = entry;
  first.count = 1;
  // Three shorts of 8, 8, 8 lie outside the entry, so the first 2 bytes are read from their offset
  // and give 8. Elements wider than 4 bytes, such as rationals, are refused in this branch.
  if (!ValuesFitInEntry(entry)) {
    const uint32_t size = TagTypeSize(entry.type);
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (size > 4 || !TifReadAt(file, TifEntryOffset(entry), bytes, size))
      return false;
    TifSwapValues(context, bytes, entry.type, size);
    std::memcpy(first.value, bytes, 4);
  }
  value = TifEntryNumber(first);
  return true;
}

bool TifGetTagNumber(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                     uint32_t& value, uint32_t page) {
  TifEntry entry;
  // `value` is written on success alone, so a default set by the caller survives a missing tag.
  return TifFindTag(context, file, type, tag, entry, page) &&
         TifEntryFirstValue(context, file, entry, value);
}

uint32_t TifGetTagValue(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                        void* destination, size_t size, uint32_t page) {
  TifEntry entry;
  if (!destination || !TifFindTag(context, file, type, tag, entry, page))
    return 0;
  const uint64_t bytes = TifEntryByteSize(entry);
  if (ValuesFitInEntry(entry)) {
    // Cleared first, so a short read into a 4-byte variable leaves no old bytes beside the 2 that
    // are copied.
    std::memset(destination, 0, std::min<size_t>(size, 4));
    std::memcpy(destination, entry.value, std::min<size_t>(bytes, size));
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, size));
  }
  // Whole elements only, so each can be swapped.
  const size_t element = std::max<size_t>(TagTypeSize(entry.type), 1);
  // With room for 10 bytes, 4-byte values are cut to 10 / 4 * 4 = 8. Room for less than one
  // element gives 0 and nothing is read. The minimum of 1 above keeps the division valid for a
  // type of size 0.
  const size_t take = static_cast<size_t>(std::min<uint64_t>(bytes, size / element * element));
  if (take == 0 || !TifReadAt(file, TifEntryOffset(entry), destination, take))
    return 0;
  TifSwapValues(context, destination, entry.type, take);
  return static_cast<uint32_t>(take);
}
