#pragma once
// Reads the directories of one Exif block into tag lists and picks the
// properties the rest of the system shows out of them.
//
// The block's TIFF header lies at position 0 of the stream and the block owns
// `size` bytes from there: every offset, count and value size is checked
// against them before it is used, and the values read in all never add up to
// more than the block holds, so a hostile block cannot make the reader
// allocate beyond its own size. No directory is read twice, so pointers that
// lead back into a directory already read end the read. Entries may come in
// any order; of a tag given twice in one directory the first counts, as other
// readers keep it. Any bad structure is kImageErrorBadExif; the byte order
// is this reader's own.

#include <cstdint>
#include <vector>

#include "fileformats/exif/ExifTags.h"
#include "fileformats/ImageError.h"
#include "fileformats/tiff/TifContext.h"

class FileStream;
class TagEntry;
class TagList;
struct TifEntry;

class ExifReader {
 public:
  // `properties` receives the filtered properties; raw spans are recorded as
  // `spanBase` + the offset in the block (the block's place in its file).
  // `tiffMode`: the block is an Exif TIFF file, whose maker note may name the
  // thumbnail.
  ExifReader(FileStream& stream, uint64_t size, uint64_t spanBase, TagList& properties, bool tiffMode);

  // The 8-byte header: byte order ("II" little-endian, anything else
  // big-endian), version 42 and the offset of IFD0.
  EImageError ReadHeader(uint32_t& ifd0Offset);
  // Reads the directory at `offset` into `list`, each entry in file order,
  // followed (for kind 1) by the Exif IFD it points to. `next`, when given,
  // receives the offset of the next directory.
  EImageError ReadIfd(ExifIfdKind kind, uint32_t offset, uint32_t* next, TagList& list);

  // Why the last read failed, for the image-file object to adopt.
  RefusalNote& Refusal() { return context_.refusal; }

  // TIFF mode: the thumbnail offset a maker note named; 0 when none.
  uint32_t ThumbnailOffset() const { return thumbnailOffset_; }

 private:
  bool InBlock(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
  bool ReadAt(uint64_t offset, void* out, size_t count);
  // What the entries of one directory left behind.
  struct Directory {
    uint16_t count = 0;
    std::vector<bool> seen = std::vector<bool>(65536);  // tags read so far; of a repeated tag the first counts
    bool hasExifIfd = false;
    uint32_t exifIfd = 0;  // the offset an ExifIFDPointer holds
  };
  // The entry count at `offset` and the entries after it.
  EImageError ReadEntries(ExifIfdKind kind, uint64_t offset, TagList& list, Directory& directory);
  EImageError ReadEntry(ExifIfdKind kind, uint64_t offset, TagList& list, Directory& directory);
  EImageError ReadMakerNote(const TifEntry& entry, TagList& list);
  EImageError ReadInteropIfd(const TifEntry& entry, TagList& list);
  // Stores the entry's value under `key` at the end of `list`.
  EImageError AddEntry(PropertyKey key, const TifEntry& entry, TagList& list, TagEntry*& added);
  bool MarkDirectory(uint64_t offset);
  // kImageErrorBadExif for an entry whose values lie outside the block, its
  // reason noted.
  EImageError RefuseValueOutside(const TifEntry& entry);

  // The property filter: which entries the property set takes, and how.
  void FilterProperty(const TagEntry& entry);
  void AddPropertyCopy(const TagEntry& entry);
  void AddDateProperty(const TagEntry& entry);
  void AddUserComment(const TagEntry& entry);

  FileStream& stream_;
  uint64_t size_;
  uint64_t spanBase_;
  TagList& properties_;
  bool tiffMode_;
  TifContext context_;               // the block's byte order
  std::vector<uint64_t> directories_;  // offsets of the directories read
  uint64_t valueBudget_;             // bytes of values that may still be read
  uint32_t thumbnailOffset_ = 0;
};
