#pragma once
// TIFF headers and image file directories (IFDs): the byte order, entries and
// their values, and finding an IFD by subfile type and page. Every call reads
// through the FileStream it is given (open for reading) and keeps the file's
// byte order in the context.
//
// IFD chains are followed with a record of the offsets seen and at most
// kTifMaxIfds directories, so a chain that loops ends the search.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fileformats/TagEntry.h"
#include "fileformats/tiff/TifContext.h"

class FileStream;

// Subfile types: the argument that selects an IFD. 0x8001 marks the second
// image of a two-image picture and is matched like a page.
enum TifSubfileType : uint32_t {
  kTifFullImage = 0,
  kTifReducedImage = 1,
  kTifPage = 2,
  kTifMask = 4,
  kTifSecondImage = 0x8001,
};

enum TifTag : uint16_t {
  kTifTagNewSubfileType = 254,
  kTifTagSubfileType = 255,
  kTifTagImageWidth = 256,
  kTifTagImageLength = 257,
  kTifTagBitsPerSample = 258,
  kTifTagCompression = 259,
  kTifTagPhotometric = 262,
  kTifTagFillOrder = 266,
  kTifTagImageDescription = 270,
  kTifTagMake = 271,
  kTifTagModel = 272,
  kTifTagStripOffsets = 273,
  kTifTagOrientation = 274,
  kTifTagSamplesPerPixel = 277,
  kTifTagRowsPerStrip = 278,
  kTifTagStripByteCounts = 279,
  kTifTagXResolution = 282,
  kTifTagYResolution = 283,
  kTifTagPlanarConfiguration = 284,
  kTifTagResolutionUnit = 296,
  kTifTagPageNumber = 297,
  kTifTagSoftware = 305,
  kTifTagDateTime = 306,
  kTifTagPredictor = 317,
  kTifTagColorMap = 320,
  kTifTagTileWidth = 322,
  kTifTagTileOffsets = 324,
  kTifTagInkNames = 333,
  kTifTagExifIfd = 34665,
};

inline constexpr size_t kTifMaxIfds = 1024;

// Subfile types whose IFDs carry a PageNumber: pages, masks, second images.
constexpr bool TifHasPageNumber(uint32_t type) {
  return type == kTifPage || type == kTifMask || type == kTifSecondImage;
}

// One directory entry (its type a TagType) with its values in host order: the value field holds
// the values themselves when they fit in 4 bytes, else their file offset.
struct TifEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  uint8_t value[4] = {0, 0, 0, 0};
};

// The entries of one IFD, in file order.
struct TifIfd {
  std::vector<TifEntry> entries;
};

// Bytes of all the entry's values (TagByteSize).
inline uint64_t TifEntryByteSize(const TifEntry& entry) {
  return TagByteSize(entry.type, entry.count);
}
// The first value of a number entry held in the value field: LONG and SLONG
// as 32 bits, BYTE, SBYTE and UNDEFINED as 8, anything else as 16.
uint32_t TifEntryNumber(const TifEntry& entry);
// The value field read as a 32-bit offset.
uint32_t TifEntryOffset(const TifEntry& entry);

// Reverses the bytes of one value of `size` bytes when the file's byte order
// is not the host's.
void TifSwap(const TifContext& context, void* value, size_t size);
// TifSwap on each element of a value block of the type (each half of a
// RATIONAL and SRATIONAL); a partial element at the end is left alone.
void TifSwapValues(const TifContext& context, void* values, uint16_t type, size_t bytes);

// Reads the 8-byte header at offset 0 into `header`, takes the byte order
// from it ("II" little-endian, anything else big-endian) and swaps version
// and first offset in the buffer. 1 when the version is 42, else 0.
int16_t TifReadHeader(TifContext& context, FileStream* file, uint8_t header[8]);
// 8 when the file has a TIFF header, else 0 (also without a buffer).
int16_t TifCheckFile(TifContext& context, FileStream* file, uint8_t* header);

// For 0 the first IFD's offset, else the next-IFD offset stored at the end of
// the IFD at `ifdOffset`; -1 when the file is not TIFF or the link cannot be read.
int64_t TifNextIfdOffset(TifContext& context, FileStream* file, uint32_t ifdOffset);
// 12 x entry count + 4 of the IFD at the offset; 0 when it cannot be read.
uint32_t TifIfdSize(TifContext& context, FileStream* file, uint32_t ifdOffset);
// Reads the whole IFD at the offset. Its size (as TifIfdSize), or 0 when
// its entries cannot all be read.
uint32_t TifReadIfd(TifContext& context, FileStream* file, uint32_t ifdOffset, TifIfd& ifd);
// Index of the first entry with the tag; -1 when none.
int TifFindEntry(const TifIfd& ifd, uint16_t tag);
// Reads the 12-byte entry at the file position and swaps it. 1, or 0 on a
// short read.
int16_t TifReadEntry(TifContext& context, FileStream* file, TifEntry& entry);
// Copies all the entry's values (from the entry or from the file) into
// `destination`, swapped per element. The byte count, or 0 when they do not
// fit in `size` bytes or cannot be read.
uint32_t TifReadValues(TifContext& context, FileStream* file, const TifEntry& entry,
                       void* destination, size_t size);

// The first value of the entry as a number (as TifEntryNumber), read from the
// file when the values lie out of line. False for an empty entry or one that
// cannot be read.
bool TifEntryFirstValue(TifContext& context, FileStream* file, const TifEntry& entry,
                        uint32_t& value);

// Follows the IFD chain from the header, one directory a call.
class TifIfdChain {
 public:
  TifIfdChain(TifContext& context, FileStream* file);
  // The next IFD's offset and entry count (at least 1); false at the end of
  // the chain, and false with Broken() when a link or count cannot be read,
  // an IFD has no entries, the chain loops or it is too long.
  bool Next(uint32_t& offset, uint16_t& entryCount);
  bool Broken() const { return broken_; }
  // The field that points to the IFD Next gave last; after the end, the field
  // that holds the 0 (the header's first-IFD field for an empty chain).
  uint32_t LinkPosition() const { return link_; }

 private:
  TifContext& context_;
  FileStream* file_;
  std::vector<uint32_t> seen_;
  uint32_t next_ = 0;
  uint32_t link_ = 4;
  uint32_t pendingLink_ = 0;  // next-IFD field of the IFD given last; 0 for none
  bool broken_ = false;
};

// Where TifFindIfd found an IFD, or where a new one would be linked.
struct TifIfdLocation {
  uint32_t offset = 0;        // the IFD found
  uint16_t entryCount = 0;
  uint32_t linkPosition = 4;  // the field that points to it, or the chain's last 0
  uint32_t dataEnd = 0;       // the IFD's offset, or the file size when none matched
};

// Finds the IFD of a subfile type and page, judged by its first entry
// (NewSubfileType, SubfileType, or 0 for anything else; that entry must have
// a count of 1): pages count IFDs of kind 0 and 2, masks those of kind 4; types
// 2 and 0x8001 match kind and page count, 4 kind and mask count, others the
// kind. 1 when found, 0 when the chain ends without a match, -1 when the file
// is not TIFF or the chain or a first entry is bad.
int16_t TifFindIfd(TifContext& context, FileStream* file, uint32_t type, TifIfdLocation& location,
                   uint32_t page);

// Finds the tag in the IFD of that subfile type and page. 1 with the entry
// (and where it lies in the file), else 0.
int16_t TifFindTag(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                   TifEntry& entry, uint32_t page, uint32_t* entryPosition = nullptr);
// Type size x count of the tag's value (at most 0xFFFFFFFF); 0 when absent.
uint32_t TifTagByteSize(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                        uint32_t page);
// The first value of the tag as a number (TifEntryFirstValue); false when the
// tag is absent or unreadable.
bool TifGetTagNumber(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                     uint32_t& value, uint32_t page);
// The pages 1, 2, ... that TifFindIfd finds for type 2, counted in one walk
// of the chain up to the first page missing.
uint32_t TifCountPages(TifContext& context, FileStream* file);
// Copies the tag's value, swapped per element, cut to `size` bytes; a value
// of 2 bytes read into 4 becomes a 32-bit number. The bytes copied, 0 when
// the tag is absent or its value cannot be read.
uint32_t TifGetTagValue(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                        void* destination, size_t size, uint32_t page);
