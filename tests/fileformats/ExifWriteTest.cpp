// Writing Exif blocks: the fixed layout of both modes, the defaults, the
// strips, the thumbnail's quality steps and what our reader makes of it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "ExifTesting.h"
#include "JpegTesting.h"
#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/exif/ExifTags.h"
#include "fileformats/exif/ExifWriter.h"
#include "fileformats/PropertyDates.h"
#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/MemoryFile.h"

namespace {

using exiftest::Found;
using exiftest::Le16;
using exiftest::Le32;
using exiftest::ReadIfd;
using exiftest::Tags;
using jpegtest::Bytes;
using jpegtest::MakeImage;

// The factory's pointer is cast down without a check, so it must really point to an Exif object.
// The unique_ptr takes ownership, which lets the tests leave early through an ASSERT without a
// leak.
std::unique_ptr<SDXExifImageDocFile> NewExif() {
  return std::unique_ptr<SDXExifImageDocFile>(
      static_cast<SDXExifImageDocFile*>(SDXExifImageDocFile::CreateSDXExifImageDocFile()));
}

// The count includes the terminating zero, as Exif counts ASCII values: "Corvane" goes in with a
// count of 8.
void SetText(SDXImageDocFile& file, PropertyKey key, const std::string& text) {
  file.SetProperty(key, kTagAscii, static_cast<uint32_t>(text.size() + 1), text.c_str(), 0);
}

// The count is in values, not bytes: one short is 1 although it takes two bytes, just as one
// rational is 1 for a pair of 32-bit numbers.
void SetShort(SDXImageDocFile& file, PropertyKey key, uint16_t value) {
  file.SetProperty(key, kTagShort, 1, &value, 0);
}

// Takes a length instead of stopping at a zero, so codes and texts with embedded zeros compare in
// full. Nothing is checked against the end of the block; the caller must keep at + count inside
// it.
std::string TextAt(const Bytes& bytes, size_t at, size_t count) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + at), count);
}

// A picture of noise, which JPEG codes badly.
std::unique_ptr<GlobalMemoryImage> Noise(int width, int height) {
  // The fixed seed gives the same noise on each run, so the coded sizes that the quality tests
  // rely on don't vary between runs.
  std::mt19937 random(7);
  return MakeImage(kImageRgb, width, height, [&random](int, int, int) { return static_cast<uint8_t>(random()); });
}

// The thumbnail as the writer codes it at `quality`.
Bytes CodeThumbnail(Image& image, int16_t quality) {
  // Gives the expected bytes for the tests to compare with a written thumbnail. The settings below
  // must therefore stay the same as the writer's: with a JFIF header or other tables, both the
  // length and the content would differ.
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& jpeg = static_cast<SDXJPEGImageDocFile&>(*object);
  MemoryFile stream;
  stream.Open(kOpenCreate);
  jpeg.AttachFile(&stream);
  jpeg.SetWriteJfifHeader(0);
  jpeg.SetOwnTables(1);
  jpeg.SetAnyQuality(quality);
  // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
  // value.
  EXPECT_EQ(0, jpeg.WriteImageData(image, nullptr));
  // The stream is declared after the JPEG object and so is destroyed before it. Detaching first
  // leaves the object with no pointer to a stream that has gone.
  jpeg.DetachFile();
  return jpegtest::ReadAll(stream);
}

// The directories of a block we wrote, its header at its first byte.
struct Directories {
  // A directory the block doesn't have stays an empty vector, so tests can check for absence with
  // empty() or by looking for a tag. An ifd0Next of 0 means that no second directory follows.
  std::vector<Found> ifd0, exif, maker, interop, ifd1;
  uint32_t ifd0Next = 0;
  uint32_t makerStart = 0;  // offset of the maker note from the header
};

// Checks the eight header bytes (little-endian mark, 42, first directory at 8) and then follows
// the pointers from IFD0 to the Exif directory, and from there to the maker note and the
// interoperability directory. Offsets count from the first byte of the block, so the same walk
// serves JPEG and TIFF mode.
Directories Walk(const Bytes& bytes) {
  Directories d;
  EXPECT_EQ("II", TextAt(bytes, 0, 2));
  EXPECT_EQ(42, Le16(bytes, 2));
  EXPECT_EQ(8u, Le32(bytes, 4));
  d.ifd0 = ReadIfd(bytes, 8, &d.ifd0Next);
  if (const Found* pointer = exiftest::FindTag(d.ifd0, 0x8769))
    d.exif = ReadIfd(bytes, pointer->field);
  // The maker note begins with an eight-byte signature, and its directory follows directly. The
  // signature holds zeros, hence the explicit length of 8. Offsets inside that directory still
  // count from the block's header and not from the start of the note.
  if (const Found* maker = exiftest::FindTag(d.exif, 0x927C)) {
    d.makerStart = maker->field;
    EXPECT_EQ(std::string("CORVA\0\1\0", 8), TextAt(bytes, maker->field, 8));
    d.maker = ReadIfd(bytes, maker->field + 8);
  }
  if (const Found* interop = exiftest::FindTag(d.exif, 0xA005))
    d.interop = ReadIfd(bytes, interop->field);
  if (d.ifd0Next)
    d.ifd1 = ReadIfd(bytes, d.ifd0Next);
  return d;
}

// An Exif object with the picture properties a camera file gives.
std::unique_ptr<SDXExifImageDocFile> CameraExif() {
  auto exif = NewExif();
  SetText(*exif, kPropMake, "Corvane");
  SetText(*exif, kPropModel, "Lumetra 1");
  SetText(*exif, kPropDateTimeOriginal, "2001:02:03 04:05:06");
  SetShort(*exif, kPropExposureProgram, 2);
  SetShort(*exif, kPropFlash, 1);
  // Numerator first, then denominator: 1/60 second. The f-number below borrows the same pair,
  // since the tests that use this object look only for the presence of its tag.
  const uint32_t exposure[2] = {1, 60};
  exif->SetProperty(kPropExposureTime, kTagRational, 1, exposure, 0);
  exif->SetProperty(kPropFNumber, kTagRational, 1, exposure, 0);
  const uint8_t scene = 1;
  exif->SetProperty(kPropSceneType, kTagUndefined, 1, &scene, 0);
  SetText(*exif, kPropUserComment, "A comment");
  return exif;
}

// The least a JPEG block can hold: no property set, no thumbnail. The tag lists pin down which
// entries are written even when nothing is known about the picture.
TEST(ExifWrite, JpegBlockWithoutPropertySet) {
  auto exif = NewExif();
  auto image = MakeImage(kImageRgb, 640, 480);
  Bytes block;
  // The 12 is the distance from the start of the JPEG file to the block: two bytes SOI, two bytes
  // APP1 marker, two bytes length and the six bytes of "Exif" with its two zeros.
  ASSERT_EQ(kImageErrorNone, exif->BuildJpegBlock(*image, nullptr, 12, block));
  // Building must not create a set for an object that had none. When a set exists, however, the
  // writer does add values to it, as the user comment tests show.
  EXPECT_EQ(nullptr, exif->GetPropertySet());
  const Directories d = Walk(block);
  EXPECT_EQ((std::vector<uint16_t>{0x010F, 0x0110, 0x0112, 0x011A, 0x011B, 0x0128, 0x0132, 0x0213, 0x8769}),
            Tags(d.ifd0));
  // An unknown text becomes a lone terminating zero: count 1, which fits in the entry's four-byte
  // field, so the field reads 0 and is no offset.
  for (const uint16_t tag : {0x010F, 0x0110, 0x0132}) {
    const Found* entry = exiftest::FindTag(d.ifd0, tag);
    EXPECT_EQ(2, entry->type);
    EXPECT_EQ(1u, entry->count);
    EXPECT_EQ(0u, entry->field);
  }
  EXPECT_EQ(0u, d.ifd0Next);
  EXPECT_EQ((std::vector<uint16_t>{0x8827, 0x9000, 0x9003, 0x9004, 0x9101, 0x9102, 0x9204, 0x9205, 0x9207,
                                   0x9208, 0x920A, 0x927C, 0x9286, 0xA000, 0xA001, 0xA002, 0xA003, 0xA005, 0xA300}),
            Tags(d.exif));
  EXPECT_EQ(640u, exiftest::FindTag(d.exif, 0xA002)->field);
  EXPECT_EQ(480u, exiftest::FindTag(d.exif, 0xA003)->field);
  // Dates nobody knows are blank-filled, as Exif writes them.
  EXPECT_EQ(std::string("    :  :     :  :  \0", 20), TextAt(block, exiftest::FindTag(d.exif, 0x9003)->field, 20));
  EXPECT_EQ((std::vector<uint16_t>{0x0200, 0x0201, 0x0202, 0x0203, 0x0204, 0x0205, 0x0206, 0x0207, 0x0209}),
            Tags(d.maker));
  // 33 is the quality written when the set has none. It turns up again in hexadecimal, as 21, in
  // the maker's picture text.
  EXPECT_EQ(33u, exiftest::FindTag(d.maker, 0x0201)->field);
  EXPECT_EQ((std::vector<uint16_t>{0x0001, 0x0002}), Tags(d.interop));
  // Four bytes fit in the entry itself, so there is no offset to follow. The value lies 8 bytes
  // into the entry, after tag (2), type (2) and count (4).
  EXPECT_EQ(std::string("R98\0", 4), TextAt(block, exiftest::FindTag(d.interop, 1)->entryOffset + 8, 4));
}

TEST(ExifWrite, JpegBlockWithThumbnail) {
  // An even and an odd header length show that the thumbnail is aligned by its position in the
  // file and not by its offset in the block.
  for (const uint32_t header : {12u, 13u}) {
    SCOPED_TRACE(header);
    auto exif = CameraExif();
    auto image = MakeImage(kImageRgb, 640, 480);
    auto thumbnail = MakeImage(kImageRgb, 160, 120);
    Bytes block;
    ASSERT_EQ(kImageErrorNone, exif->BuildJpegBlock(*image, thumbnail.get(), header, block));
    const Directories d = Walk(block);
    // Software is present only when the set has it.
    EXPECT_EQ(10u, d.ifd0.size());
    // The 19 entries of a block without a set, plus the five that need a recorded value: 0x829A,
    // 0x829D, 0x8822, 0x9209 and 0xA301.
    EXPECT_EQ(24u, d.exif.size());
    EXPECT_EQ(exiftest::FindTag(d.exif, 0x8822)->field, 2u);
    // The exposure and the flash the camera recorded are kept.
    for (const uint16_t tag : {0x829A, 0x829D, 0x9209})
      EXPECT_NE(nullptr, exiftest::FindTag(d.exif, tag)) << "written: " << tag;
    EXPECT_EQ(1u, exiftest::FindTag(d.exif, 0x9209)->field);
    // One more than the nine without a property set: the picture text 0x0208.
    EXPECT_EQ(10u, d.maker.size());
    const Found* text = exiftest::FindTag(d.maker, 0x0208);
    ASSERT_NE(nullptr, text);
    // The count includes the terminating zero, so one is taken off. Resolution is the quality in
    // hexadecimal: 33 gives 21.
    EXPECT_EQ("[pictureInfo] Resolution=21[Camera Info] Type=Unknown", TextAt(block, text->field, text->count - 1));
    EXPECT_EQ("2001:02:03 04:05:06", TextAt(block, exiftest::FindTag(d.exif, 0x9003)->field, 19));

    ASSERT_NE(0u, d.ifd0Next);
    EXPECT_EQ((std::vector<uint16_t>{0x0103, 0x011A, 0x011B, 0x0128, 0x0201, 0x0202}), Tags(d.ifd1));
    const uint32_t start = exiftest::FindTag(d.ifd1, 0x0201)->field;
    const uint32_t length = exiftest::FindTag(d.ifd1, 0x0202)->field;
    // Both rules hold for the file position, header plus offset. With a header of 12 the lowest
    // offset is 2012; with 13 it is 2011, an odd offset that still gives the even position 2024.
    EXPECT_GE(header + start, 2024u);
    EXPECT_EQ(0u, (header + start) % 2);
    // The thumbnail is the last part of the block, with no padding after it.
    EXPECT_EQ(block.size(), size_t{start} + length);
    EXPECT_EQ(CodeThumbnail(*thumbnail, 67).size(), length);  // SetQuality(67): our own tables, no JFIF
    EXPECT_EQ(0xFF, block[start]);
    EXPECT_EQ(0xD8, block[start + 1]);
    uint32_t position = 0;
    // After building, the writing object itself reports the thumbnail, as a file position that
    // includes the header, and it keeps an IFD1 list whose length entry matches the block.
    EXPECT_EQ(1, exif->GetThumbnailOffset(position));
    EXPECT_EQ(header + start, position);
    ASSERT_NE(nullptr, exif->GetIfd1List());
    uint32_t listed = 0;
    exif->GetIfd1List()->Find(kPropJpegInterchangeFormatLength)->GetLong(listed);
    EXPECT_EQ(length, listed);
  }
}

// Quality 26 must appear as 1a, which shows that the text uses lower-case hexadecimal. The text is
// also stored in the writer's property set, not just in the block.
TEST(ExifWrite, MakerPictureTextFromQualityAndType) {
  auto exif = NewExif();
  SetShort(*exif, kPropMakerQuality, 26);
  SetText(*exif, kPropMakerType, "DC-1");
  auto image = MakeImage(kImageGrey, 64, 48);
  Bytes block;
  ASSERT_EQ(kImageErrorNone, exif->BuildJpegBlock(*image, nullptr, 12, block));
  const TagEntry* text = exif->GetPropertySet()->Find(kPropMakerPictureInfo);
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("[pictureInfo] Resolution=1a[Camera Info] Type=DC-1", text->AsciiText());
  const Directories d = Walk(block);
  EXPECT_EQ(26u, exiftest::FindTag(d.maker, 0x0201)->field);
  EXPECT_EQ(std::string("DC-1\0", 5), TextAt(block, exiftest::FindTag(d.maker, 0x0207)->field, 5));
}

TEST(ExifWrite, BlockReadsBackWithItsProperties) {
  auto exif = CameraExif();
  // 5000 characters are more than all of the 2024 bytes that the fixed layout puts ahead of the
  // thumbnail, so this covers a block whose parts can't keep their lowest places.
  SetText(*exif, kPropImageDescription, std::string(5000, 'd'));
  SetText(*exif, kPropDateTimeDigitized, "2001:02:03 04:05:07 and more text");
  auto image = MakeImage(kImageRgb, 320, 240);
  auto thumbnail = MakeImage(kImageRgb, 80, 60);
  Bytes block;
  // The block's DateTime is the time of writing. Taking the clock before and after the call
  // brackets it, and the comparison below allows one second more on each side.
  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(kImageErrorNone, exif->BuildJpegBlock(*image, thumbnail.get(), 12, block));
  const std::time_t after = std::time(nullptr);

  auto read = NewExif();
  // The reader gets the same 12 as the writer, so the positions it reports are file positions.
  // That is why 12 is taken off again below before indexing the block.
  ASSERT_EQ(kImageErrorNone, read->ReadBlock(block.data(), static_cast<uint32_t>(block.size()), 12));
  TagList* set = read->GetPropertySet();
  EXPECT_STREQ("Corvane", set->Find(kPropMake)->AsciiText());
  EXPECT_EQ(std::string(5000, 'd'), set->Find(kPropImageDescription)->AsciiText());
  EXPECT_STREQ("2001:02:03 04:05:06", set->Find(kPropDateTimeOriginal)->AsciiText());
  // A longer date is cut to its 20 bytes.
  EXPECT_STREQ("2001:02:03 04:05:07", set->Find(kPropDateTimeDigitized)->AsciiText());
  std::tm written{};
  ASSERT_EQ(1, ParseTagDateTime(set->Find(kPropDateTime)->AsciiText(), written));
  const std::time_t at = std::mktime(&written);
  EXPECT_LE(before - 1, at);
  EXPECT_GE(after + 1, at);

  const TagEntry* comment = set->Find(kPropUserComment);
  ASSERT_NE(nullptr, comment);
  EXPECT_STREQ("A comment", comment->AsciiText());
  uint32_t position = 0;
  uint32_t length = 0;
  comment->GetRawSpan(position, length);
  // The comment has a fixed size of 125 bytes: an 8-byte character code, zero here, and 117 bytes
  // of text padded with blanks. "A comment" has 9 characters, so 8 + 9 + 108 = 125. AsciiText()
  // gives the text without code or padding.
  EXPECT_EQ(125u, length);
  EXPECT_EQ(std::string(8, '\0') + "A comment" + std::string(108, ' '), TextAt(block, position - 12, 125));
  // The writer's own set knows the same span.
  uint32_t writtenPosition = 0;
  exif->GetPropertySet()->Find(kPropUserComment)->GetRawSpan(writtenPosition, length);
  EXPECT_EQ(position, writtenPosition);

  uint32_t thumbnailAt = 0;
  EXPECT_EQ(1, read->GetThumbnailOffset(thumbnailAt));
  // Decoding from the reported position proves that it points at a complete JPEG stream, with the
  // size of the thumbnail that went in.
  auto decoded = jpegtest::JpegOver(Bytes(block.begin() + (thumbnailAt - 12), block.end()));
  ASSERT_EQ(0, decoded->ReadInfo(nullptr));
  EXPECT_EQ(80, decoded->GetWidth());
  EXPECT_EQ(60, decoded->GetHeight());
}

// The comment's entry keeps its type 7 (undefined) and its 125 bytes whether there is no text or
// too much of it.
TEST(ExifWrite, UserCommentKeepsItsFixedSize) {
  struct Case {
    const char* name;
    std::function<void(SDXExifImageDocFile&)> set;
    std::string text;
  };
  const Case cases[] = {
      {"none: 117 blanks put into the set", [](SDXExifImageDocFile& exif) { SetText(exif, kPropModel, "M"); }, ""},
      {"a long comment is cut",
       [](SDXExifImageDocFile& exif) { SetText(exif, kPropUserComment, std::string(300, 'c')); },
       std::string(117, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exif = NewExif();
    // Both cases set some property, so the object has a property set and the last check of the
    // loop can follow its pointer. Without any property the set would stay null.
    c.set(*exif);
    auto image = MakeImage(kImageGrey, 16, 16);
    Bytes block;
    ASSERT_EQ(kImageErrorNone, exif->BuildJpegBlock(*image, nullptr, 12, block));
    const Directories d = Walk(block);
    const Found* comment = exiftest::FindTag(d.exif, 0x9286);
    EXPECT_EQ(7, comment->type);
    EXPECT_EQ(125u, comment->count);
    // Character code and expected text, then blanks up to 125. With an empty text that makes 117
    // blanks; of the 300 characters 117 are left and nothing is padded.
    std::string expected = std::string(8, '\0') + c.text;
    expected.resize(125, ' ');
    EXPECT_EQ(expected, TextAt(block, comment->field, 125));
    EXPECT_NE(nullptr, exif->GetPropertySet()->Find(kPropUserComment));
  }
}

// A refusal must come before the first byte is written: the stream has to be empty afterwards, not
// hold half a block.
TEST(ExifWrite, RefusedPicturesAndValues) {
  struct Case {
    const char* name;
    int16_t width;
    int16_t height;
    int32_t kind;
    bool unwritableMake;
  };
  const Case cases[] = {
      {"palette picture", 64, 64, kImagePalette, false},
      {"bilevel picture", 64, 64, kImageBilevel, false},
      {"width 0", 0, 64, kImageRgb, false},
      {"height 0", 64, 0, kImageRgb, false},
      {"property without a value", 64, 64, kImageRgb, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exif = NewExif();
    if (c.unwritableMake) {
      SetText(*exif, kPropMake, "x");
      // Leaves the entry in the set but takes its value away, so the writer finds a Make it can't
      // write.
      exif->GetPropertySet()->Find(kPropMake)->FreeValue();
    }
    MemoryFile stream;
    stream.Open(kOpenCreate);
    exif->AttachFile(&stream);
    // The geometry is set directly and not taken from an image, which makes it possible to try a
    // width or height of 0.
    exif->SetImageGeometry(c.width, c.height, c.kind);
    EXPECT_EQ(kImageErrorBadFile, exif->WriteTiffBlock(nullptr));
    EXPECT_EQ(0, stream.GetSize());
    exif->DetachFile();
  }
}

// A TIFF-mode block written into a new memory stream.
struct TiffBlock {
  Bytes bytes;
  std::unique_ptr<SDXExifImageDocFile> exif;
  int64_t position = 0;  // where the stream was left
};

// Takes the object over and hands it back in the result, so that a test can compare what the
// object reports with the bytes it wrote.
TiffBlock WriteTiff(std::unique_ptr<SDXExifImageDocFile> exif, int16_t width, int16_t height, int32_t kind,
                    Image* thumbnail) {
  TiffBlock out;
  MemoryFile stream;
  stream.Open(kOpenCreate);
  exif->AttachFile(&stream);
  exif->SetImageGeometry(width, height, kind);
  EXPECT_EQ(kImageErrorNone, exif->WriteTiffBlock(thumbnail));
  // Must be read before the stream is read back, which can move it. The layout test needs the
  // place where the writer itself stopped.
  out.position = stream.Seek(kSeekCurrent, 0);
  // The object outlives this function and the stream doesn't, so the two must be parted here.
  exif->DetachFile();
  out.bytes = jpegtest::ReadAll(stream);
  out.exif = std::move(exif);
  return out;
}

TEST(ExifWrite, TiffLayoutKeepsItsPlaces) {
  auto thumbnail = MakeImage(kImageRgb, 160, 120);
  // 479 rows instead of 480 leave a short last strip: 14 strips of 32 rows make 448, and 31
  // remain.
  TiffBlock written = WriteTiff(CameraExif(), 640, 479, kImageRgb, thumbnail.get());
  const Bytes& bytes = written.bytes;
  SDXExifImageDocFile& exif = *written.exif;
  const Directories d = Walk(bytes);
  EXPECT_EQ((std::vector<uint16_t>{0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x010E, 0x010F, 0x0110, 0x0111, 0x0112,
                                   0x0115, 0x0116, 0x0117, 0x011A, 0x011B, 0x0128, 0x0131, 0x0132, 0x8769}),
            Tags(d.ifd0));
  EXPECT_EQ((std::vector<uint16_t>{0x829A, 0x829D, 0x8822, 0x8827, 0x9000, 0x9003, 0x9004, 0x9204, 0x9205,
                                   0x9207, 0x9208, 0x9209, 0x920A, 0x927C, 0x9286, 0xA000, 0xA001, 0xA300, 0xA301}),
            Tags(d.exif));
  // The ten entries of a JPEG block with the same properties, plus 0x0100, which points to the
  // thumbnail. TIFF mode has no IFD1; the thumbnail hangs on the maker note instead.
  EXPECT_EQ(11u, d.maker.size());
  EXPECT_EQ(0u, d.ifd0Next);

  // 61440 / 1920 = 32 rows a strip; 15 strips, the last of 31 rows.
  EXPECT_EQ(32u, exif.GetRowsPerStrip());
  EXPECT_EQ(15u, exif.GetStripCount());
  EXPECT_EQ(1920u, exif.GetRowBytes());
  EXPECT_EQ(32u * 1920u, exif.GetStripBytes());
  const Found* offsets = exiftest::FindTag(d.ifd0, 0x0111);
  const Found* counts = exiftest::FindTag(d.ifd0, 0x0117);
  EXPECT_EQ(15u, offsets->count);
  // The places in this layout are lower bounds: a part starts there or, if what comes before it
  // runs longer, further on. The checks with GE below follow the same rule.
  EXPECT_GE(offsets->field, 318u);
  EXPECT_EQ(offsets->field, exif.GetStripOffsetsPosition());
  const uint32_t data = exif.GetImageDataPosition();
  for (uint32_t i = 0; i < 15; ++i) {
    // Strips follow each other without gaps, 32 * 1920 = 61440 bytes apart, so strip 14 starts at
    // data + 860160.
    EXPECT_EQ(data + i * 32 * 1920, Le32(bytes, offsets->field + 4 * i));
    EXPECT_EQ(i < 14 ? 32u * 1920u : 31u * 1920u, Le32(bytes, counts->field + 4 * i));
  }
  EXPECT_GE(exiftest::FindTag(d.ifd0, 0x0132)->field, 846u);
  EXPECT_EQ(20u, exiftest::FindTag(d.ifd0, 0x0132)->count);
  EXPECT_EQ(32u, exiftest::FindTag(d.ifd0, 0x010E)->count);
  EXPECT_EQ("v85-72", TextAt(bytes, exiftest::FindTag(d.ifd0, 0x0131)->field, 6));
  EXPECT_GE(exiftest::FindTag(d.exif, 0x9286)->field, 1156u);
  EXPECT_GE(d.makerStart, 1282u);
  EXPECT_EQ(0u, d.makerStart % 2);
  EXPECT_GE(exiftest::FindTag(d.maker, 0x0207)->field, 1480u);
  EXPECT_GE(exiftest::FindTag(d.maker, 0x0208)->field, 1488u);
  EXPECT_GE(exiftest::FindTag(d.maker, 0x0209)->field, 1548u);

  const Found* picture = exiftest::FindTag(d.maker, 0x0100);
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ(2024u, picture->field);
  // The thumbnail's room ends where the strips can begin: 2024 + 4048 = 6072.
  EXPECT_LT(picture->count, 4048u);
  EXPECT_EQ(CodeThumbnail(*thumbnail, 75), Bytes(bytes.begin() + 2024, bytes.begin() + 2024 + picture->count));
  // The count in the maker note's entry, added to its start, gives the end of the note. The gap
  // from there to the thumbnail at 2024 must be filled with 0xFF.
  for (size_t at = Le32(bytes, exiftest::FindTag(d.exif, 0x927C)->entryOffset + 4) + d.makerStart; at < 2024; ++at)
    ASSERT_EQ(0xFF, bytes[at]) << at;
  uint32_t thumbnailAt = 0;
  EXPECT_EQ(1, exif.GetThumbnailOffset(thumbnailAt));
  EXPECT_EQ(2024u, thumbnailAt);

  EXPECT_GE(data, 6072u);
  EXPECT_EQ(0u, data % 8);
  // The block holds no picture data. It ends exactly where the first strip belongs and leaves the
  // stream there, so the strips can be written straight after it.
  EXPECT_EQ(data, bytes.size());
  EXPECT_EQ(int64_t{data}, written.position);
}

// A picture keeps the orientation, exposure and resolution it holds; the
// camera's fixed values and its maker note go only into the maker's own
// pictures (or pictures that name no maker), in both modes.
TEST(ExifWrite, AnotherMakersPictureKeepsItsValuesAndGainsNone) {
  struct Case {
    const char* name;
    const char* make;  // null: none
    bool own;
  };
  const Case cases[] = {
      {"the maker's own", "Corvane", true},
      {"the maker's own in capitals, padded", "  CORVANE DIGITAL     ", true},
      {"no maker named", nullptr, true},
      {"a blank maker", "       ", true},
      {"another maker", "NIKON CORPORATION", false},
      {"a name that only starts alike", "Corva", false},
  };
  // The fixed camera values, present or absent together with the maker note. Exposure time and
  // f-number aren't among them: those come from the picture and must survive in both kinds.
  const std::vector<uint16_t> cameraValues = {0x8827, 0x9204, 0x9205, 0x9207, 0x9208, 0x920A};
  for (const bool jpegMode : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (jpegMode ? ", JPEG" : ", TIFF"));
      auto exif = NewExif();
      if (c.make)
        SetText(*exif, kPropMake, c.make);
      SetShort(*exif, kPropOrientation, 6);
      const uint32_t exposure[2] = {1, 125};
      const uint32_t aperture[2] = {28, 10};
      exif->SetProperty(kPropExposureTime, kTagRational, 1, exposure, 0);
      exif->SetProperty(kPropFNumber, kTagRational, 1, aperture, 0);
      Bytes bytes;
      if (jpegMode) {
        auto image = MakeImage(kImageRgb, 64, 48);
        // In JPEG mode the resolution comes from the image, in TIFF mode from the object itself,
        // so each branch sets it in its own way.
        image->SetResolution(300);
        ASSERT_EQ(kImageErrorNone, exif->BuildJpegBlock(*image, nullptr, 12, bytes));
      } else {
        exif->SetImageResolution(300, 300);
        // The object is moved away here, so the checks below may use nothing but the bytes.
        bytes = WriteTiff(std::move(exif), 64, 48, kImageRgb, nullptr).bytes;
      }
      const Directories d = Walk(bytes);
      EXPECT_EQ(6u, exiftest::FindTag(d.ifd0, 0x0112)->field);
      for (const uint16_t tag : {0x011A, 0x011B}) {
        const uint32_t at = exiftest::FindTag(d.ifd0, tag)->field;
        // A resolution is a rational, here 300 over 1: numerator at the offset, denominator four
        // bytes on.
        EXPECT_EQ(300u, Le32(bytes, at));
        EXPECT_EQ(1u, Le32(bytes, at + 4));
      }
      const Found* time = exiftest::FindTag(d.exif, 0x829A);
      const Found* number = exiftest::FindTag(d.exif, 0x829D);
      ASSERT_NE(nullptr, time);
      ASSERT_NE(nullptr, number);
      EXPECT_EQ(125u, Le32(bytes, time->field + 4));
      EXPECT_EQ(28u, Le32(bytes, number->field));
      for (const uint16_t tag : cameraValues)
        EXPECT_EQ(c.own, exiftest::FindTag(d.exif, tag) != nullptr) << "tag " << tag;
      EXPECT_EQ(c.own, exiftest::FindTag(d.exif, 0x927C) != nullptr);
      EXPECT_EQ(c.own, !d.maker.empty());
      // Entries stay in ascending order whatever is left out.
      const std::vector<uint16_t> tags = Tags(d.exif);
      EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    }
  }
}

TEST(ExifWrite, WithoutOrientationOrResolutionTheBlockSaysUprightAt72) {
  auto exif = NewExif();
  auto image = MakeImage(kImageGrey, 16, 16);
  // A resolution of 0 counts as none, so the block has to fall back to 72 and not write 0.
  image->SetResolution(0);
  Bytes block;
  ASSERT_EQ(kImageErrorNone, exif->BuildJpegBlock(*image, nullptr, 12, block));
  const Directories d = Walk(block);
  EXPECT_EQ(1u, exiftest::FindTag(d.ifd0, 0x0112)->field);
  EXPECT_EQ(72u, Le32(block, exiftest::FindTag(d.ifd0, 0x011A)->field));
}

// Another maker's Exif TIFF keeps the fixed places of the layout: padding
// makes up for the maker note left out, and the strips start at 6072.
TEST(ExifWrite, TiffLayoutOfAnotherMakersPictureKeepsItsPlaces) {
  auto exif = NewExif();
  SetText(*exif, kPropMake, "Canon");
  // TIFF mode refers to the thumbnail from the maker note, which this picture doesn't get. Passing
  // one anyway shows that the start of the strips doesn't depend on it.
  auto thumbnail = MakeImage(kImageRgb, 16, 12);
  TiffBlock written = WriteTiff(std::move(exif), 64, 48, kImageRgb, thumbnail.get());
  const Directories d = Walk(written.bytes);
  EXPECT_GE(exiftest::FindTag(d.exif, 0x9286)->field, 1156u);
  EXPECT_EQ(6072u, written.exif->GetImageDataPosition());
  EXPECT_EQ(6072u, exiftest::FindTag(d.ifd0, 0x0111)->field);  // one strip: its offset in the entry
}

TEST(ExifWrite, TiffLayoutWithoutPropertySetOrThumbnail) {
  TiffBlock written = WriteTiff(NewExif(), 64, 48, kImageGrey, nullptr);
  const Directories d = Walk(written.bytes);
  EXPECT_EQ(17u, d.ifd0.size());
  // The 19 entries of the camera's picture less the five that need a recorded value. The maker
  // note likewise loses its picture text and, without a thumbnail, 0x0100: 11 - 2 = 9.
  EXPECT_EQ(14u, d.exif.size());
  EXPECT_EQ(9u, d.maker.size());
  EXPECT_EQ(nullptr, exiftest::FindTag(d.maker, 0x0100));
  // Photometric interpretation 1 means that 0 is black. Grey has a single sample, so its 8 bits
  // are in the entry itself and not in a list elsewhere.
  EXPECT_EQ(1u, exiftest::FindTag(d.ifd0, 0x0106)->field);
  EXPECT_EQ(1u, exiftest::FindTag(d.ifd0, 0x0102)->count);
  EXPECT_EQ(8u, exiftest::FindTag(d.ifd0, 0x0102)->field);
  EXPECT_EQ(6072u, written.exif->GetImageDataPosition());
  // One strip: its offset lies in the entry itself.
  EXPECT_EQ(1u, exiftest::FindTag(d.ifd0, 0x0111)->count);
  EXPECT_EQ(6072u, exiftest::FindTag(d.ifd0, 0x0111)->field);
  EXPECT_EQ(64u * 48u, exiftest::FindTag(d.ifd0, 0x0117)->field);
  uint32_t thumbnailAt = 0;
  EXPECT_EQ(0, written.exif->GetThumbnailOffset(thumbnailAt));
}

// A strip takes as many whole rows as fit in 61440 bytes, but at least one and no more than the
// picture has. For 100 grey pixels a row that is 614 rows, which leaves 1000 - 614 = 386 for the
// second strip.
TEST(ExifWrite, StripsOfEveryShape) {
  struct Case {
    int16_t width;
    int16_t height;
    int32_t kind;
    uint32_t rowsPerStrip;
    uint32_t strips;
    uint32_t lastStrip;
  };
  const Case cases[] = {
      {640, 479, kImageRgb, 32, 15, 31 * 1920},
      {640, 480, kImageGrey, 96, 5, 96 * 640},
      {1, 1, kImageGrey, 1, 1, 1},
      {30000, 2, kImageRgb, 1, 2, 90000},  // a row above 61440 bytes: one row a strip
      {100, 1000, kImageGrey, 614, 2, 386 * 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TiffBlock written = WriteTiff(NewExif(), c.width, c.height, c.kind, nullptr);
    EXPECT_EQ(c.rowsPerStrip, written.exif->GetRowsPerStrip());
    EXPECT_EQ(c.strips, written.exif->GetStripCount());
    const Directories d = Walk(written.bytes);
    const Found* counts = exiftest::FindTag(d.ifd0, 0x0117);
    EXPECT_EQ(c.strips, counts->count);
    // The byte count of a single strip is stored in the entry; several are stored as a list of
    // four-byte numbers, the last at 4 * (strips - 1).
    EXPECT_EQ(c.lastStrip, c.strips == 1 ? counts->field : Le32(written.bytes, counts->field + 4 * (c.strips - 1)));
  }
}

TEST(ExifWrite, ThumbnailQualityStepsUntilItFits) {
  // Noise of 160 x 120 is too large at 75 but fits at a lower quality.
  auto noise = Noise(160, 120);
  Bytes expected;
  // The same steps as the writer's: down by ten from 75 to 5, then 1. The first result below 4048
  // bytes is the one expected in the block.
  for (const int16_t quality : {75, 65, 55, 45, 35, 25, 15, 5, 1}) {
    expected = CodeThumbnail(*noise, quality);
    if (expected.size() < 4048)
      break;
  }
  // Makes sure that the noise really is too large at 75. Otherwise the test would pass without a
  // single step down.
  ASSERT_GE(CodeThumbnail(*noise, 75).size(), 4048u);
  ASSERT_LT(expected.size(), 4048u);
  TiffBlock written = WriteTiff(NewExif(), 64, 64, kImageRgb, noise.get());
  const Directories d = Walk(written.bytes);
  const Found* picture = exiftest::FindTag(d.maker, 0x0100);
  EXPECT_EQ(expected.size(), picture->count);
  EXPECT_EQ(expected, Bytes(written.bytes.begin() + 2024, written.bytes.begin() + 2024 + picture->count));
  EXPECT_EQ(6072u, written.exif->GetImageDataPosition());
}

// If even quality 1 doesn't fit, the thumbnail is written whole and the strips move back. It is
// neither cut nor dropped.
TEST(ExifWrite, ThumbnailTooLargeAtQualityOneStays) {
  auto noise = Noise(640, 480);
  const Bytes lowest = CodeThumbnail(*noise, 1);
  ASSERT_GE(lowest.size(), 4048u);
  TiffBlock written = WriteTiff(NewExif(), 64, 64, kImageRgb, noise.get());
  const Directories d = Walk(written.bytes);
  const Found* picture = exiftest::FindTag(d.maker, 0x0100);
  EXPECT_EQ(lowest.size(), picture->count);
  EXPECT_EQ(lowest, Bytes(written.bytes.begin() + 2024, written.bytes.begin() + 2024 + picture->count));
  const uint32_t data = written.exif->GetImageDataPosition();
  // The strips start at the first multiple of 8 at or after the thumbnail's end. The two bounds
  // and the remainder leave just one value: a thumbnail of 4050 bytes would end at 6074 and put
  // them at 6080.
  EXPECT_GE(data, 2024 + lowest.size());
  EXPECT_LT(data, 2024 + lowest.size() + 8);
  EXPECT_EQ(0u, data % 8);
}

TEST(ExifWrite, TiffBlockReadsBack) {
  auto thumbnail = MakeImage(kImageRgb, 160, 120);
  TiffBlock written = WriteTiff(CameraExif(), 320, 240, kImageRgb, thumbnail.get());
  const Directories d = Walk(written.bytes);
  const uint32_t exifIfd = exiftest::FindTag(d.ifd0, 0x8769)->field;
  MemoryFile stream;
  stream.Open(kOpenCreate);
  stream.Write(written.bytes.data(), static_cast<int32_t>(written.bytes.size()));
  auto read = NewExif();
  read->AttachFile(&stream);
  // The reader is given the offset of the Exif directory, which the test takes from IFD0 itself.
  // Only that directory and what it points to are needed for the checks that follow.
  ASSERT_EQ(kImageErrorNone, read->ReadExifIfdForTiff(exifIfd));
  read->DetachFile();
  TagList* set = read->GetPropertySet();
  EXPECT_STREQ("2001:02:03 04:05:06", set->Find(kPropDateTimeOriginal)->AsciiText());
  EXPECT_STREQ("A comment", set->Find(kPropUserComment)->AsciiText());
  uint32_t quality = 0;
  ASSERT_NE(nullptr, set->Find(kPropMakerQuality));
  set->Find(kPropMakerQuality)->GetInteger(quality);
  // The camera object sets no quality, so this is the writer's default coming back through the
  // maker note.
  EXPECT_EQ(33u, quality);
  uint32_t thumbnailAt = 0;
  EXPECT_EQ(1, read->GetThumbnailOffset(thumbnailAt));
  EXPECT_EQ(2024u, thumbnailAt);
}

}  // namespace
