/*
 * Decides by tables of tag ranges which entries a kind of directory keeps, and builds their
 * property keys. IsTagOf picks the table for a directory kind; KeyOf and BelongsToIfd both rest on
 * it or its tables, so a change to a range affects both directions.
 */
#include "fileformats/exif/ExifTags.h"

#include <algorithm>
#include <span>

namespace {

// Both ends are included; a single tag has the same number twice.
struct TagRange {
  uint16_t first;
  uint16_t last;
};

constexpr TagRange kTiffTags[] = {
    {254, 259}, {262, 266}, {269, 274}, {277, 293}, {296, 297}, {301, 301}, {305, 306},
    {315, 325}, {332, 334}, {336, 342}, {512, 515}, {517, 521}, {529, 532}, {33432, 33432},
    {34665, 34665},
};

constexpr TagRange kExifTags[] = {
    {0x829A, 0x829A}, {0x829D, 0x829D}, {0x8822, 0x8822}, {0x8824, 0x8824}, {0x8827, 0x8828},
    {0x9000, 0x9000}, {0x9003, 0x9004}, {0x9101, 0x9102}, {0x9201, 0x920A}, {0x927C, 0x927C},
    {0x9286, 0x9286}, {0x9290, 0x9292}, {0xA000, 0xA005}, {0xA20B, 0xA20C}, {0xA20E, 0xA210},
    {0xA214, 0xA215}, {0xA217, 0xA217}, {0xA300, 0xA302},
};

constexpr TagRange kMakerTags[] = {{0x0200, 0x0209}, {0x0F00, 0x0F00}};

constexpr TagRange kInteropTags[] = {{1, 2}};

bool InRanges(std::span<const TagRange> ranges, uint16_t tag) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [tag](const TagRange& range) { return tag >= range.first && tag <= range.last; });
}

}  // namespace

namespace exif {

bool IsTiffTag(uint16_t tag) { return InRanges(kTiffTags, tag); }

bool IsExifTag(uint16_t tag) { return InRanges(kExifTags, tag); }

bool IsMakerTag(uint16_t tag) { return InRanges(kMakerTags, tag); }

bool IsInteropTag(uint16_t tag) { return InRanges(kInteropTags, tag); }

bool IsTagOf(ExifIfdKind kind, uint16_t tag) {
  switch (kind) {
    case kExifIfdTiff:
      return IsTiffTag(tag);
    case kExifIfdExif:
      return IsExifTag(tag);
    case kExifIfdSecondMaker:
    case kExifIfdMaker:
      return IsMakerTag(tag);
    case kExifIfdInterop:
      return IsInteropTag(tag);
  }
  return false;
}

// Tag 0x010F (271) lies in the TIFF range 269 to 274 and gets a TIFF key, but in an Exif directory
// it gives 0. All other kinds share the Exif group.
PropertyKey KeyOf(ExifIfdKind kind, uint16_t tag) {
  if (!IsTagOf(kind, tag))
    return 0;
  return MakePropertyKey(kind == kExifIfdTiff ? kPropGroupTiff : kPropGroupExif, tag);
}

bool BelongsToIfd(PropertyKey key, ExifIfdKind kind) {
  const uint16_t tag = PropertyTag(key);
  switch (PropertyGroup(key)) {
    case kPropGroupTiff:
      return kind == kExifIfdTiff && IsTiffTag(tag);
    case kPropGroupExif:
      // Interoperability keys carry the Exif group too, so that kind is ruled out explicitly and
      // always gets false.
      return kind != kExifIfdTiff && kind != kExifIfdInterop && IsTagOf(kind, tag);
    default:
      return false;
  }
}

}  // namespace exif
