// Exif files beside exiftool and exiv2: what we write passes exiftool's
// validation and is listed by exiv2; Exif blocks exiftool writes in either
// byte order read right; a user comment rewritten in place keeps the file's
// size and every other byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "InteropTesting.h"
#include "TempFolder.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/PathName.h"

namespace {

using Bytes = std::vector<uint8_t>;

using interop::kConvert;
using interop::kExiftool;
using interop::kExiv2;
using interop::kTiffinfo;

// Fills and writes one row at a time; the rectangle's bottom is exclusive, so row y spans y to y +
// 1. Each channel depends differently on x and y, and values above 255 wrap, as red does from x =
// 256 on.
std::unique_ptr<GlobalMemoryImage> Picture(int width, int height) {
  auto image = std::make_unique<GlobalMemoryImage>();
  EXPECT_EQ(kStatusOk, image->Create(kImageRgb, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr));
  Bytes row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[size_t(x) * 3] = static_cast<uint8_t>(x);
      row[size_t(x) * 3 + 1] = static_cast<uint8_t>(y * 2);
      row[size_t(x) * 3 + 2] = static_cast<uint8_t>((x ^ y) * 3);
    }
    EXPECT_EQ(kStatusOk, image->WriteRect(row.data(), static_cast<int32_t>(row.size()),
                                          ShortRect(0, static_cast<int16_t>(y), static_cast<int16_t>(width),
                                                    static_cast<int16_t>(y + 1)),
                                          0, 1, false));
  }
  return image;
}

// An image file of the factory's class bound to `path`.
std::unique_ptr<SDXImageDocFile> FileAt(const std::string& path, SDXDocumentFile* (*factory)()) {
  // The cast is unchecked, so the factory must create a class derived from SDXImageDocFile.
  std::unique_ptr<SDXImageDocFile> file(static_cast<SDXImageDocFile*>(factory()));
  DiskFile disk{PathName(path.c_str())};
  EXPECT_TRUE(file->SetFile(&disk));
  return file;
}

std::string TextOf(SDXImageDocFile& file, PropertyKey key) {
  const TagEntry* entry = file.GetProperty(key);
  return entry && entry->AsciiText() ? entry->AsciiText() : "<none>";
}

// The odd start value is returned when the property is missing, so absence cannot pass for one of
// the small numbers the tests expect.
uint32_t IntegerOf(SDXImageDocFile& file, PropertyKey key) {
  uint32_t value = 0xDEADBEEF;
  if (const TagEntry* entry = file.GetProperty(key))
    entry->GetInteger(value);
  return value;
}

// Gives the numerator and denominator of the first value, or an empty vector if the property is
// missing, has another type or yields no data. Callers that index the result check its size first.
std::vector<uint32_t> RationalOf(SDXImageDocFile& file, PropertyKey key) {
  const TagEntry* entry = file.GetProperty(key);
  const uint8_t* data = nullptr;
  if (!entry || entry->Type() != kTagRational || entry->GetData(data) != kTagOk)
    return {};
  // Copied instead of read through a cast pointer, because the byte data need not be aligned for
  // 32-bit access.
  uint32_t pair[2];
  std::memcpy(pair, data, sizeof pair);
  return {pair[0], pair[1]};
}

// The count includes the terminating zero. On an object that has read an existing file, this call
// alone also changes the file on disk, which the comment rewrite test relies on.
void SetText(SDXImageDocFile& file, PropertyKey key, const std::string& text) {
  file.SetProperty(key, kTagAscii, static_cast<uint32_t>(text.size() + 1), text.c_str(), 0);
}

// An Exif file class under test. The extension names the output file and also tells the tests
// whether the TIFF checks apply.
struct Kind {
  const char* name;
  SDXDocumentFile* (*factory)();
  const char* extension;
};

// The order matters: the comment rewrite test takes entry 0 as JPEG and entry 1 as TIFF.
const Kind kKinds[] = {
    {"Exif JPEG", SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile, ".jpg"},
    {"Exif TIFF", SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile, ".tif"},
};

// Writes an Exif file of `kind` with a camera's properties and a thumbnail.
void WriteOurs(const Kind& kind, const std::string& path, const std::string& comment) {
  // Properties and thumbnail are set before WriteImage, as they are to be part of the file it
  // writes. A failed ASSERT leaves only this helper; the calling test goes on.
  auto file = FileAt(path, kind.factory);
  SetText(*file, kPropMake, "Corvane");
  SetText(*file, kPropModel, "Lumetra 1");
  SetText(*file, kPropUserComment, comment);
  const uint16_t iso = 200;
  file->SetProperty(kPropIsoSpeedRatings, kTagShort, 1, &iso, 0);
  // The size matters to the first test, which expects the thumbnail to be 160x120, half of this in
  // each direction.
  auto image = Picture(320, 240);
  ASSERT_EQ(kStatusOk, file->MakeThumbnail(*image, 0));
  file->SetImageInfo(image.get());
  ASSERT_EQ(kStatusOk, file->WriteImage(*image, nullptr)) << file->GetLastError();
}

// A successful run is not enough; the output must also report the validation as OK. The path is
// not quoted, so it must be free of blanks.
void ExpectExiftoolFindsItValid(const std::string& path) {
  std::string output;
  ASSERT_TRUE(interop::RunTool(std::string(kExiftool) + " -validate -warning -error -a " + path, &output)) << output;
  EXPECT_NE(std::string::npos, output.find("Validate")) << output;
  EXPECT_NE(std::string::npos, output.find(": OK")) << output;
}

// libtiff reads the TIFF file, its Exif IFD and its pixels without a complaint.
void ExpectTiffinfoReadsItQuietly(const std::string& path) {
  // Warnings need not make the tool fail, so its output is searched too. The search is
  // case-sensitive, hence both spellings.
  std::string output;
  ASSERT_TRUE(interop::RunTool(std::string(kTiffinfo) + " -D " + path, &output)) << output;
  for (const char* complaint : {"Error", "Warning", "error", "warning"})
    EXPECT_EQ(std::string::npos, output.find(complaint)) << output;
}

// Checks the same files with independent tools: exiftool for validity, exiv2 for the values, and
// tiffinfo for the TIFF structure.
TEST(ExifInterop, OurFilesPassExiftoolAndAreListedByExiv2) {
  REQUIRE_TOOLS(kExiftool, kExiv2, kConvert, kTiffinfo);
  TempFolder folder;
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = folder / (std::string("ours") + kind.extension);
    WriteOurs(kind, path, "Our comment");
    ExpectExiftoolFindsItValid(path);
    std::string output;

    ASSERT_TRUE(interop::RunTool(std::string(kExiv2) + " -pa " + path, &output)) << output;
    // DateTime and ExifVersion are expected although WriteOurs sets neither, so the writer has to
    // supply them.
    for (const char* expected : {"Exif.Image.Make", "Corvane", "Exif.Image.Model", "Lumetra 1",
                                 "Exif.Photo.ISOSpeedRatings", "Exif.Photo.UserComment", "Our comment",
                                 "Exif.Image.DateTime", "Exif.Photo.ExifVersion"})
      EXPECT_NE(std::string::npos, output.find(expected)) << expected << "\n" << output;

    if (std::string(kind.extension) == ".tif") {
      ExpectTiffinfoReadsItQuietly(path);
      continue;
    }
    // exiftool finds the IFD1 thumbnail where we put it; the TIFF file's
    // lies in our own maker note, which it does not know.
    ASSERT_TRUE(interop::RunTool(std::string(kExiftool) + " -b -ThumbnailImage " + path + " > " + folder / "thumb.jpg"));
    // With -s3 exiftool prints the bare value, so the whole output can be compared. In these
    // commands `/` binds tighter than `+`, so the thumbnail's path is formed before it is
    // appended.
    ASSERT_TRUE(interop::RunTool(std::string(kExiftool) + " -s3 -ImageSize " + folder / "thumb.jpg", &output)) << output;
    EXPECT_EQ("160x120\n", output);
  }
}

// Saved from an object with no property set, the file still carries a
// valid DateTime (the time of writing).
TEST(ExifInterop, OurFilesWithoutPropertiesPassExiftool) {
  REQUIRE_TOOLS(kExiftool, kExiv2, kConvert, kTiffinfo);
  TempFolder folder;
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = folder / (std::string("bare") + kind.extension);
    auto file = FileAt(path, kind.factory);
    // Makes sure the case is really the bare one: nothing has created a property set before the
    // file is written.
    ASSERT_EQ(nullptr, file->GetPropertySet());
    auto image = Picture(96, 64);
    file->SetImageInfo(image.get());
    ASSERT_EQ(kStatusOk, file->WriteImage(*image, nullptr)) << file->GetLastError();
    ExpectExiftoolFindsItValid(path);
    if (std::string(kind.extension) == ".tif")
      ExpectTiffinfoReadsItQuietly(path);
  }
}

// Reads files through the general JPEG and TIFF classes, which have to recognise the Exif content
// themselves and report the Exif format id.
TEST(ExifInterop, ExiftoolBlocksReadInBothByteOrders) {
  REQUIRE_TOOLS(kExiftool, kExiv2, kConvert, kTiffinfo);
  TempFolder folder;
  // Values containing blanks are in double quotes for the shell. The blanks at both ends let the
  // string stand between the options and the path.
  const std::string tags =
      " -Make=Corvane -Model=LM10 -ISO=400 -ExposureTime=1/125 -FNumber=2.8"
      " \"-DateTimeOriginal=2003:04:05 06:07:08\" \"-UserComment=Hello there\" ";
  struct Case {
    const char* name;
    std::string make;  // a command that writes the picture
    FileFormatId format;
  };
  // Two cases share each path. This works because every command first makes the picture anew, so
  // nothing is left of the other byte order.
  const std::string jpeg = folder / "theirs.jpg";
  const std::string tiff = folder / "theirs.tif";
  // For JPEG the byte order is that of the Exif block and is set through exiftool; in a TIFF file
  // it is that of the whole file, so ImageMagick sets it with -endian.
  const Case cases[] = {
      {"JPEG II", std::string(kConvert) + " -size 96x64 gradient:red-blue " + jpeg +
                      " && exiftool -q -overwrite_original -ExifByteOrder=II" + tags + jpeg,
       kFileFormatExifJpeg},
      {"JPEG MM", std::string(kConvert) + " -size 96x64 gradient:red-blue " + jpeg +
                      " && exiftool -q -overwrite_original -ExifByteOrder=MM" + tags + jpeg,
       kFileFormatExifJpeg},
      {"TIFF II", std::string(kConvert) + " -size 96x64 gradient:red-blue -depth 8 -compress none -endian LSB " + tiff +
                      " && exiftool -q -overwrite_original" + tags + tiff,
       kFileFormatExifTiff},
      {"TIFF MM", std::string(kConvert) + " -size 96x64 gradient:red-blue -depth 8 -compress none -endian MSB " + tiff +
                      " && exiftool -q -overwrite_original" + tags + tiff,
       kFileFormatExifTiff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output;
    ASSERT_TRUE(interop::RunTool(c.make, &output)) << output;
    const bool isJpeg = c.format == kFileFormatExifJpeg;
    auto file = FileAt(isJpeg ? jpeg : tiff, isJpeg ? SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile
                                                   : SDXTiffImageDocFile::CreateSDXTiffImageDocFile);
    ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr)) << file->GetLastError();
    EXPECT_EQ(c.format, file->GetFormatId());
    EXPECT_EQ("Corvane", TextOf(*file, kPropMake));
    EXPECT_EQ("LM10", TextOf(*file, kPropModel));
    EXPECT_EQ(400u, IntegerOf(*file, kPropIsoSpeedRatings));
    // The same pair is expected for II and MM files, so the values must arrive in the machine's
    // own order.
    EXPECT_EQ((std::vector<uint32_t>{1, 125}), RationalOf(*file, kPropExposureTime));
    const std::vector<uint32_t> fNumber = RationalOf(*file, kPropFNumber);
    ASSERT_EQ(2u, fNumber.size());
    // Multiplying crosswise accepts any form of the fraction: 28/10 gives 280 = 280, and 14/5
    // gives 140 = 140.
    EXPECT_EQ(fNumber[0] * 10, fNumber[1] * 28);  // 2.8
    EXPECT_EQ("Hello there", TextOf(*file, kPropUserComment));
    const TagEntry* original = file->GetPropertySet()->Find(kPropDateTimeOriginal);
    ASSERT_NE(nullptr, original);
    EXPECT_STREQ("2003:04:05 06:07:08", original->AsciiText());
  }
}

// A photo of another maker, read and saved as Exif JPEG or Exif TIFF: it
// keeps its orientation, exposure time and f-number, passes exiftool, and
// gains none of the camera's fixed values nor our maker note.
TEST(ExifInterop, AnotherMakersPhotoSavedKeepsItsValuesAndGainsNone) {
  REQUIRE_TOOLS(kExiftool, kExiv2, kConvert, kTiffinfo);
  TempFolder folder;
  const std::string theirs = folder / "theirs.jpg";
  std::string output;
  // The # after Orientation makes exiftool take 6 as the stored number instead of a description to
  // look up.
  ASSERT_TRUE(interop::RunTool(std::string(kConvert) + " -size 96x64 gradient:red-blue " + theirs + " && " +
                                   kExiftool + " -q -overwrite_original \"-Make=NIKON CORPORATION\" \"-Model=NIKON D70\""
                                   " -Orientation#=6 -ExposureTime=1/125 -FNumber=4 " + theirs,
                               &output))
      << output;
  auto read = FileAt(theirs, SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile);
  ASSERT_EQ(kStatusOk, read->ReadInfo(nullptr)) << read->GetLastError();
  // Stops here if the source lacks its orientation, since the checks on the saved files would then
  // prove nothing.
  ASSERT_EQ(6u, IntegerOf(*read, kPropOrientation));
  // The pixels are read once and saved by both kinds; the image must have the size found by
  // ReadInfo.
  auto image = std::make_unique<GlobalMemoryImage>();
  ASSERT_EQ(kStatusOk, image->Create(kImageRgb, read->GetWidth(), read->GetHeight(), nullptr));
  ASSERT_EQ(kStatusOk, read->ReadImage(*image, nullptr)) << read->GetLastError();

  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const bool tiff = std::string(kind.extension) == ".tif";
    const std::string saved = folder / (std::string("saved") + kind.extension);
    auto file = FileAt(saved, kind.factory);
    // Each pass hands over its own copy, so the set read from the photo stays intact for the next
    // kind. It is set before WriteImage, which is to save these values.
    file->SetPropertySet(new TagList(*read->GetPropertySet()));
    file->SetImageInfo(image.get());
    ASSERT_EQ(kStatusOk, file->WriteImage(*image, nullptr)) << file->GetLastError();
    ExpectExiftoolFindsItValid(saved);
    if (tiff)
      ExpectTiffinfoReadsItQuietly(saved);

    // -n prints plain numbers, so 1/125 appears as 0.008. The expected strings include the padding
    // that -s puts after the tag name.
    ASSERT_TRUE(interop::RunTool(std::string(kExiftool) + " -s -n -a -Orientation -ExposureTime -FNumber -Make " +
                                     saved,
                                 &output))
        << output;
    for (const char* expected : {"Orientation                     : 6", "ExposureTime                    : 0.008",
                                 "FNumber                         : 4", "Make                            : NIKON"})
      EXPECT_NE(std::string::npos, output.find(expected)) << expected << "\n" << output;
    ASSERT_TRUE(interop::RunTool(std::string(kExiftool) + " -s -a -G1 " + saved, &output)) << output;
    // These names must not occur anywhere in the listing, which -a keeps complete by showing
    // duplicates too. The blank after ISO keeps longer names that begin with it from matching.
    for (const char* invented : {"ISO ", "FocalLength", "MaxApertureValue", "MeteringMode", "LightSource",
                                 "ExposureCompensation", "MakerNote", "Warning"})
      EXPECT_EQ(std::string::npos, output.find(invented)) << invented << "\n" << output;

    // The saved file is read back through the general classes, as a check of our own reader beside
    // exiftool's listing.
    auto back = FileAt(saved, tiff ? SDXTiffImageDocFile::CreateSDXTiffImageDocFile
                                   : SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile);
    ASSERT_EQ(kStatusOk, back->ReadInfo(nullptr)) << back->GetLastError();
    EXPECT_EQ(6u, IntegerOf(*back, kPropOrientation));
    EXPECT_EQ((std::vector<uint32_t>{1, 125}), RationalOf(*back, kPropExposureTime));
    const std::vector<uint32_t> fNumber = RationalOf(*back, kPropFNumber);
    ASSERT_EQ(2u, fNumber.size());
    EXPECT_EQ(fNumber[0], fNumber[1] * 4);
    // Absence is tested on the property itself, so even an entry with the value 0 would fail.
    for (const PropertyKey key : {kPropIsoSpeedRatings, kPropFocalLength, kPropMeteringMode, kPropLightSource})
      EXPECT_EQ(nullptr, back->GetProperty(key)) << std::hex << key;
  }
}

TEST(ExifInterop, UserCommentRewriteKeepsTheFileSize) {
  REQUIRE_TOOLS(kExiftool, kExiv2, kConvert, kTiffinfo);
  TempFolder folder;
  struct Case {
    const char* name;
    std::string path;
    SDXDocumentFile* (*factory)();
    const char* newComment;
    // The text exiftool must print afterwards, which is shorter than newComment if the comment was
    // cut.
    const char* expected;  // what fits the comment's room
  };
  const std::string ourJpeg = folder / "ours.jpg";
  const std::string ourTiff = folder / "ours.tif";
  const std::string theirs = folder / "theirs.jpg";
  WriteOurs(kKinds[0], ourJpeg, "First comment");
  WriteOurs(kKinds[1], ourTiff, "First comment");
  // This comment comes from exiftool, so its room is just the 11 characters of "Hello there", in a
  // big-endian block.
  ASSERT_TRUE(interop::RunTool(std::string(kConvert) + " -size 96x64 gradient:red-blue " + theirs + " && " + kExiftool +
                  " -q -overwrite_original -ExifByteOrder=MM \"-UserComment=Hello there\" " + theirs));
  // "Second comment" is one character longer than "First comment" and still expected whole, so our
  // files must leave spare room. In exiftool's file the new text is cut after 11 characters, to "A
  // much long".
  const Case cases[] = {
      {"our Exif JPEG", ourJpeg, SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, "Second comment", "Second comment"},
      {"our Exif TIFF", ourTiff, SDXTiffImageDocFile::CreateSDXTiffImageDocFile, "Second comment", "Second comment"},
      {"exiftool's JPEG, a longer comment cut to its room", theirs, SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile,
       "A much longer comment", "A much long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the file object is bound, as the reference for size and content.
    const Bytes before = ReadWholeFileBytes(c.path);
    auto file = FileAt(c.path, c.factory);
    ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr)) << file->GetLastError();
    uint32_t position = 0;
    uint32_t length = 0;
    ASSERT_NE(nullptr, file->GetProperty(kPropUserComment));
    // Gives the place of the comment's raw value in the file. It has to be asked for before the
    // change, because it marks the only bytes that may differ.
    file->GetProperty(kPropUserComment)->GetRawSpan(position, length);
    ASSERT_NE(0u, length);
    // No WriteImage follows: setting the property must itself write the new text into the file,
    // which is read again while the object still exists.
    SetText(*file, kPropUserComment, c.newComment);

    const Bytes after = ReadWholeFileBytes(c.path);
    // Equal sizes are a precondition of the two comparisons below, which use the same positions in
    // both vectors.
    ASSERT_EQ(before.size(), after.size());
    // With a value at 100 of length 64, bytes 0 to 99 and those from 164 on must be unchanged. The
    // bytes between are left to exiftool, which must read the expected text from them.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + position, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + position + length, before.end(), after.begin() + position + length));
    std::string output;
    ASSERT_TRUE(interop::RunTool(std::string(kExiftool) + " -s3 -UserComment " + c.path, &output)) << output;
    EXPECT_EQ(std::string(c.expected) + "\n", output);
    // Looks only for errors; unlike ExpectExiftoolFindsItValid, it does not demand an OK.
    ASSERT_TRUE(interop::RunTool(std::string(kExiftool) + " -validate -warning -error -a " + c.path, &output)) << output;
    EXPECT_EQ(std::string::npos, output.find("Error")) << output;
  }
}

}  // namespace
