/*
 * Parses the TIFF structure of an Exif block into a TagList and passes chosen values on to a
 * separate property set. ReadHeader has to run first, because it sets the byte order that every
 * later read depends on. ReadIfd then drives ReadEntries and ReadEntry, which send an entry to
 * AddEntry, into a maker note or into the interoperability directory. Stored entries go through
 * FilterProperty, which copies, reshapes or ignores them for the property set. The visited offsets
 * and the value budget are shared by all reads of one reader, so the limits hold for the block as
 * a whole.
 */
#include "fileformats/exif/ExifReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "fileformats/tiff/TifByteIo.h"
#include "fileformats/tiff/TifDirectory.h"
#include "imagecore/base/FileStream.h"

namespace {

// Two bytes of tag, two of type, four of count and four that hold the value or its offset.
constexpr uint64_t kEntryBytes = 12;
constexpr uint16_t kTiffVersion = 42;
constexpr uint16_t kTagExifIfdPointer = 34665;
constexpr uint16_t kTagMakerThumbnail = 256;
// Six bytes of maker code, two more bytes and the two-byte entry count: the least that
// ReadMakerNote needs to start on the entries.
constexpr uint32_t kLeastMakerNote = 10;
constexpr size_t kMakerCodeBytes = 6;
constexpr uint8_t kMakerCode[kMakerCodeBytes] = {'C', 'O', 'R', 'V', 'A', 0};
constexpr uint8_t kSecondMakerCode[kMakerCodeBytes] = {'H', 'A', 'L', 'D', 'O', 0};
// The character code before the text of a user comment.
constexpr uint32_t kCommentCodeBytes = 8;
// Nineteen characters and the terminator.
constexpr uint32_t kDateTimeCount = 20;

EImageError ErrorOfStatus(int32_t status) {
  switch (status) {
    case kTagOk:
      return kImageErrorNone;
    case kTagNoMemory:
      return kImageErrorNoMemory;
    default:
      return kImageErrorRowsRefused;  // 11: a value kind that cannot be stored
  }
}

// The number written in `digits` decimal digits at `text`; -1 when one of
// them is not a digit.
int DigitsValue(const char* text, int digits) {
  int value = 0;
  for (int i = 0; i < digits; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "YYYY:MM:DD HH:MM:SS" and its terminator (some cameras leave it out), with
// a year above 1000 and the other fields in their ranges (days only within
// 1..31, hours up to 24).
bool IsDateTimeValue(const TagEntry& entry) {
  const uint8_t* data = nullptr;
  const uint32_t count = entry.Count();
  // GetData comes last, so `data` is looked at only for an ASCII entry of 19 or 20 bytes. That
  // makes the fixed positions up to 18 valid, and text[19] is read only when the count is 20.
  if (entry.Type() != kTagAscii || (count != kDateTimeCount && count != kDateTimeCount - 1) ||
      entry.GetData(data) != kTagOk)
    return false;
  const char* text = reinterpret_cast<const char*>(data);
  if (text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
      (count == kDateTimeCount && text[19] != 0))
    return false;
  // DigitsValue gives -1 for a field with a non-digit, and each lower bound in the test below
  // shuts that out, so it needs no check of its own.
  const int year = DigitsValue(text, 4);
  const int month = DigitsValue(text + 5, 2);
  const int day = DigitsValue(text + 8, 2);
  const int hour = DigitsValue(text + 11, 2);
  const int minute = DigitsValue(text + 14, 2);
  const int second = DigitsValue(text + 17, 2);
  return year > 1000 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 24 &&
         minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// An ASCII entry holding `text` and its terminator; null when out of memory.
TagEntry* NewText(PropertyKey key, const std::string& text) {
  auto* entry = new (std::nothrow) TagEntry;
  if (!entry)
    return nullptr;
  // The count includes the terminator that c_str() supplies. The caller receives ownership of the
  // new entry.
  entry->Define(key, kTagAscii, static_cast<uint32_t>(text.size() + 1));
  if (entry->SetData(text.c_str()) != kTagOk) {
    delete entry;
    return nullptr;
  }
  return entry;
}

// Keys that go into the property set unchanged. Dates and the user comment are absent because
// FilterProperty handles them before it asks here; the two ranges in the default branch include
// both their ends.
bool IsCopiedKey(PropertyKey key) {
  switch (key) {
    case kPropImageDescription:
    case kPropMake:
    case kPropModel:
    case kPropOrientation:
    case kPropSoftware:
    case kPropMakerId:
    case kPropExposureTime:
    case kPropFNumber:
    case kPropExposureProgram:
    case kPropIsoSpeedRatings:
    case kPropExifVersion:
    case kPropExposureBiasValue:
    case kPropMaxApertureValue:
    case kPropColorSpace:
    case kPropSceneType:
      return true;
    default:
      return (key >= kPropMakerPictureMode && key <= kPropMakerType) ||
             (key >= kPropMeteringMode && key <= kPropFocalLength);
  }
}

}  // namespace

ExifReader::ExifReader(FileStream& stream, uint64_t size, uint64_t spanBase, TagList& properties, bool tiffMode)
    : stream_(stream), size_(size), spanBase_(spanBase), properties_(properties), tiffMode_(tiffMode),
      valueBudget_(size) {}

// The bounds test comes first, so a range outside the block never reaches the stream.
bool ExifReader::ReadAt(uint64_t offset, void* out, size_t count) {
  return InBlock(offset, count) && TifReadAt(&stream_, offset, out, count);
}

// The offset is recorded before the directory is read, so a pointer from inside a directory back
// to itself is caught too.
bool ExifReader::MarkDirectory(uint64_t offset) {
  if (std::find(directories_.begin(), directories_.end(), offset) != directories_.end())
    return false;
  directories_.push_back(offset);
  return true;
}

EImageError ExifReader::RefuseValueOutside(const TifEntry& entry) {
  Refusal().Note("The value of Exif tag ", entry.tag, " lies outside the block.");
  return kImageErrorBadExif;
}

EImageError ExifReader::ReadHeader(uint32_t& ifd0Offset) {
  uint8_t header[8];
  if (!ReadAt(0, header, sizeof header))
    return Refusal().Refuse(kImageErrorBadExif, "The Exif block is too short for its header.");
  // Must be set before the TifSwap calls below, which go by it: the bytes 2A 00 make 42 only in
  // little-endian order.
  context_.bigEndian = !(header[0] == 'I' && header[1] == 'I');
  uint16_t version;
  std::memcpy(&version, header + 2, 2);
  TifSwap(context_, &version, 2);
  std::memcpy(&ifd0Offset, header + 4, 4);
  TifSwap(context_, &ifd0Offset, 4);
  if (version != kTiffVersion) {
    Refusal().Note("The Exif block's header has version ", version, ", not 42.");
    return kImageErrorBadExif;
  }
  return kImageErrorNone;
}

// The link to the next directory sits right after the entries: for a directory at 8 with 3
// entries, at 8 + 2 + 36 = 46. It is read before the Exif directory is entered, so a bad link
// fails the read first.
EImageError ExifReader::ReadIfd(ExifIfdKind kind, uint32_t offset, uint32_t* next, TagList& list) {
  Directory directory;
  if (const EImageError error = ReadEntries(kind, offset, list, directory); error != kImageErrorNone)
    return error;
  if (next) {
    if (!ReadAt(uint64_t{offset} + 2 + directory.count * kEntryBytes, next, 4))
      return Refusal().Refuse(kImageErrorBadExif, "An Exif directory's link to the next lies outside the block.");
    TifSwap(context_, next, 4);
  }
  // ReadEntry sets hasExifIfd only for the TIFF kind, so the nested call cannot descend again and
  // the recursion stops after one level.
  return directory.hasExifIfd ? ReadIfd(kExifIfdExif, directory.exifIfd, nullptr, list) : kImageErrorNone;
}

EImageError ExifReader::ReadEntries(ExifIfdKind kind, uint64_t offset, TagList& list, Directory& directory) {
  // Every kind of directory passes through here, maker notes and the interoperability directory
  // included, so the loop check covers them all.
  if (!MarkDirectory(offset))
    return Refusal().Refuse(kImageErrorBadExif, "The Exif directories loop: one is reached twice.");
  if (!ReadAt(offset, &directory.count, 2)) {
    Refusal().Note("An Exif directory at ", static_cast<int64_t>(offset), " lies outside the block.");
    return kImageErrorBadExif;
  }
  TifSwap(context_, &directory.count, 2);
  for (uint32_t i = 0; i < directory.count; ++i) {
    const EImageError error = ReadEntry(kind, offset + 2 + i * kEntryBytes, list, directory);
    if (error != kImageErrorNone)
      return error;
  }
  return kImageErrorNone;
}

EImageError ExifReader::ReadEntry(ExifIfdKind kind, uint64_t offset, TagList& list, Directory& directory) {
  TifEntry entry;
  // The seek is needed for each entry, because reading the previous entry's value or a directory
  // it points to has moved the stream.
  if (!InBlock(offset, kEntryBytes) || stream_.SeekTo(static_cast<int64_t>(offset)) != static_cast<int64_t>(offset) ||
      TifReadEntry(context_, &stream_, entry) != 1)
    return Refusal().Refuse(kImageErrorBadExif, "An Exif directory's entries run past the end of the block.");
  if (entry.tag == 0)
    return Refusal().Refuse(kImageErrorBadExif, "An Exif entry has the tag 0.");
  // A repeat is dropped before its value is looked at, so it can neither fail the bounds check nor
  // use up budget. It also cannot replace an Exif pointer already taken.
  if (directory.seen[entry.tag])
    return kImageErrorNone;
  directory.seen[entry.tag] = true;

  const PropertyKey key = exif::KeyOf(kind, entry.tag);
  // Tag 256 is not among the maker tags, so its key is 0 and it would be dropped below. Only its
  // offset is kept; a value of four bytes or fewer sits in the entry and has no offset to keep.
  if (kind == kExifIfdMaker && tiffMode_ && entry.tag == kTagMakerThumbnail && !key) {
    const uint64_t bytes = TifEntryByteSize(entry);
    if (bytes > 4) {
      if (!InBlock(TifEntryOffset(entry), bytes))
        return RefuseValueOutside(entry);
      thumbnailOffset_ = TifEntryOffset(entry);
    }
  }
  // These two entries lead to more entries, which are added to the same list; the pointers
  // themselves are not stored.
  if (key == kPropMakerNote)
    return ReadMakerNote(entry, list);
  if (key == kPropInteropIfdPointer)
    return ReadInteropIfd(entry, list);
  if (!key)
    return kImageErrorNone;

  TagEntry* added = nullptr;
  if (const EImageError error = AddEntry(key, entry, list, added); error != kImageErrorNone)
    return error;
  // The pointer is stored like any other value and also remembered. ReadIfd follows it once all
  // entries of this directory are done, so IFD0's entries come before the Exif ones in the list.
  if (kind == kExifIfdTiff && entry.tag == kTagExifIfdPointer) {
    if (entry.type != kTagLong || entry.count != 1)
      return Refusal().Refuse(kImageErrorBadExif, "The Exif block's ExifIFDPointer is not one LONG.");
    directory.hasExifIfd = true;
    directory.exifIfd = TifEntryOffset(entry);
  }
  FilterProperty(*added);
  return kImageErrorNone;
}

// A value of up to four bytes is taken from the entry itself; a longer one is read from its offset
// into a buffer and swapped by its type.
EImageError ExifReader::AddEntry(PropertyKey key, const TifEntry& entry, TagList& list, TagEntry*& added) {
  const uint64_t bytes = TifEntryByteSize(entry);
  const uint8_t* value = entry.value;
  std::vector<uint8_t> buffer;
  uint64_t rawPosition = 0;
  if (bytes > 4) {
    const uint32_t offset = TifEntryOffset(entry);
    if (!InBlock(offset, bytes))
      return RefuseValueOutside(entry);
    // Bounds alone would let many entries name the same bytes. In a block of 1000 bytes, a first
    // value of 600 leaves 400, so a second entry naming the same 600 is refused. The test also
    // keeps the subtraction below from wrapping.
    if (bytes > valueBudget_)
      return Refusal().Refuse(kImageErrorBadExif, "The Exif block's values add up to more than the block holds.");
    valueBudget_ -= bytes;
    try {
      buffer.resize(static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
      return kImageErrorNoMemory;
    }
    if (!ReadAt(offset, buffer.data(), buffer.size()))
      return RefuseValueOutside(entry);
    TifSwapValues(context_, buffer.data(), entry.type, buffer.size());
    value = buffer.data();
    rawPosition = spanBase_ + offset;
  }
  if (const EImageError error = ErrorOfStatus(list.SetValue(key, entry.type, entry.count, value));
      error != kImageErrorNone)
    return error;
  added = list.Find(key);
  // A rawPosition of 0 means the value was inside the entry. A span is 32 bits wide, so one ending
  // beyond that is left out while the value itself is kept.
  if (rawPosition != 0 && rawPosition + bytes <= std::numeric_limits<uint32_t>::max())
    added->SetRawSpan(static_cast<uint32_t>(rawPosition), static_cast<uint32_t>(bytes));
  return kImageErrorNone;
}

EImageError ExifReader::ReadMakerNote(const TifEntry& entry, TagList& list) {
  if (entry.type != kTagUndefined)
    return Refusal().Refuse(kImageErrorBadExif, "The Exif block's maker note is not of type UNDEFINED.");
  // A note too short, like one with an unknown code, is skipped without an error. From 10 bytes
  // on, the entry's value field is certain to be an offset.
  if (entry.count < kLeastMakerNote)
    return kImageErrorNone;
  const uint64_t start = TifEntryOffset(entry);
  uint8_t code[kMakerCodeBytes];
  if (!ReadAt(start, code, sizeof code))
    return RefuseValueOutside(entry);
  ExifIfdKind kind;
  if (std::memcmp(code, kMakerCode, sizeof code) == 0)
    kind = kExifIfdMaker;
  else if (std::memcmp(code, kSecondMakerCode, sizeof code) == 0)
    kind = kExifIfdSecondMaker;
  else
    return kImageErrorNone;
  list.SetOrigin(kOriginMakerNote);
  // The code, two bytes, then the entries without a next-IFD field.
  Directory directory;
  // The entries are checked against the whole block, not the note's own count, and their offsets
  // count from the start of the block.
  return ReadEntries(kind, start + 8, list, directory);
}

EImageError ExifReader::ReadInteropIfd(const TifEntry& entry, TagList& list) {
  return ReadIfd(kExifIfdInterop, TifEntryOffset(entry), nullptr, list);
}

// Entries that match no case stay in the list being read but do not reach the property set.
void ExifReader::FilterProperty(const TagEntry& entry) {
  switch (entry.Key()) {
    case kPropDateTime:
    case kPropDateTimeOriginal:
    case kPropDateTimeDigitized:
      AddDateProperty(entry);
      return;
    case kPropUserComment:
      AddUserComment(entry);
      return;
    default:
      if (IsCopiedKey(entry.Key()))
        AddPropertyCopy(entry);
  }
}

void ExifReader::AddPropertyCopy(const TagEntry& entry) {
  auto* copy = new (std::nothrow) TagEntry(entry);
  // HasValue shows whether the value came over with the copy; an entry without one is deleted.
  if (copy && !copy->HasValue()) {
    delete copy;
    copy = nullptr;
  }
  properties_.Add(copy);
}

// The first valid date for a key wins. An invalid one is passed over without failing the read, so
// a later directory may still supply the date.
void ExifReader::AddDateProperty(const TagEntry& entry) {
  if (properties_.Find(entry.Key()) || !IsDateTimeValue(entry))
    return;
  if (entry.Count() == kDateTimeCount) {
    AddPropertyCopy(entry);
    return;
  }
  // Kept with its terminator, as every date property is.
  const uint8_t* data = nullptr;
  // The result needs no check, as IsDateTimeValue has already fetched the same data.
  entry.GetData(data);
  const std::string text(reinterpret_cast<const char*>(data), kDateTimeCount - 1);
  if (TagEntry* date = NewText(entry.Key(), text))
    properties_.Add(date);
}

void ExifReader::AddUserComment(const TagEntry& entry) {
  const uint8_t* data = nullptr;
  // A count above 8 leaves at least one byte of text and keeps the subtraction below from
  // wrapping.
  if (entry.Type() != kTagUndefined || entry.Count() <= kCommentCodeBytes || entry.GetData(data) != kTagOk)
    return;
  const size_t length = CameraInfoBlock::CommentLength(data + kCommentCodeBytes, entry.Count() - kCommentCodeBytes);
  const std::string text(reinterpret_cast<const char*>(data) + kCommentCodeBytes, length);
  TagEntry* comment = NewText(kPropUserComment, text);
  if (!comment)
    return;
  // The property holds the text without its character code, but its span is that of the original
  // value, so it still covers the eight code bytes.
  uint32_t position = 0;
  uint32_t bytes = 0;
  entry.GetRawSpan(position, bytes);
  comment->SetRawSpan(position, bytes);
  properties_.Add(comment);
}
