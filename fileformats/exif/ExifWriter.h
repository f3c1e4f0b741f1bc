#pragma once
// Lays out the Exif blocks we write, always in the same fixed order with
// fixed defaults, little-endian, into memory: the caller puts the bytes into
// its stream in one write. In JPEG mode the block of an APP1 segment with
// IFD1 and its JPEG thumbnail; in TIFF mode the header and directories of an
// Exif TIFF file, with the thumbnail inside the maker note, a fixed layout of
// least offsets and room for the strips.
//
// The camera's fixed values (ISO speed, focal length and the like) and the
// maker note are written only for the maker's own pictures: another maker's
// picture keeps what its set holds and gains nothing it never recorded.
//
// The property set the writer is given takes the defaults it writes (Make,
// Model, description, software, DateTime, user comment, picture text), and
// its UserComment records where the written comment lies. Values from the set
// are written as they are, of any length; the fixed fields (the two capture
// dates of 20 bytes, the 125-byte user comment) get exactly their size
// whatever the set holds.

#include <cstdint>
#include <vector>

#include "fileformats/exif/ExifTags.h"
#include "fileformats/ImageError.h"

class Image;
class TagEntry;
class TagList;

class ExifWriter {
 public:
  // Fixed places of the TIFF layout, as offsets from the header.
  static constexpr uint32_t kStripOffsetsLeast = 318;
  static constexpr uint32_t kDateTimeLeast = 846;
  static constexpr uint32_t kUserCommentLeast = 1156;
  static constexpr uint32_t kMakerNoteLeast = 1282;
  static constexpr uint32_t kMakerTypeLeast = 1480;
  static constexpr uint32_t kPictureInfoLeast = 1488;
  static constexpr uint32_t kMakerIdLeast = 1548;
  static constexpr uint32_t kThumbnailStart = 2024;
  static constexpr uint32_t kThumbnailRoom = 4048;  // a TIFF-mode thumbnail should stay below
  static constexpr uint32_t kImageDataLeast = 6072;
  static constexpr uint32_t kUserCommentBytes = 125;
  static constexpr uint32_t kUserCommentText = 117;
  static constexpr int16_t kJpegThumbnailQuality = 67;

  // Where a TIFF-mode write put the strips.
  struct StripLayout {
    uint32_t count = 0;
    uint32_t bytes = 0;  // of a full strip
    uint32_t rowsPerStrip = 0;
    uint32_t rowBytes = 0;
    uint64_t offsetsPosition = 0;  // the StripOffsets values
    uint64_t imageData = 0;        // the first strip
  };

  // The picture the block describes; a resolution below 1 is written as 72.
  struct Picture {
    int16_t width = 0;
    int16_t height = 0;
    int32_t colorKind = 0;
    int16_t xResolution = 0;  // dots per inch
    int16_t yResolution = 0;
  };

  // `origin` is the stream position of the first byte written, `header` the
  // position of the TIFF header every offset counts from. `properties` may be
  // null (no property set); it stays the caller's.
  ExifWriter(bool jpegMode, uint64_t origin, uint64_t header, TagList* properties, const Picture& picture);

  // True for a picture of the maker's own cameras, or one that names no
  // maker: only those get the camera's fixed values and its maker note.
  static bool IsOwnMakerPicture(const TagList* properties);

  // "II", 42 and the IFD0 offset 8.
  void WriteHeader();
  // IFD0 and everything after it up to the thumbnail (TIFF mode: through the
  // maker note with `thumbnail`, and room up to the image data). In JPEG mode
  // `nextIfdField` receives the position of IFD0's next-IFD field.
  EImageError WriteIfd0(Image* thumbnail, uint64_t* nextIfdField);
  // The Exif IFD, its maker note and (JPEG mode) interoperability IFD.
  EImageError WriteExifIfd(Image* thumbnail);
  // JPEG mode: IFD1, linked from `nextIfdField`, and the thumbnail coded at
  // quality 67 at position 2024 or later. `ifd1` receives the new IFD1 list
  // (the caller's).
  EImageError WriteThumbnailIfd(Image& thumbnail, uint64_t nextIfdField, TagList*& ifd1);
  // TIFF mode: the strip offsets once the image data position is known.
  void FillStripOffsets();

  std::vector<uint8_t>& Bytes() { return bytes_; }
  const StripLayout& Strips() const { return strips_; }
  // The thumbnail's offset from the header; 0 when none was written.
  uint32_t ThumbnailOffset() const { return thumbnailOffset_; }

  // One directory entry to write. `value` holds the little-endian bytes of
  // the value (none when it is filled in later); a value longer than 4 bytes
  // goes after the directory, at offset `least` or later.
  struct Field {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> value;
    uint32_t least = 0;
    uint64_t entryPosition = 0;  // set by WriteIfd
    uint64_t valuePosition = 0;  // the value field, or the value after the directory
  };

 private:
  uint64_t Position() const { return origin_ + bytes_.size(); }
  uint32_t OffsetOf(uint64_t position) const { return static_cast<uint32_t>(position - header_); }
  void PadTo(uint64_t position, uint8_t filler);
  void Put16(uint16_t value);
  void Put32(uint32_t value);
  void Patch32(uint64_t position, uint32_t value);
  // Count, entries, a next-IFD field of 0, then the values that do not fit
  // their entries. Answers the position of the next-IFD field.
  uint64_t WriteIfd(std::vector<Field>& fields);
  Field* Find(std::vector<Field>& fields, uint16_t tag);

  // Fields of values from the property set, or of the defaults.
  TagEntry* Property(PropertyKey key) const;
  // A field of the property's value when the set has the property (true);
  // a value that cannot be written leaves error 4 in valueError_.
  bool AddFromSet(std::vector<Field>& fields, PropertyKey key, uint32_t least = 0);
  // The property's value, else `fallback`.
  void AddFromSetOr(std::vector<Field>& fields, PropertyKey key, Field fallback, uint32_t least = 0);
  // The property's value, else, for the maker's own pictures only, the
  // camera's fixed value `fallback`.
  void AddFromSetOrOwn(std::vector<Field>& fields, PropertyKey key, Field fallback);
  // Samples and (TIFF mode) strips of the picture; error 4 for a picture
  // that is not grey or RGB, or empty.
  EImageError PlanPicture();
  // IFD0's entries in their order.
  std::vector<Field> Ifd0Fields();
  // TIFF mode: size, samples, compression and photometric interpretation.
  void AddLayoutFields(std::vector<Field>& fields) const;
  // TIFF mode: samples, rows a strip and the strips' byte counts.
  void AddStripFields(std::vector<Field>& fields) const;
  // IFD0's defaults in the set, DateTime the time of writing.
  void PutDefaults();
  // The maker note's picture text, from the quality and the camera type.
  void PutPictureInfo();
  Field UserCommentField() const;

  EImageError WriteMakerNote(uint64_t makerNoteEntry, Image* thumbnail);
  // TIFF mode: the strips start at the same place whatever came before them.
  void PlaceImageData();
  EImageError WriteMakerThumbnail(Image& thumbnail, uint64_t entry);
  EImageError WriteInteropIfd(uint64_t pointerEntry);

  bool jpegMode_;
  uint64_t origin_;
  uint64_t header_;
  TagList* properties_;
  Picture picture_;
  bool ownMaker_;
  uint16_t samples_ = 0;
  std::vector<uint8_t> bytes_;
  StripLayout strips_;
  uint32_t thumbnailOffset_ = 0;
  EImageError valueError_ = kImageErrorNone;  // the first property that could not be written
};
