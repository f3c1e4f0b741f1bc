// Reading Exif blocks: both byte orders, the property filter, maker notes,
// thumbnails, and hostile blocks that must end in error 9.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "ExifTesting.h"
#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/exif/ExifTags.h"
#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/MemoryFile.h"

namespace {

using namespace exiftest;

// Where the TIFF header of an APP1 block lies in a JPEG file.
constexpr uint32_t kHeaderAt = 12;

// The factory's result is cast down without a check, so this relies on the factory building
// exactly this type. The unique_ptr then owns the object and deletes it when the test ends, even
// after a failed ASSERT.
std::unique_ptr<SDXExifImageDocFile> NewExif() {
  return std::unique_ptr<SDXExifImageDocFile>(
      static_cast<SDXExifImageDocFile*>(SDXExifImageDocFile::CreateSDXExifImageDocFile()));
}

// Passing kHeaderAt as the header's place makes the reader report positions in the file: a value
// at block offset 100 is reported at 112. Tests that compare positions have to add or subtract the
// 12.
EImageError ReadBlock(SDXExifImageDocFile& exif, const Bytes& block) {
  return exif.ReadBlock(block.data(), static_cast<uint32_t>(block.size()), kHeaderAt);
}

std::string TextOf(const TagEntry* entry) { return entry && entry->AsciiText() ? entry->AsciiText() : "<none>"; }

// The status of GetInteger is dropped. With no entry, or when the call leaves the value alone,
// 0xDEADBEEF comes back and the comparison in the test fails visibly.
uint32_t IntegerOf(const TagEntry* entry) {
  uint32_t value = 0xDEADBEEF;
  if (entry)
    entry->GetInteger(value);
  return value;
}

// Views a value as 32-bit words in the machine's own order, so a rational becomes two numbers:
// 1/60 gives {1, 60}. A missing entry or a failed GetData gives an empty vector. The copy through
// memcpy needs no alignment of the entry's data.
std::vector<uint32_t> LongsOf(const TagEntry* entry) {
  const uint8_t* data = nullptr;
  if (!entry || entry->GetData(data) != kTagOk)
    return {};
  std::vector<uint32_t> values(entry->ByteSize() / 4);
  std::memcpy(values.data(), data, values.size() * 4);
  return values;
}

// Follows the chain from First through Next, so the keys come in list order and repeated keys stay
// visible. A null list gives an empty vector.
std::vector<PropertyKey> KeysOf(const TagList* list) {
  std::vector<PropertyKey> keys;
  for (const TagEntry* entry = list ? list->First() : nullptr; entry; entry = entry->Next())
    keys.push_back(entry->Key());
  return keys;
}

// Where the parts of a camera block were laid out.
struct CameraLayout {
  // Both offsets count from the block's first byte, so they need kHeaderAt added before they are
  // compared with what the reader reports.
  uint32_t comment = 0;    // the user comment's value
  uint32_t thumbnail = 0;  // the IFD1 thumbnail
};

// A block as a camera writes it: IFD0, the Exif IFD with a "CORVA" maker note
// and an interoperability IFD, and IFD1 with a second DateTime and a
// thumbnail.
Bytes CameraBlock(bool bigEndian, std::string_view order = {}, CameraLayout* layout = nullptr) {
  BlockBuilder b(bigEndian);
  b.Header(order);
  const auto ifd0 = b.Ifd({Ascii(0x010F, "Corvane"), Ascii(0x0110, "Lumetra 1"), Short(0x0112, 6),
                           Ascii(0x0132, "2001:02:03 04:05:06"), Short(0x0213, 2), Long(0x8769, 0)});
  // The pointer was laid out as 0 because its target was not placed yet. Size() is where the next
  // byte will go, so each patch must come directly before the part it points to is appended;
  // anything added in between would shift the target.
  b.Patch32(ifd0.fields.at(0x8769), b.Size());
  // Two entries here are pointers filled in below, the maker note and the interoperability IFD.
  // The user comment is 16 bytes: an 8-byte character code, then "Hello" and three blanks. Tag
  // 0x9999 stands for one the reader does not know and is expected in neither list.
  const auto exif = b.Ifd({Rational(0x829A, 1, 60), Rational(0x829D, 28, 10), Short(0x8827, 200),
                           Ascii(0x9003, "2001:02:03 04:05:07"), Numbers(0x9204, 10, {0xFFFFFFFF, 3}),
                           Short(0x9209, 1), Raw(0x927C, 7, 64, 0),
                           Undefined(0x9286, std::string("ASCII\0\0\0Hello   ", 16)),
                           Short(0x9999, 5), Raw(0xA005, 4, 1, 0)});
  b.Patch32(exif.fields.at(0x927C), b.Size());
  // The code and two more bytes put the maker directory 8 bytes into the note. Those last two
  // bytes are 1, 0 in both byte orders, so a big-endian reader sees 256 there, and the read is
  // still expected to succeed.
  b.PutBytes(std::string_view("CORVA\0\1\0", 8));
  // Values too long for their entries, such as the three LONGs, are reached by offsets that count
  // from the block's header, not from the start of the note.
  b.Ifd({Numbers(0x0200, 4, {3, 7, 2}), Short(0x0201, 2), Ascii(0x0207, "DC-1"), Short(0x0300, 9)});
  b.Patch32(exif.fields.at(0xA005), b.Size());
  b.Ifd({Ascii(0x0001, "R98"), Undefined(0x0002, "0100")});
  b.Patch32(ifd0.next, b.Size());
  // This DateTime differs from the one in IFD0, so a test can tell which directory a property came
  // from. The thumbnail's length of 4 matches the four bytes appended last.
  const auto ifd1 = b.Ifd({Short(0x0103, 6), Ascii(0x0132, "2009:09:09 09:09:09"), Long(0x0201, 0), Long(0x0202, 4)});
  b.Patch32(ifd1.fields.at(0x0201), b.Size());
  if (layout) {
    // The comment's 16 bytes do not fit the 4-byte value field, so the field holds their offset,
    // and Get32 reads it back in the block's own order.
    layout->comment = b.Get32(exif.fields.at(0x9286));
    // Taken before the thumbnail is appended, while Size() still equals its offset.
    layout->thumbnail = b.Size();
  }
  b.PutBytes("\xFF\xD8\xFF\xD9");
  return b.bytes;
}

// Each case lays out the same content and expects the same properties, so a value swapped wrongly
// in one byte order shows up as a mismatch.
TEST(ExifRead, CameraBlockInEveryByteOrder) {
  struct Case {
    const char* name;
    bool bigEndian;
    const char* order;
  };
  // The builder writes the numbers by its flag and the mark separately, which allows "XY" in front
  // of big-endian data.
  const Case cases[] = {{"II", false, "II"}, {"MM", true, "MM"}, {"any other pair is big-endian", true, "XY"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraLayout layout;
    const Bytes block = CameraBlock(c.bigEndian, c.order, &layout);
    auto exif = NewExif();
    ASSERT_EQ(kImageErrorNone, ReadBlock(*exif, block));
    TagList* set = exif->GetPropertySet();
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(kOriginExif, set->GetOrigin());
    EXPECT_EQ("Corvane", TextOf(set->Find(kPropMake)));
    EXPECT_EQ("Lumetra 1", TextOf(set->Find(kPropModel)));
    EXPECT_EQ(6u, IntegerOf(set->Find(kPropOrientation)));
    EXPECT_EQ("2001:02:03 04:05:06", TextOf(set->Find(kPropDateTime)));  // not IFD1's
    EXPECT_EQ((std::vector<uint32_t>{1, 60}), LongsOf(set->Find(kPropExposureTime)));
    EXPECT_EQ((std::vector<uint32_t>{28, 10}), LongsOf(set->Find(kPropFNumber)));
    EXPECT_EQ(200u, IntegerOf(set->Find(kPropIsoSpeedRatings)));
    EXPECT_EQ("2001:02:03 04:05:07", TextOf(set->Find(kPropDateTimeOriginal)));
    EXPECT_EQ((std::vector<uint32_t>{0xFFFFFFFF, 3}), LongsOf(set->Find(kPropExposureBiasValue)));
    EXPECT_EQ(1u, IntegerOf(set->Find(kPropFlash)));
    EXPECT_EQ((std::vector<uint32_t>{3, 7, 2}), LongsOf(set->Find(kPropMakerPictureMode)));
    EXPECT_EQ(2u, IntegerOf(set->Find(kPropMakerQuality)));
    EXPECT_EQ("DC-1", TextOf(set->Find(kPropMakerType)));
    const TagEntry* comment = set->Find(kPropUserComment);
    ASSERT_NE(nullptr, comment);
    // The property drops the 8-byte code and the trailing blanks and is counted as text with its
    // terminator: five letters plus one make 6. The raw span still describes the original value of
    // 16 bytes.
    EXPECT_EQ("Hello", TextOf(comment));
    EXPECT_EQ(6u, comment->Count());
    uint32_t position = 0;
    uint32_t length = 0;
    comment->GetRawSpan(position, length);
    EXPECT_EQ(kHeaderAt + layout.comment, position);
    EXPECT_EQ(16u, length);
    // Tags the filter does not take stay out of the set.
    EXPECT_EQ(nullptr, set->Find(kPropExifIfdPointer));
    EXPECT_EQ(nullptr, set->Find(kPropInteropIndex));

    // The raw list holds every known entry in file order; the maker note
    // marks it.
    TagList* raw = exif->GetRawIfdList();
    ASSERT_NE(nullptr, raw);
    EXPECT_EQ(kOriginMakerNote, raw->GetOrigin());
    // The order shows how the walk descends. The maker entries stand between Flash and
    // UserComment, where the note's entry lies, and the interoperability entries come last. Tags
    // 0x9999 and 0x0300, the maker note's own entry, the interoperability pointer and all of IFD1
    // are absent.
    const std::vector<PropertyKey> expected = {
        kPropMake, kPropModel, kPropOrientation, kPropDateTime, kPropYCbCrPositioning, kPropExifIfdPointer,
        kPropExposureTime, kPropFNumber, kPropIsoSpeedRatings, kPropDateTimeOriginal, kPropExposureBiasValue,
        kPropFlash, kPropMakerPictureMode, kPropMakerQuality, kPropMakerType, kPropUserComment,
        kPropInteropIndex, kPropInteropVersion};
    EXPECT_EQ(expected, KeysOf(raw));
    // Unlike the property, the raw entry keeps the value as stored: 8 bytes of code and 8 of text,
    // blanks included.
    EXPECT_EQ(8u + 8u, raw->Find(kPropUserComment)->Count());

    ASSERT_NE(nullptr, exif->GetIfd1List());
    EXPECT_EQ(6u, IntegerOf(exif->GetIfd1List()->Find(kPropCompression)));
    uint32_t thumbnail = 0;
    EXPECT_EQ(1, exif->GetThumbnailOffset(thumbnail));
    EXPECT_EQ(kHeaderAt + layout.thumbnail, thumbnail);
  }
}

// A block of IFD0 (Make and the Exif pointer) and an Exif IFD of `entries`.
Bytes ExifIfdBlock(const std::vector<Entry>& entries, bool bigEndian = false) {
  // IFD0 takes bytes 8 to 37 and "Make" with its terminator and a pad byte takes 38 to 43, so the
  // Exif IFD starts at 44.
  BlockBuilder b(bigEndian);
  b.Header();
  const auto ifd0 = b.Ifd({Ascii(0x010F, "Make"), Long(0x8769, 0)});
  b.Patch32(ifd0.fields.at(0x8769), b.Size());
  b.Ifd(entries);
  return b.bytes;
}

// A block whose IFD0 holds only `entries`.
Bytes Ifd0Block(const std::vector<Entry>& entries) {
  // Always little-endian, so a test can change a number's low byte by writing its first byte. With
  // one entry whose value fits its field, or a raw field, the block has 26 bytes: 8 of header, 2
  // of count, 12 of entry and 4 of link.
  BlockBuilder b(false);
  b.Header();
  b.Ifd(entries);
  return b.bytes;
}

// An Exif IFD with a maker note: `code` and the value 1, then the entries
// with `count` as their number.
Bytes MakerNoteBlock(std::string_view code, uint16_t makerType, uint32_t makerCount,
                     const std::vector<Entry>& entries) {
  BlockBuilder b(false);
  b.Header();
  const auto ifd0 = b.Ifd({Long(0x8769, 0)});
  b.Patch32(ifd0.fields.at(0x8769), b.Size());
  // The type and count are written as given and are not compared with the bytes that follow, so a
  // case can declare a note shorter than it is.
  const auto exif = b.Ifd({Raw(0x927C, makerType, makerCount, 0)});
  b.Patch32(exif.fields.at(0x927C), b.Size());
  b.PutBytes(code);
  // With a 6-byte code this number fills the note's head to 8 bytes, and the maker directory
  // follows at once.
  b.Put16(1);
  b.Ifd(entries);
  return b.bytes;
}

TEST(ExifRead, MakerNotesByTheirCode) {
  struct Case {
    const char* name;
    Bytes block;
    uint32_t origin;
    bool makerProperties;
  };
  // Tag 0x0201 should come out as kPropMakerQuality and 0x0202 as kPropMakerMacro, but just for
  // the codes the reader knows.
  const std::vector<Entry> entries = {Short(0x0201, 3), Short(0x0202, 1)};
  const Case cases[] = {
      {"CORVA", MakerNoteBlock(std::string_view("CORVA\0", 6), 7, 40, entries), kOriginMakerNote, true},
      {"HALDO", MakerNoteBlock(std::string_view("HALDO\0", 6), 7, 40, entries), kOriginMakerNote, true},
      {"another maker's note", MakerNoteBlock(std::string_view("OTHER\0", 6), 7, 40, entries), kOriginExif, false},
      {"a note of 9 bytes is ignored", MakerNoteBlock(std::string_view("CORVA\0", 6), 7, 9, entries), kOriginExif,
       false},
  };
  // An unknown or too short note is no error: the read succeeds, the raw list keeps the plain Exif
  // origin and no maker property appears.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exif = NewExif();
    ASSERT_EQ(kImageErrorNone, ReadBlock(*exif, c.block));
    EXPECT_EQ(c.origin, exif->GetRawIfdList()->GetOrigin());
    EXPECT_EQ(c.makerProperties, exif->GetPropertySet()->Find(kPropMakerQuality) != nullptr);
    EXPECT_EQ(c.makerProperties, exif->GetPropertySet()->Find(kPropMakerMacro) != nullptr);
  }
}

TEST(ExifRead, DatesTakenOnlyInTheirForm) {
  struct Case {
    Entry entry;
    bool taken;
  };
  // The limits come in pairs: hour 24 passes and 25 fails, year 1001 passes and 1000 fails. Two
  // strings both have a count of 19: the one with 18 characters and a terminator fails, while 19
  // characters without a terminator pass.
  const Case cases[] = {
      {Ascii(0x9003, "2001:02:30 24:00:00"), true},  // days are only compared with 1..31
      {Ascii(0x9003, "2001:02:30 25:00:00"), false},
      {Ascii(0x9003, "1001:01:01 00:00:00"), true},
      {Ascii(0x9003, "1000:01:01 00:00:00"), false},
      {Ascii(0x9003, "2001:13:01 00:00:00"), false},
      {Ascii(0x9003, "2001:00:01 00:00:00"), false},
      {Ascii(0x9003, "2001:01:32 00:00:00"), false},
      {Ascii(0x9003, "2001:01:01 00:60:00"), false},
      {Ascii(0x9003, "2001:01:01 00:00:60"), false},
      {Ascii(0x9003, "2001-01-01 00:00:00"), false},
      {Ascii(0x9003, "2001:01:01T00:00:00"), false},
      {Ascii(0x9003, "    :  :     :  :  "), false},
      {Ascii(0x9003, "2001:01:01 00:00:0"), false},  // count 19
      {Entry{0x9003, 2, 19, {}, "2001:01:01 00:00:00"}, true},  // no terminator, as some phones write it
      {Entry{0x9003, 2, 19, {}, "2001:01:01 00:00:0x"}, false},
      {Undefined(0x9003, std::string("2001:01:01 00:00:00\0", 20)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.bytes);
    auto exif = NewExif();
    ASSERT_EQ(kImageErrorNone, ReadBlock(*exif, ExifIfdBlock({c.entry})));
    const TagEntry* date = exif->GetPropertySet()->Find(kPropDateTimeOriginal);
    EXPECT_EQ(c.taken, date != nullptr);
    if (date) {
      // A usual entry holds 20 bytes with its terminator, so the text is compared with the first
      // 19; an entry of 19 bytes is compared whole.
      EXPECT_EQ(c.entry.bytes.substr(0, 19), TextOf(date));
    }
    // A refused date is kept out of the property set alone; the raw list holds the entry either
    // way.
    EXPECT_NE(nullptr, exif->GetRawIfdList()->Find(kPropDateTimeOriginal));
  }
}

TEST(ExifRead, UserCommentBecomesText) {
  struct Case {
    const char* name;
    Entry entry;
    bool property;
    std::string text;
  };
  // The explicit length is needed because a string built from the literal alone would stop at its
  // first zero byte.
  const std::string code("\0\0\0\0\0\0\0\0", 8);
  const Case cases[] = {
      {"117 blanks: an empty text", Undefined(0x9286, code + std::string(117, ' ')), true, ""},
      {"trailing blanks dropped", Undefined(0x9286, std::string("ASCII\0\0\0", 8) + "Hi there   "), true, "Hi there"},
      {"zero fill ends the text", Undefined(0x9286, code + std::string("Hi\0\0\0\0", 6)), true, "Hi"},
      {"the code alone", Undefined(0x9286, code), false, ""},
      {"not UNDEFINED", Ascii(0x9286, "ASCII comment"), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exif = NewExif();
    const Bytes block = ExifIfdBlock({c.entry});
    ASSERT_EQ(kImageErrorNone, ReadBlock(*exif, block));
    const TagEntry* comment = exif->GetPropertySet()->Find(kPropUserComment);
    ASSERT_EQ(c.property, comment != nullptr);
    if (!comment)
      continue;
    EXPECT_EQ(c.text, TextOf(comment));
    EXPECT_EQ(kTagAscii, comment->Type());
    // The count includes a terminator the reader adds: "Hi there" gives 9 and the empty text gives
    // 1.
    EXPECT_EQ(c.text.size() + 1, comment->Count());
    // The span covers the whole value, code included.
    uint32_t position = 0;
    uint32_t length = 0;
    comment->GetRawSpan(position, length);
    EXPECT_EQ(c.entry.bytes.size(), length);
    // Guards the comparison below: a position under 12 would point before the start of the block.
    ASSERT_GE(position, kHeaderAt);
    EXPECT_EQ(0, std::memcmp(block.data() + position - kHeaderAt, c.entry.bytes.data(), length));
  }
}

// IFD0 and an IFD1 that holds `thumbnail`.
Bytes Ifd1Block(const Entry& thumbnail) {
  BlockBuilder b(false);
  b.Header();
  const auto ifd0 = b.Ifd({Short(0x0112, 1)});
  // IFD0 ends at 26, so its link points there and IFD1 with a single short entry brings the block
  // to 44 bytes.
  b.Patch32(ifd0.next, b.Size());
  b.Ifd({thumbnail});
  return b.bytes;
}

// Hostile or broken blocks: each must fail the whole read, leaving no lists.
TEST(ExifRead, BadStructuresFailWithNineAndSayWhy) {
  struct Case {
    const char* name;
    const char* reason;  // what GetErrorReason names
    // Cases that need several steps build their block in a function, which the loop calls once per
    // case.
    std::function<Bytes()> block;
  };
  // The reasons name tags in decimal: 0x010F is 271, 0x011A is 282 and 0x927C is 37500. The huge
  // counts would wrap in 32-bit arithmetic: 8 + 0xFFFFFFFF gives 7, and 0x40000000 rationals of 8
  // bytes give 0, so a careless bounds check would let them pass.
  const Case cases[] = {
      {"short header", "too short for its header", [] { return Bytes{'I', 'I', 42, 0, 8}; }},
      {"version 43", "version 43",
       [] {
         BlockBuilder b(false);
         b.Header({}, 43);
         b.Ifd({Short(0x0112, 1)});
         return b.bytes;
       }},
      {"IFD0 outside the block", "directory at 5000 lies outside",
       [] {
         BlockBuilder b(false);
         b.Header({}, 42, 5000);
         b.Ifd({Short(0x0112, 1)});
         return b.bytes;
       }},
      {"entry count past the end", "entries run past the end",
       [] {
         Bytes bytes = Ifd0Block({Short(0x0112, 1)});
         // Byte 8 is the low byte of IFD0's entry count. Forty entries would need 480 bytes in a
         // block of 26.
         bytes[8] = 40;
         return bytes;
       }},
      {"next-IFD field cut off", "link to the next lies outside",
       [] {
         Bytes bytes = Ifd0Block({Short(0x0112, 1)});
         // Leaves two of the link's four bytes, while the entry itself stays whole.
         bytes.resize(bytes.size() - 2);
         return bytes;
       }},
      {"tag 0", "tag 0", [] { return Ifd0Block({Short(0, 1)}); }},
      {"value outside the block", "tag 271 lies outside", [] { return Ifd0Block({Raw(0x010F, 2, 40, 9000)}); }},
      {"value running past the end", "tag 271 lies outside", [] { return Ifd0Block({Raw(0x010F, 2, 40, 20)}); }},
      {"huge ASCII count", "tag 271 lies outside", [] { return Ifd0Block({Raw(0x010F, 2, 0xFFFFFFFF, 8)}); }},
      {"huge RATIONAL count", "tag 282 lies outside", [] { return Ifd0Block({Raw(0x011A, 5, 0x40000000, 8)}); }},
      {"values adding up beyond the block", "add up to more than the block",
       [] {
         std::vector<Entry> entries;
         // Each value runs from 8 to 308 and fits the 420-byte block by itself, but the eight
         // together claim 2400 bytes. The limit on the sum is what must stop entries that share
         // the same bytes.
         for (uint16_t tag : {0x010D, 0x010E, 0x010F, 0x0110, 0x011D, 0x0131, 0x013B, 0x013C})
           entries.push_back(Raw(tag, 1, 300, 8));
         Bytes bytes = Ifd0Block(entries);
         bytes.resize(420, 0);
         return bytes;
       }},
      {"Exif pointer not a LONG", "ExifIFDPointer is not one LONG", [] { return Ifd0Block({Short(0x8769, 26)}); }},
      {"Exif pointer of two LONGs", "ExifIFDPointer is not one LONG", [] { return Ifd0Block({Numbers(0x8769, 4, {26, 26})}); }},
      {"Exif IFD outside the block", "directory at 70000 lies outside", [] { return Ifd0Block({Long(0x8769, 70000)}); }},
      {"Exif IFD is IFD0", "directories loop", [] { return Ifd0Block({Long(0x8769, 8)}); }},
      {"IFD1 is IFD0", "directories loop",
       [] {
         BlockBuilder b(false);
         b.Header();
         b.Ifd({Short(0x0112, 1)}, 8);
         return b.bytes;
       }},
      {"IFD1 outside the block", "lies outside the block",
       [] {
         BlockBuilder b(false);
         b.Header();
         b.Ifd({Short(0x0112, 1)}, 0x7FFFFFF0);
         return b.bytes;
       }},
      {"MakerNote of type ASCII", "not of type UNDEFINED", [] { return ExifIfdBlock({Ascii(0x927C, "CORVA note of ascii")}); }},
      {"maker note outside the block", "tag 37500 lies outside", [] { return ExifIfdBlock({Raw(0x927C, 7, 64, 60000)}); }},
      {"maker entries past the end", "entries run past the end",
       [] {
         Bytes bytes = MakerNoteBlock(std::string_view("CORVA\0", 6), 7, 40, {Short(0x0201, 3)});
         // A maker directory with one inline value is 2 + 12 + 4 = 18 bytes and ends the block, so
         // this is the low byte of its count, which turns from 1 into 255.
         bytes[bytes.size() - 18] = 0xFF;  // the maker note's entry count
         return bytes;
       }},
      {"interop pointer back to the Exif IFD", "directories loop",
       [] {
         BlockBuilder b(false);
         b.Header();
         const auto ifd0 = b.Ifd({Long(0x8769, 0)});
         // Saved before the directory is laid out, so the interoperability pointer inside it can
         // name the directory's own offset.
         const uint32_t exif = b.Size();
         b.Patch32(ifd0.fields.at(0x8769), exif);
         b.Ifd({Long(0xA005, exif)});
         return b.bytes;
       }},
      {"thumbnail offset 0", "thumbnail's offset", [] { return Ifd1Block(Long(0x0201, 0)); }},
      {"thumbnail offset as a SHORT", "thumbnail's offset", [] { return Ifd1Block(Short(0x0201, 8)); }},
      {"thumbnail outside the block", "thumbnail's offset", [] { return Ifd1Block(Long(0x0201, 400000)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exif = NewExif();
    const Bytes block = c.block();
    EXPECT_EQ(kImageErrorBadExif, ReadBlock(*exif, block));
    EXPECT_EQ(kImageErrorBadExif, exif->GetLastError());
    EXPECT_THAT(exif->GetErrorReason(), testing::HasSubstr(c.reason));
    EXPECT_EQ(nullptr, exif->GetRawIfdList());
    EXPECT_EQ(nullptr, exif->GetIfd1List());
    // Starts at 1 so that the check below proves the failed call itself set the value to 0.
    uint32_t thumbnail = 1;
    EXPECT_EQ(0, exif->GetThumbnailOffset(thumbnail));
    EXPECT_EQ(0u, thumbnail);
  }
}

// Phones and cameras write tags out of order, and programs that rewrite a
// block leave a tag twice: every entry is read, and of a repeated tag the
// first counts.
TEST(ExifRead, TagsInAnyOrderAndRepeatedTagsRead) {
  struct Case {
    const char* name;
    Bytes block;
    PropertyKey key;
    std::string expected;  // the property's text or number
  };
  const Case cases[] = {
      {"Make after a higher tag", Ifd0Block({Short(0x0112, 6), Ascii(0x010F, "Lumix")}), kPropMake, "Lumix"},
      {"the tag before it kept", Ifd0Block({Short(0x0112, 6), Ascii(0x010F, "Lumix")}), kPropOrientation, "6"},
      {"Orientation twice: the first", Ifd0Block({Short(0x0112, 6), Short(0x0112, 1)}), kPropOrientation, "6"},
      {"Make twice: the first", Ifd0Block({Ascii(0x010F, "First"), Ascii(0x010F, "Second")}), kPropMake, "First"},
      {"Exif tags descending", ExifIfdBlock({Short(0x8827, 400), Rational(0x829A, 1, 125)}), kPropIsoSpeedRatings,
       "400"},
      {"Exif pointer before Make", [] {
         BlockBuilder b(false);
         b.Header();
         const auto ifd0 = b.Ifd({Long(0x8769, 0), Ascii(0x010F, "Make")});
         b.Patch32(ifd0.fields.at(0x8769), b.Size());
         b.Ifd({Short(0x8827, 50)});
         return b.bytes;
       }(), kPropIsoSpeedRatings, "50"},
      {"maker tags descending",
       MakerNoteBlock(std::string_view("CORVA\0", 6), 7, 40, {Short(0x0202, 3), Short(0x0201, 4)}), kPropMakerQuality,
       "4"},
  };
  // The text is compared when the entry has one, otherwise its number in decimal, so one column of
  // expected strings serves both kinds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exif = NewExif();
    ASSERT_EQ(kImageErrorNone, ReadBlock(*exif, c.block));
    const TagEntry* entry = exif->GetPropertySet()->Find(c.key);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(c.expected, entry->AsciiText() ? TextOf(entry) : std::to_string(IntegerOf(entry)));
  }
  // A thumbnail named by an IFD1 in any order is still found.
  BlockBuilder b(false);
  b.Header();
  const auto ifd0 = b.Ifd({Short(0x0112, 1)});
  b.Patch32(ifd0.next, b.Size());
  // The length comes before the offset here, so the reader cannot depend on meeting 0x0201 first.
  const auto ifd1 = b.Ifd({Long(0x0202, 4), Long(0x0201, 0), Short(0x0103, 6)});
  b.Patch32(ifd1.fields.at(0x0201), b.Size());
  const uint32_t start = b.Size();
  b.PutBytes("\xFF\xD8\xFF\xD9");
  auto exif = NewExif();
  ASSERT_EQ(kImageErrorNone, ReadBlock(*exif, b.bytes));
  uint32_t thumbnail = 0;
  EXPECT_EQ(1, exif->GetThumbnailOffset(thumbnail));
  EXPECT_EQ(kHeaderAt + start, thumbnail);
}

TEST(ExifRead, ValuesWithoutBytesCannotBeStored) {
  // An ASCII count of 0 and the types 13 and 0 leave nothing to store. The read ends in
  // kImageErrorRowsRefused instead of kImageErrorBadExif, and the raw list is gone as after other
  // failures.
  for (const Entry& entry : {Raw(0x010F, 2, 0, 0), Raw(0x010F, 13, 1, 0), Raw(0x010F, 0, 4, 0)}) {
    SCOPED_TRACE(entry.type);
    auto exif = NewExif();
    EXPECT_EQ(kImageErrorRowsRefused, ReadBlock(*exif, Ifd0Block({entry})));
    EXPECT_EQ(nullptr, exif->GetRawIfdList());
  }
}

TEST(ExifRead, PartialFilterKeptAfterFailure) {
  // The set keeps what was filtered before the bad entry.
  auto exif = NewExif();
  // Make is read first and filtered into the set; then Model claims 40 bytes at 9000 and fails the
  // read. The raw list is dropped on such a failure, the property set is not.
  EXPECT_EQ(kImageErrorBadExif, ReadBlock(*exif, Ifd0Block({Ascii(0x010F, "Kept"), Raw(0x0110, 2, 40, 9000)})));
  ASSERT_NE(nullptr, exif->GetPropertySet());
  EXPECT_EQ("Kept", TextOf(exif->GetPropertySet()->Find(kPropMake)));
}

TEST(ExifRead, ReadReplacesEverythingOfTheLastRead) {
  auto exif = NewExif();
  ASSERT_EQ(kImageErrorNone, ReadBlock(*exif, CameraBlock(false)));
  // The second block has neither Make nor an IFD1, so a Make, an IFD1 list or a thumbnail offset
  // found afterwards could come just from the first read.
  ASSERT_EQ(kImageErrorNone, ReadBlock(*exif, Ifd0Block({Ascii(0x0110, "Second")})));
  EXPECT_EQ(nullptr, exif->GetPropertySet()->Find(kPropMake));
  EXPECT_EQ("Second", TextOf(exif->GetPropertySet()->Find(kPropModel)));
  EXPECT_EQ(nullptr, exif->GetIfd1List());
  uint32_t thumbnail = 0;
  EXPECT_EQ(0, exif->GetThumbnailOffset(thumbnail));
}

TEST(ExifRead, CloneCopiesListsDeeply) {
  auto exif = NewExif();
  ASSERT_EQ(kImageErrorNone, ReadBlock(*exif, CameraBlock(true)));
  std::unique_ptr<SDXDocumentFile> copy(exif->Clone());
  auto& clone = static_cast<SDXExifImageDocFile&>(*copy);
  // The original is destroyed before the clone is looked at, so lists shared between the two would
  // be dangling in the checks below.
  exif.reset();
  ASSERT_NE(nullptr, clone.GetRawIfdList());
  EXPECT_EQ("Corvane", TextOf(clone.GetRawIfdList()->Find(kPropMake)));
  EXPECT_EQ("Corvane", TextOf(clone.GetPropertySet()->Find(kPropMake)));
  ASSERT_NE(nullptr, clone.GetIfd1List());
  uint32_t thumbnail = 0;
  EXPECT_EQ(1, clone.GetThumbnailOffset(thumbnail));
  EXPECT_EQ(kFileFormatExifBlock, clone.GetFormatId());
}

TEST(ExifRead, HoldsNoPicture) {
  auto exif = NewExif();
  GlobalMemoryImage image;
  // A real image is handed over, so the refusals below concern the document and not a missing
  // picture.
  ASSERT_EQ(kStatusOk, image.Create(kImageGrey, 4, 4, nullptr));
  EXPECT_NE(0, exif->ReadImage(image, nullptr));
  EXPECT_EQ(kImageErrorUnsupported, exif->GetLastError());
  EXPECT_NE(0, exif->WriteImage(image, nullptr));
  EXPECT_EQ(kImageErrorUnsupported, exif->GetLastError());
  EXPECT_NE(0, exif->ReadInfo(nullptr));
  EXPECT_EQ(kImageErrorUnsupported, exif->GetLastError());
}

// An Exif TIFF file: a TIFF header, an Exif IFD with a "CORVA" maker note
// whose tag 256 names the thumbnail.
Bytes ExifTiffFile(bool bigEndian, uint32_t thumbnailOffset, uint32_t& exifIfd) {
  BlockBuilder b(bigEndian);
  b.Header();
  b.Ifd({Long(0x0100, 1), Long(0x8769, 0)});
  // The pointer in IFD0 stays 0. The caller gets the directory's offset, 38, through exifIfd and
  // passes it to the reader directly.
  exifIfd = b.Size();
  const auto exif = b.Ifd({Short(0x8827, 400), Raw(0x927C, 7, 64, 0)});
  b.Patch32(exif.fields.at(0x927C), b.Size());
  b.PutBytes(std::string_view("CORVA\0", 6));
  b.Put16(1);
  // Tag 256 claims 16 bytes at thumbnailOffset, and the reader has to check that span against the
  // end of the file.
  b.Ifd({Raw(0x0100, 7, 16, thumbnailOffset), Short(0x0201, 3)});
  // The directories end at byte 106; the fill sets the file's length to 200, the limit the
  // thumbnail tests count on. A span from 180 ends at 196 and fits.
  b.bytes.resize(200, 0xEE);
  return b.bytes;
}

TEST(ExifRead, ExifIfdOfATiffFile) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "MM" : "II");
    uint32_t exifIfd = 0;
    const Bytes file = ExifTiffFile(bigEndian, 180, exifIfd);
    MemoryFile stream;
    ASSERT_TRUE(stream.Open(kOpenCreate));
    stream.Write(file.data(), static_cast<int32_t>(file.size()));
    auto exif = NewExif();
    exif->AttachFile(&stream);
    ASSERT_EQ(kImageErrorNone, exif->ReadExifIfdForTiff(exifIfd));
    EXPECT_FALSE(exif->IsJpegMode());
    ASSERT_NE(nullptr, exif->GetPropertySet());
    EXPECT_EQ(kOriginExifTiff, exif->GetPropertySet()->GetOrigin());
    EXPECT_EQ(400u, IntegerOf(exif->GetPropertySet()->Find(kPropIsoSpeedRatings)));
    EXPECT_EQ(3u, IntegerOf(exif->GetPropertySet()->Find(kPropMakerQuality)));
    // Reading from a TIFF file fills the property set but builds no raw list.
    EXPECT_EQ(nullptr, exif->GetRawIfdList());
    uint32_t thumbnail = 0;
    EXPECT_EQ(1, exif->GetThumbnailOffset(thumbnail));
    // Positions count from the start of the file here, so kHeaderAt is not added.
    EXPECT_EQ(180u, thumbnail);
    // The stream is a local of this loop, so it is detached before both objects go out of scope.
    exif->DetachFile();
  }
}

TEST(ExifRead, TiffThumbnailOutsideTheFileFails) {
  uint32_t exifIfd = 0;
  const Bytes file = ExifTiffFile(false, 190, exifIfd);  // 16 bytes from 190 pass the end at 200
  MemoryFile stream;
  ASSERT_TRUE(stream.Open(kOpenCreate));
  stream.Write(file.data(), static_cast<int32_t>(file.size()));
  auto exif = NewExif();
  exif->AttachFile(&stream);
  EXPECT_EQ(kImageErrorBadExif, exif->ReadExifIfdForTiff(exifIfd));
  uint32_t thumbnail = 0;
  EXPECT_EQ(0, exif->GetThumbnailOffset(thumbnail));
  exif->DetachFile();
}

TEST(ExifRead, MakerThumbnailTagIgnoredInJpegMode) {
  auto exif = NewExif();
  // The tag's 8 bytes at offset 8 lie inside the block, so the read succeeds. In a block from a
  // JPEG file the thumbnail's place is taken from IFD1, and this block has none.
  ASSERT_EQ(kImageErrorNone,
            ReadBlock(*exif, MakerNoteBlock(std::string_view("CORVA\0", 6), 7, 40, {Raw(0x0100, 7, 8, 8)})));
  uint32_t thumbnail = 0;
  EXPECT_EQ(0, exif->GetThumbnailOffset(thumbnail));
}

}  // namespace
