/*
 * Builds a little-endian Exif block in a growing byte buffer, either for a JPEG or as the front of
 * a TIFF file with image strips. WriteHeader comes first, then WriteIfd0, which plans the strips,
 * fills in default properties and goes on to the Exif directory and what hangs from it. Each
 * directory is first gathered as a list of fields; WriteIfd lays them out and notes where each
 * entry and value landed. Offsets not yet known are written as placeholders and patched through
 * those positions. A property whose bytes cannot be taken sets valueError_, which is tested before
 * a directory is written.
 */
#include "fileformats/exif/ExifWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/exif/ExifWriterParts.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "fileformats/tiff/TifDirectory.h"
#include "imagecore/image/Image.h"
#include "imagecore/base/MemoryFile.h"

using namespace exiffields;

namespace {

constexpr uint32_t kStripTarget = 61440;  // bytes of a full strip, at most
constexpr uint32_t kDateTimeCount = 20;
// Exif's form of a date nobody knows; other tools refuse the zero date.
constexpr std::string_view kUnknownDateTime = "    :  :     :  :  ";
constexpr uint32_t kCommentCodeBytes = 8;
constexpr std::string_view kOwnMaker = "CORVANE";
constexpr uint32_t kDefaultResolution = 72;

std::string LocalDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[80];
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  // The padded format yields at least 19 characters, so this always takes a full date, without its
  // terminator.
  return std::string(text, kDateTimeCount - 1);
}

}  // namespace

ExifWriter::ExifWriter(bool jpegMode, uint64_t origin, uint64_t header, TagList* properties, const Picture& picture)
    : jpegMode_(jpegMode), origin_(origin), header_(header), properties_(properties), picture_(picture),
      ownMaker_(IsOwnMakerPicture(properties)) {}

// A make that is empty or all spaces counts as our own. Otherwise leading spaces are skipped and
// the start is compared without regard to case, so "  Corvane X" matches. The constructor asks
// before PutDefaults can add a blank make.
bool ExifWriter::IsOwnMakerPicture(const TagList* properties) {
  std::string_view make = DataText(properties ? properties->Find(kPropMake) : nullptr, SIZE_MAX);
  const size_t first = make.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return true;
  make.remove_prefix(first);
  // The size test must come first, as std::equal would read past the end of a shorter make.
  return make.size() >= kOwnMaker.size() &&
         std::equal(kOwnMaker.begin(), kOwnMaker.end(), make.begin(),
                    [](char own, char c) { return own == std::toupper(static_cast<unsigned char>(c)); });
}

// Positions include origin_, while bytes_ starts at index 0, hence the subtraction. A position
// already passed changes nothing; the buffer never shrinks.
void ExifWriter::PadTo(uint64_t position, uint8_t filler) {
  if (position > Position())
    bytes_.resize(static_cast<size_t>(position - origin_), filler);
}

void ExifWriter::Put16(uint16_t value) { Append16(bytes_, value); }

void ExifWriter::Put32(uint32_t value) { Append32(bytes_, value); }

// Overwrites four bytes that must already be in the buffer, lowest byte first.
void ExifWriter::Patch32(uint64_t position, uint32_t value) {
  const size_t at = static_cast<size_t>(position - origin_);
  for (size_t i = 0; i < 4; ++i)
    bytes_[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void ExifWriter::WriteHeader() {
  bytes_.insert(bytes_.end(), {'I', 'I'});
  Put16(42);
  // The header is 8 bytes long, so the first directory has to follow it directly.
  Put32(8);
}

// The first pass gives each long value its place, the second writes the entries, the last appends
// the values. With a start of 8 and two fields, values may begin at 8 + 2 + 24 + 4 = 38; a 5-byte
// value there takes a pad byte and the next begins at 44.
uint64_t ExifWriter::WriteIfd(std::vector<Field>& fields) {
  const uint64_t start = Position();
  uint64_t data = start + 2 + 12 * fields.size() + 4;
  for (Field& field : fields) {
    if (field.value.size() <= 4)
      continue;
    // `least` is the smallest distance from the header at which the value may lie; PadTo fills any
    // gap with zeros later.
    field.valuePosition = std::max(data, header_ + field.least);
    data = field.valuePosition + field.value.size() + (field.value.size() & 1);
  }
  Put16(static_cast<uint16_t>(fields.size()));
  for (Field& field : fields) {
    field.entryPosition = Position();
    Put16(field.tag);
    Put16(field.type);
    Put32(field.count);
    if (field.value.size() > 4) {
      Put32(OffsetOf(field.valuePosition));
      continue;
    }
    // A short value sits in the entry itself, so valuePosition is right for Patch32 in both cases.
    field.valuePosition = Position();
    bytes_.insert(bytes_.end(), field.value.begin(), field.value.end());
    PadTo(field.valuePosition + 4, 0);
  }
  // The place of the link to the next directory, written as 0 for none. It is returned so that a
  // caller can patch in a directory added later.
  const uint64_t next = Position();
  Put32(0);
  for (const Field& field : fields) {
    if (field.value.size() <= 4)
      continue;
    PadTo(field.valuePosition, 0);
    bytes_.insert(bytes_.end(), field.value.begin(), field.value.end());
    if (field.value.size() & 1)
      bytes_.push_back(0);
  }
  return next;
}

// The pointer is into the vector, so adding a field may invalidate it. The calls here use the
// result unchecked because they ask only for tags their own field list always adds.
Field* ExifWriter::Find(std::vector<Field>& fields, uint16_t tag) {
  const auto found = std::find_if(fields.begin(), fields.end(), [tag](const Field& field) { return field.tag == tag; });
  return found == fields.end() ? nullptr : &*found;
}

TagEntry* ExifWriter::Property(PropertyKey key) const { return properties_ ? properties_->Find(key) : nullptr; }

// True means the property exists, even if its bytes could not be taken. No fallback then hides the
// bad value; valueError_ stops the write instead.
bool ExifWriter::AddFromSet(std::vector<Field>& fields, PropertyKey key, uint32_t least) {
  const TagEntry* entry = Property(key);
  if (!entry)
    return false;
  Field field{PropertyTag(key), entry->Type(), entry->Count(), {}, least};
  if (ValueBytes(*entry, field.value))
    fields.push_back(std::move(field));
  else if (valueError_ == kImageErrorNone)
    valueError_ = kImageErrorBadFile;
  return true;
}

void ExifWriter::AddFromSetOr(std::vector<Field>& fields, PropertyKey key, Field fallback, uint32_t least) {
  if (AddFromSet(fields, key, least))
    return;
  fallback.least = least;
  fields.push_back(std::move(fallback));
}

// For another maker's picture a missing camera setting is left out rather than given a default.
void ExifWriter::AddFromSetOrOwn(std::vector<Field>& fields, PropertyKey key, Field fallback) {
  if (ownMaker_)
    AddFromSetOr(fields, key, std::move(fallback));
  else
    AddFromSet(fields, key);
}

// Texts already in the set are kept, but the date is set to the present time on every write. The
// changes go into the caller's own property set.
void ExifWriter::PutDefaults() {
  auto setText = [this](PropertyKey key, const std::string& text) {
    if (!properties_->Find(key))
      properties_->SetValue(key, kTagAscii, static_cast<uint32_t>(text.size() + 1), text.c_str());
  };
  // TIFF mode keeps room for the camera's texts; a JPEG block an empty text.
  setText(kPropImageDescription, std::string(jpegMode_ ? 0 : 31, ' '));
  setText(kPropMake, std::string(jpegMode_ ? 0 : 23, ' '));
  setText(kPropModel, std::string(jpegMode_ ? 0 : 11, ' '));
  if (!jpegMode_)
    setText(kPropSoftware, "v85-72");
  const std::string now = LocalDateTime();
  properties_->SetValue(kPropDateTime, kTagAscii, kDateTimeCount, now.c_str());
}

EImageError ExifWriter::WriteIfd0(Image* thumbnail, uint64_t* nextIfdField) {
  // The order matters: the strip count sizes the offset field, and the defaults must be in the set
  // before the fields are gathered from it.
  if (const EImageError error = PlanPicture(); error != kImageErrorNone)
    return error;
  if (properties_)
    PutDefaults();
  std::vector<Field> fields = Ifd0Fields();
  if (valueError_ != kImageErrorNone)
    return valueError_;

  const uint64_t next = WriteIfd(fields);
  // Kept for FillStripOffsets. With a single strip the offset fits in the entry, and this position
  // points there.
  if (!jpegMode_)
    strips_.offsetsPosition = Find(fields, 0x0111)->valuePosition;
  // The Exif directory starts right where IFD0's values end, so this must be patched before
  // anything more is appended.
  Patch32(Find(fields, 0x8769)->valuePosition, OffsetOf(Position()));
  if (nextIfdField)
    *nextIfdField = next;
  return WriteExifIfd(thumbnail);
}

EImageError ExifWriter::PlanPicture() {
  if (picture_.colorKind == kImageRgb)
    samples_ = 3;
  else if (picture_.colorKind == kImageGrey)
    samples_ = 1;
  else
    return kImageErrorBadFile;
  if (picture_.width < 1 || picture_.height < 1)
    return kImageErrorBadFile;
  if (!jpegMode_) {
    const uint32_t height = static_cast<uint32_t>(picture_.height);
    strips_.rowBytes = static_cast<uint32_t>(picture_.width) * samples_;
    // An RGB picture 640 wide has rows of 1920 bytes, so a strip takes 61440 / 1920 = 32 rows and
    // 100 rows need 4 strips. A row longer than the target still gets a strip of its own. The size
    // check above keeps the divisor and the upper limit from being 0.
    strips_.rowsPerStrip = std::clamp<uint32_t>(kStripTarget / strips_.rowBytes, 1, height);
    strips_.count = (height + strips_.rowsPerStrip - 1) / strips_.rowsPerStrip;
    strips_.bytes = strips_.rowsPerStrip * strips_.rowBytes;
  }
  return kImageErrorNone;
}

// TIFF wants entries in ascending tag order and WriteIfd does not sort, so a new field has to be
// inserted at its place by tag.
std::vector<Field> ExifWriter::Ifd0Fields() {
  std::vector<Field> fields;
  if (!jpegMode_)
    AddLayoutFields(fields);
  AddFromSet(fields, kPropImageDescription);
  AddFromSetOr(fields, kPropMake, Text(0x010F, kTagAscii, "", 1));
  AddFromSetOr(fields, kPropModel, Text(0x0110, kTagAscii, "", 1));
  // Zeros hold the room until the place of the image data is known.
  if (!jpegMode_)
    fields.push_back(Field{0x0111, kTagLong, strips_.count, std::vector<uint8_t>(4 * size_t{strips_.count}, 0),
                           kStripOffsetsLeast});
  AddFromSetOr(fields, kPropOrientation, Short(0x0112, 1));
  if (!jpegMode_)
    AddStripFields(fields);
  auto dotsPerInch = [](int16_t resolution) {
    return resolution > 0 ? static_cast<uint32_t>(resolution) : kDefaultResolution;
  };
  fields.push_back(Rational(0x011A, dotsPerInch(picture_.xResolution), 1));
  fields.push_back(Rational(0x011B, dotsPerInch(picture_.yResolution), 1));
  // Unit 2 is the inch, to match the dots per inch above.
  fields.push_back(Short(0x0128, 2));
  AddFromSet(fields, kPropSoftware);
  AddFromSetOr(fields, kPropDateTime, Text(0x0132, kTagAscii, "", 1), jpegMode_ ? 0 : kDateTimeLeast);
  if (jpegMode_)
    fields.push_back(Short(0x0213, 2));
  fields.push_back(Long(0x8769, 0));
  return fields;
}

void ExifWriter::AddLayoutFields(std::vector<Field>& fields) const {
  fields.push_back(Long(0x0100, static_cast<uint32_t>(picture_.width)));
  fields.push_back(Long(0x0101, static_cast<uint32_t>(picture_.height)));
  // One value a sample: a grey file that claims three is misread.
  fields.push_back(samples_ == 3 ? Numbers(0x0102, kTagShort, {8, 8, 8}) : Short(0x0102, 8));
  fields.push_back(Short(0x0103, 1));
  // Photometric value 2 is RGB; 1 is grey with 0 as black.
  fields.push_back(Short(0x0106, samples_ == 3 ? 2 : 1));
}

void ExifWriter::AddStripFields(std::vector<Field>& fields) const {
  fields.push_back(Short(0x0115, samples_));
  fields.push_back(Long(0x0116, strips_.rowsPerStrip));
  Field counts{0x0117, kTagLong, strips_.count, {}, 0};
  for (uint32_t strip = 0; strip + 1 < strips_.count; ++strip)
    Append32(counts.value, strips_.bytes);
  const uint32_t height = static_cast<uint32_t>(picture_.height);
  // The last strip holds what is left: 100 rows at 32 a strip leave 4, or 7680 bytes for rows of
  // 1920.
  Append32(counts.value, (height - (strips_.count - 1) * strips_.rowsPerStrip) * strips_.rowBytes);
  fields.push_back(std::move(counts));
}

// Always the same size: eight zero bytes as the character code, then the text, cut to its limit or
// filled up with spaces.
Field ExifWriter::UserCommentField() const {
  std::string value(kCommentCodeBytes, '\0');
  value += DataText(Property(kPropUserComment), kUserCommentText);
  value.resize(kUserCommentBytes, ' ');
  Field field = Text(0x9286, kTagUndefined, value, kUserCommentBytes);
  field.least = jpegMode_ ? 0 : kUserCommentLeast;
  return field;
}

EImageError ExifWriter::WriteExifIfd(Image* thumbnail) {
  // Without an entry in the set there would be nothing to carry the raw span recorded below.
  if (properties_ && !properties_->Find(kPropUserComment)) {
    const std::string blanks(kUserCommentText, ' ');
    properties_->SetValue(kPropUserComment, kTagUndefined, kUserCommentText, blanks.data());
  }
  // A missing or empty date is written in the unknown form; other text is limited to 19
  // characters, leaving room for the terminator.
  auto date = [this](uint16_t tag, PropertyKey key) {
    const std::string_view text = DataText(Property(key), kDateTimeCount - 1);
    return Text(tag, kTagAscii, text.empty() ? kUnknownDateTime : text, kDateTimeCount);
  };

  // As in IFD0, the fields are added in ascending tag order.
  std::vector<Field> fields;
  AddFromSet(fields, kPropExposureTime);
  AddFromSet(fields, kPropFNumber);
  AddFromSet(fields, kPropExposureProgram);
  AddFromSetOrOwn(fields, kPropIsoSpeedRatings, Short(0x8827, 100));
  AddFromSetOr(fields, kPropExifVersion, Text(0x9000, kTagUndefined, "0210", 4));
  fields.push_back(date(0x9003, kPropDateTimeOriginal));
  fields.push_back(date(0x9004, kPropDateTimeDigitized));
  if (jpegMode_) {
    fields.push_back(Text(0x9101, kTagUndefined, std::string_view("\1\2\3\0", 4), 4));
    fields.push_back(Rational(0x9102, 1, 1));
  }
  AddFromSetOrOwn(fields, kPropExposureBiasValue, Numbers(0x9204, kTagSRational, {0, 10}));
  AddFromSetOrOwn(fields, kPropMaxApertureValue, Rational(0x9205, 1, 1));
  AddFromSetOrOwn(fields, kPropMeteringMode, Short(0x9207, 1));
  AddFromSetOrOwn(fields, kPropLightSource, Short(0x9208, 0));
  AddFromSet(fields, kPropFlash);
  AddFromSetOrOwn(fields, kPropFocalLength, Rational(0x920A, 28, 10));
  // Only an entry is reserved here; WriteMakerNote is given its position once the directory is
  // written.
  if (ownMaker_)
    fields.push_back(Deferred(0x927C, kTagUndefined));
  fields.push_back(UserCommentField());
  fields.push_back(Text(0xA000, kTagUndefined, "0100", 4));
  fields.push_back(Short(0xA001, 1));
  if (jpegMode_) {
    fields.push_back(Short(0xA002, static_cast<uint16_t>(picture_.width)));
    fields.push_back(Short(0xA003, static_cast<uint16_t>(picture_.height)));
    fields.push_back(Long(0xA005, 0));
  }
  fields.push_back(Text(0xA300, kTagUndefined, "\3", 1));
  AddFromSet(fields, kPropSceneType);
  if (valueError_ != kImageErrorNone)
    return valueError_;

  WriteIfd(fields);
  const uint64_t comment = Find(fields, 0x9286)->valuePosition;
  // Records where the comment now lies, its character code included. A position beyond 32 bits is
  // not recorded.
  if (TagEntry* entry = Property(kPropUserComment); entry && comment <= std::numeric_limits<uint32_t>::max())
    entry->SetRawSpan(static_cast<uint32_t>(comment), kUserCommentBytes);
  EImageError error = kImageErrorNone;
  if (ownMaker_)
    error = WriteMakerNote(Find(fields, 0x927C)->entryPosition, thumbnail);
  else if (!jpegMode_)
    PlaceImageData();
  // The pointer 0xA005 exists only in JPEG mode and still holds 0 at this point.
  if (error == kImageErrorNone && jpegMode_)
    error = WriteInteropIfd(Find(fields, 0xA005)->entryPosition);
  return error;
}

EImageError ExifWriter::WriteInteropIfd(uint64_t pointerEntry) {
  std::vector<Field> fields;
  AddFromSetOr(fields, kPropInteropIndex, Text(0x0001, kTagAscii, "R98", 4));
  AddFromSetOr(fields, kPropInteropVersion, Text(0x0002, kTagUndefined, "0100", 4));
  if (valueError_ != kImageErrorNone)
    return valueError_;
  // Taken before WriteIfd moves the position on, as the pointer must name the directory's first
  // byte.
  const uint64_t start = Position();
  WriteIfd(fields);
  // The value part of an entry follows two bytes of tag, two of type and four of count, hence 8.
  Patch32(pointerEntry + 8, OffsetOf(start));
  return kImageErrorNone;
}

// Needs both the offsets' position and the start of the image data to be set. Strips lie end to
// end, and only the last may be short, so a fixed step works: data at 2048 with strips of 61440
// gives 2048, 63488, 124928.
void ExifWriter::FillStripOffsets() {
  for (uint32_t strip = 0; strip < strips_.count; ++strip)
    Patch32(strips_.offsetsPosition + 4 * uint64_t{strip},
            static_cast<uint32_t>(strips_.imageData + uint64_t{strip} * strips_.bytes));
}
