#pragma once
// The directories of an Exif block and the tags each one keeps: which entries
// of a directory become properties, and under which key.

#include <cstdint>

#include "fileformats/PropertyKey.h"

// Directory kinds of an Exif block.
enum ExifIfdKind : int32_t {
  kExifIfdTiff = 1,        // IFD0 and IFD1
  kExifIfdExif = 2,        // the Exif IFD
  kExifIfdSecondMaker = 3, // maker note with the code "HALDO"
  kExifIfdMaker = 4,       // maker note with the code "CORVA"
  kExifIfdInterop = 5,     // the interoperability IFD
};

// Keys the Exif block reads and writes beyond the shared ones.
inline constexpr PropertyKey kPropImageWidth = 0x10100;
inline constexpr PropertyKey kPropYCbCrPositioning = 0x10213;
inline constexpr PropertyKey kPropMakerThumbnail = 0x160100;  // the thumbnail of an Exif TIFF file
inline constexpr PropertyKey kPropMakerValue205 = 0x160205;
inline constexpr PropertyKey kPropMakerValue206 = 0x160206;
inline constexpr PropertyKey kPropMakerPictureInfo = 0x160208;
inline constexpr PropertyKey kPropInteropIndex = 0x160001;
inline constexpr PropertyKey kPropInteropVersion = 0x160002;
inline constexpr PropertyKey kPropComponentsConfiguration = 0x169101;
inline constexpr PropertyKey kPropCompressedBitsPerPixel = 0x169102;
inline constexpr PropertyKey kPropFlashpixVersion = 0x16A000;
inline constexpr PropertyKey kPropPixelXDimension = 0x16A002;
inline constexpr PropertyKey kPropPixelYDimension = 0x16A003;

namespace exif {

bool IsTiffTag(uint16_t tag);
bool IsExifTag(uint16_t tag);
// Both maker-note codes keep the same tags.
bool IsMakerTag(uint16_t tag);
bool IsInteropTag(uint16_t tag);
// The test of a directory kind.
bool IsTagOf(ExifIfdKind kind, uint16_t tag);
// The key of an entry of a directory kind; 0 when the kind does not keep the tag.
PropertyKey KeyOf(ExifIfdKind kind, uint16_t tag);
// Whether a property is written into a directory of the kind: TIFF keys into
// kind 1, Exif and maker keys into kinds 2, 3 and 4.
bool BelongsToIfd(PropertyKey key, ExifIfdKind kind);

}  // namespace exif
