// ExifWriter: the camera-information maker note (with the TIFF-mode
// thumbnail inside it) and the JPEG-mode IFD1 thumbnail.
#include "fileformats/exif/ExifWriter.h"

#include <cstdio>
#include <string>

#include "fileformats/exif/ExifTags.h"
#include "fileformats/exif/ExifWriterParts.h"
#include "fileformats/TagList.h"
#include "fileformats/jpeg/CameraInfoBlock.h"

using namespace exiffields;

namespace {

// Tag 0x0201 gets this as a number and the picture text gets it in hexadecimal, where 33 reads
// "21".
constexpr uint16_t kMakerDefaultQuality = 33;
constexpr uint8_t kMakerCode[8] = {'C', 'O', 'R', 'V', 'A', 0, 1, 0};  // the code and the value 1
constexpr int16_t kMakerThumbnailQualities[] = {75, 65, 55, 45, 35, 25, 15, 5, 1};

}  // namespace

// Stores the text back in the property set, so WriteMakerNote can add it like the other
// properties; call it only when there is a set. With quality 33 and no camera type the text is
// "[pictureInfo] Resolution=21[Camera Info] Type=Unknown", 53 characters and a closing zero. From
// offset 1488 those 54 bytes end at 1542, before the next value's place at 1548.
void ExifWriter::PutPictureInfo() {
  uint32_t quality = kMakerDefaultQuality;
  if (const TagEntry* entry = Property(kPropMakerQuality); !entry || entry->GetInteger(quality) != kTagOk)
    quality = kMakerDefaultQuality;
  const TagEntry* type = Property(kPropMakerType);
  char resolution[16];
  std::snprintf(resolution, sizeof resolution, "%x", static_cast<unsigned>(quality));
  const std::string text = std::string("[pictureInfo] Resolution=") + resolution +
                           "[Camera Info] Type=" + (type && type->AsciiText() ? type->AsciiText() : "Unknown");
  properties_->SetValue(kPropMakerPictureInfo, kTagAscii, static_cast<uint32_t>(text.size() + 1), text.c_str());
}

// `makerNoteEntry` is the position of the directory entry that points to the note. Its count (at
// +4) and offset (at +8) are patched here, because neither is known until the note has been laid
// out.
EImageError ExifWriter::WriteMakerNote(uint64_t makerNoteEntry, Image* thumbnail) {
  if (!jpegMode_)
    PadTo(header_ + kMakerNoteLeast, 0);
  PadTo(Position() + (Position() & 1), 0);
  const uint64_t start = Position();
  bytes_.insert(bytes_.end(), std::begin(kMakerCode), std::end(kMakerCode));

  std::vector<Field> fields;
  // In JPEG mode the thumbnail belongs to IFD1, so no entry is made for it here. The entry comes
  // first because the tags are added in ascending order.
  const bool withThumbnail = !jpegMode_ && thumbnail;
  if (withThumbnail)
    fields.push_back(Deferred(0x0100, kTagUndefined));
  AddFromSetOr(fields, kPropMakerPictureMode, Numbers(0x0200, kTagLong, {0, 0, 0}));
  AddFromSetOr(fields, kPropMakerQuality, Short(0x0201, kMakerDefaultQuality));
  AddFromSetOr(fields, kPropMakerMacro, Short(0x0202, 0));
  AddFromSetOr(fields, kPropMakerSetting, Short(0x0203, 0));
  AddFromSetOr(fields, kPropMakerZoom, Rational(0x0204, 10, 10));
  AddFromSetOr(fields, kPropMakerValue205, Rational(0x0205, 664, 100));
  AddFromSetOr(fields, kPropMakerValue206, Numbers(0x0206, kTagSShort, {0, 0, 0}));
  AddFromSetOr(fields, kPropMakerType, Text(0x0207, kTagAscii, "       ", 8), jpegMode_ ? 0 : kMakerTypeLeast);
  if (properties_) {
    // Must come before AddFromSet, which reads the text this call puts into the set.
    PutPictureInfo();
    AddFromSet(fields, kPropMakerPictureInfo, jpegMode_ ? 0 : kPictureInfoLeast);
  }
  AddFromSetOr(fields, kPropMakerId, Text(0x0209, kTagUndefined, std::string(32, ' '), 32),
               jpegMode_ ? 0 : kMakerIdLeast);
  // The calls above only note a failure in valueError_, so one check here covers them all before
  // the directory is written.
  if (valueError_ != kImageErrorNone)
    return valueError_;

  WriteIfd(fields);
  // Taken before the thumbnail is appended: the count covers the code, the directory and its
  // values.
  const uint64_t end = Position();
  Patch32(makerNoteEntry + 4, static_cast<uint32_t>(end - start));
  Patch32(makerNoteEntry + 8, OffsetOf(start));
  if (jpegMode_)
    return kImageErrorNone;
  EImageError error = kImageErrorNone;
  if (withThumbnail)
    error = WriteMakerThumbnail(*thumbnail, Find(fields, 0x0100)->entryPosition);
  PlaceImageData();
  return error;
}

// Rounds up to a multiple of 8 after the padding: 6072 stays as it is, while 6073 becomes 6080.
void ExifWriter::PlaceImageData() {
  PadTo(header_ + kImageDataLeast, 0);
  PadTo((Position() + 7) / 8 * 8, 0);
  strips_.imageData = Position();
}

EImageError ExifWriter::WriteMakerThumbnail(Image& thumbnail, uint64_t entry) {
  PadTo(header_ + kThumbnailStart, 0xFF);
  const uint64_t start = Position();
  std::vector<uint8_t> coded;
  // Lower qualities until the picture fits its room; the last try stays.
  for (const int16_t quality : kMakerThumbnailQualities) {
    if (const EImageError error = EncodeThumbnail(thumbnail, quality, true, coded); error != kImageErrorNone)
      return error;
    // 2024 + 4048 = 6072, so a smaller picture ends before the image data's least place. If even
    // quality 1 is too large, PlaceImageData moves the strips further back.
    if (coded.size() < kThumbnailRoom)
      break;
  }
  bytes_.insert(bytes_.end(), coded.begin(), coded.end());
  Patch32(entry + 4, static_cast<uint32_t>(coded.size()));
  Patch32(entry + 8, OffsetOf(start));
  thumbnailOffset_ = OffsetOf(start);
  return kImageErrorNone;
}

// The directory is written first with zeros for the thumbnail's offset and length, which are
// patched once the JPEG has been coded. `ifd1` is set only on success; on an error the list is
// freed here.
EImageError ExifWriter::WriteThumbnailIfd(Image& thumbnail, uint64_t nextIfdField, TagList*& ifd1) {
  auto list = std::make_unique<TagList>();
  list->SetOrigin(kOriginExif);
  const uint16_t compression = 6;
  const uint16_t inch = 2;
  const uint32_t resolution[2] = {72, 1};
  const uint32_t zero = 0;
  list->SetValue(kPropCompression, kTagShort, 1, &compression);
  list->SetValue(kPropXResolution, kTagRational, 1, resolution);
  list->SetValue(kPropYResolution, kTagRational, 1, resolution);
  list->SetValue(kPropResolutionUnit, kTagShort, 1, &inch);
  // The zeros make sure both entries exist, so that Find has something to patch below.
  list->SetValue(kPropJpegInterchangeFormat, kTagLong, 1, &zero);
  list->SetValue(kPropJpegInterchangeFormatLength, kTagLong, 1, &zero);

  std::vector<Field> fields;
  for (const TagEntry* entry = list->First(); entry; entry = entry->Next()) {
    Field field{PropertyTag(entry->Key()), entry->Type(), entry->Count(), {}, 0};
    if (exif::BelongsToIfd(entry->Key(), kExifIfdTiff) && ValueBytes(*entry, field.value))
      fields.push_back(std::move(field));
  }
  // Links IFD1 from IFD0; this has to happen before WriteIfd moves the position on.
  Patch32(nextIfdField, OffsetOf(Position()));
  WriteIfd(fields);
  // A stream position, not an offset from the header: with the header at 12, a thumbnail at 2024
  // gets offset 2012.
  PadTo(kThumbnailStart, 0);
  PadTo(Position() + (Position() & 1), 0);
  const uint64_t start = Position();
  std::vector<uint8_t> coded;
  if (const EImageError error = EncodeThumbnail(thumbnail, kJpegThumbnailQuality, false, coded);
      error != kImageErrorNone)
    return error;
  bytes_.insert(bytes_.end(), coded.begin(), coded.end());
  const uint32_t offset = OffsetOf(start);
  const uint32_t length = static_cast<uint32_t>(coded.size());
  Patch32(Find(fields, 0x0201)->valuePosition, offset);
  Patch32(Find(fields, 0x0202)->valuePosition, length);
  // Brings the list into line with the bytes just patched.
  list->SetValue(kPropJpegInterchangeFormat, kTagLong, 1, &offset);
  list->SetValue(kPropJpegInterchangeFormatLength, kTagLong, 1, &length);
  thumbnailOffset_ = offset;
  ifd1 = list.release();
  return kImageErrorNone;
}
