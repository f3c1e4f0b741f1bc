// Exif JPEG and Exif TIFF files: what the two classes write, what the JPEG
// and TIFF classes read back from them, and the user comment rewritten in
// place.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ExifTesting.h"
#include "JpegTesting.h"
#include "TempFolder.h"
#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/exif/ExifTags.h"
#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"

namespace {

using jpegtest::Bytes;
using jpegtest::MakeImage;

// The downcast is unchecked, so T must be the class the factory creates or one of its bases. A
// base is enough, for example, when one variable has to hold either a TIFF or an Exif TIFF object.
template <typename T>
std::unique_ptr<T> Make(SDXDocumentFile* (*factory)()) {
  return std::unique_ptr<T>(static_cast<T*>(factory()));
}

// The count includes the closing zero, so "Corvane" is stored with 8. The status is not returned;
// callers notice a failure by reading the text back or from the file's last error.
void SetText(SDXImageDocFile& file, PropertyKey key, const std::string& text) {
  file.SetProperty(key, kTagAscii, static_cast<uint32_t>(text.size() + 1), text.c_str(), 0);
}

// The picture properties a camera file gives.
void SetCameraProperties(SDXImageDocFile& file) {
  SetText(file, kPropMake, "Corvane");
  SetText(file, kPropModel, "Lumetra 1");
  SetText(file, kPropDateTimeOriginal, "2001:02:03 04:05:06");
  SetText(file, kPropUserComment, "First comment");
  // Must be 16 bits wide, because a SHORT entry with a count of 1 reads two bytes from this
  // address.
  const uint16_t iso = 200;
  file.SetProperty(kPropIsoSpeedRatings, kTagShort, 1, &iso, 0);
}

// A missing entry or one without text gives a marker, so a comparison fails with a readable
// message where a null pointer could not be made into a string.
std::string TextOf(SDXImageDocFile& file, PropertyKey key) {
  const TagEntry* entry = file.GetProperty(key);
  return entry && entry->AsciiText() ? entry->AsciiText() : "<none>";
}


// Writes `image` through `file`, bound to `path`.
int32_t Save(SDXImageDocFile& file, const std::string& path, Image& image) {
  // Local to the call: SetFile binds a copy, so the file can go on using its stream after this one
  // is gone.
  DiskFile disk{PathName(path.c_str())};
  EXPECT_TRUE(file.SetFile(&disk));
  // Gives the file the size and colour kind of the image about to be written.
  file.SetImageInfo(&image);
  return file.WriteImage(image, nullptr);
}

// An object of the factory's class bound to `path` with its information read.
template <typename T>
std::unique_ptr<T> Open(const std::string& path, SDXDocumentFile* (*factory)()) {
  auto file = Make<T>(factory);
  DiskFile disk{PathName(path.c_str())};
  EXPECT_TRUE(file->SetFile(&disk));
  // A failed read is reported but the object is still returned, as a fatal assertion cannot be
  // used in a function with a result. The caller's own checks then run on it.
  EXPECT_EQ(kStatusOk, file->ReadInfo(nullptr)) << file->GetLastError();
  return file;
}

// Saves `image` at `path` as an Exif TIFF with the camera properties and a thumbnail.
void SaveExifTiff(const std::string& path, Image& image) {
  auto file = Make<SDXExifTiffImageDocFile>(SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile);
  EXPECT_EQ(kFileFormatExifTiff, file->GetFormatId());
  EXPECT_TRUE(file->IsExifMode());
  SetCameraProperties(*file);
  // The thumbnail has to exist before saving, because it is written into the same file. A fatal
  // failure here leaves only this helper, not the test that called it.
  ASSERT_EQ(kStatusOk, file->MakeThumbnail(image, 0));
  ASSERT_EQ(kStatusOk, Save(*file, path, image)) << file->GetLastError();
}

// Opens through the plain JPEG class on purpose: that a file is Exif must then be learned from its
// contents and not from the class chosen.
std::unique_ptr<SDXJPEGImageDocFile> OpenJpeg(const std::string& path) {
  return Open<SDXJPEGImageDocFile>(path, SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile);
}

// Likewise the plain TIFF class, which has to find out for itself that the file is Exif.
std::unique_ptr<SDXTiffImageDocFile> OpenTiff(const std::string& path) {
  return Open<SDXTiffImageDocFile>(path, SDXTiffImageDocFile::CreateSDXTiffImageDocFile);
}

TEST(ExifJpegFile, WithoutPropertiesStillWritesTheBlockWithTheQuality) {
  auto file = Make<SDXExifJPEGImageDocFile>(SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile);
  EXPECT_EQ(kFileFormatExifJpeg, file->GetFormatId());
  EXPECT_EQ(1, file->IsExif());
  auto image = MakeImage(kImageRgb, 64, 48);
  const Bytes bytes = jpegtest::WriteThrough(*file, *image);
  const auto segments = jpegtest::Segments(bytes);
  ASSERT_FALSE(segments.empty());
  // The APP1 marker, which carries Exif data; it has to be the first segment after the start of
  // the image.
  EXPECT_EQ(0xE1, segments[0].marker);

  auto reread = jpegtest::JpegOver(bytes);
  ASSERT_EQ(kStatusOk, reread->ReadInfo(nullptr));
  EXPECT_EQ(kFileFormatExifJpeg, reread->GetFormatId());
  EXPECT_EQ(SDXJPEGImageDocFile::kSubformatExif, reread->GetSubformat());
  uint32_t quality = 0;
  ASSERT_NE(nullptr, reread->GetProperty(kPropMakerQuality));
  EXPECT_EQ(kTagOk, reread->GetProperty(kPropMakerQuality)->GetInteger(quality));
  EXPECT_EQ(3u, quality);  // the default quality 95
  // Compares addresses: the metadata set is the very list held by the block, not a copy of it.
  EXPECT_EQ(reread->GetExifBlock()->GetRawIfdList(), reread->GetMetadataSet());
}

TEST(ExifJpegFile, NeverWritesTheCameraBlock) {
  auto file = Make<SDXExifJPEGImageDocFile>(SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile);
  // Handed to the file, which is why the test does not delete it. Its origin marks the properties
  // as coming from a camera block, the kind that must not be written back as such.
  auto* camera = new TagList;
  camera->SetOrigin(kOriginCameraInfo);
  camera->SetValue(kPropMake, kTagAscii, 8, "Corvane");
  file->SetPropertySet(camera);
  auto image = MakeImage(kImageRgb, 64, 48);
  const Bytes bytes = jpegtest::WriteThrough(*file, *image);
  const std::vector<uint8_t> markers = jpegtest::Markers(bytes);
  // No APP12 segment for the camera block, no APP0 for JFIF, and exactly one APP1 for Exif.
  EXPECT_EQ(0, std::count(markers.begin(), markers.end(), 0xEC));
  EXPECT_EQ(0, std::count(markers.begin(), markers.end(), 0xE0));
  EXPECT_EQ(1, std::count(markers.begin(), markers.end(), 0xE1));
}

TEST(ExifJpegFile, ReadingFollowsWhatTheFileHolds) {
  auto image = MakeImage(kImageRgb, 64, 48);
  const Bytes plain = jpegtest::Encode(*image);
  auto file = Make<SDXExifJPEGImageDocFile>(SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile);
  // The object starts as Exif JPEG but is bound to a JPEG without an Exif block. Reading changes
  // its format and subformat to match.
  jpegtest::Bind(*file, plain);
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  EXPECT_EQ(kFileFormatJpeg, file->GetFormatId());
  EXPECT_EQ(SDXJPEGImageDocFile::kSubformatPlain, file->GetSubformat());
  EXPECT_EQ(nullptr, file->GetExifBlock());
}

TEST(ExifJpegFile, RoundTripWithPropertiesAndThumbnail) {
  TempFolder folder;
  const std::string path = folder / "exif.jpg";
  auto image = MakeImage(kImageRgb, 320, 240);
  {
    auto file = Make<SDXExifJPEGImageDocFile>(SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile);
    // The inner scope destroys the writer, and the stream copy it owns, before the file is opened
    // for reading.
    SetCameraProperties(*file);
    ASSERT_EQ(kStatusOk, file->MakeThumbnail(*image, 0));
    ASSERT_EQ(kStatusOk, Save(*file, path, *image)) << file->GetLastError();
  }
  auto file = OpenJpeg(path);
  EXPECT_EQ(kFileFormatExifJpeg, file->GetFormatId());
  EXPECT_EQ(320, file->GetWidth());
  EXPECT_EQ("Corvane", TextOf(*file, kPropMake));
  EXPECT_EQ("Lumetra 1", TextOf(*file, kPropModel));
  EXPECT_EQ("2001:02:03 04:05:06", TextOf(*file, kPropDateTimeOriginal));
  EXPECT_EQ("First comment", TextOf(*file, kPropUserComment));
  uint32_t iso = 0;
  file->GetProperty(kPropIsoSpeedRatings)->GetInteger(iso);
  EXPECT_EQ(200u, iso);
  ASSERT_NE(nullptr, file->GetThumbnailSet());
  // This entry locates the compressed thumbnail in the file, and it belongs to the thumbnail's
  // directory, not to the picture's.
  EXPECT_NE(nullptr, file->GetThumbnailSet()->Find(kPropJpegInterchangeFormat));

  ASSERT_EQ(kStatusOk, file->ReadThumbnail()) << file->GetLastError();
  ASSERT_NE(nullptr, file->GetThumbnail());
  // The 320 x 240 picture halves exactly into the Exif box of 160 x 120.
  EXPECT_EQ(160, file->GetThumbnail()->Width());
  EXPECT_EQ(120, file->GetThumbnail()->Height());
  // The thumbnail read leaves the picture's own description.
  EXPECT_EQ(320, file->GetWidth());
  EXPECT_EQ(kFileFormatExifJpeg, file->GetFormatId());

  std::unique_ptr<SDXDocumentFile> copy(file->Clone());
  auto& clone = static_cast<SDXJPEGImageDocFile&>(*copy);
  ASSERT_NE(nullptr, clone.GetExifBlock());
  // The clone must have a block of its own; sharing one would leave two files responsible for the
  // same object.
  EXPECT_NE(file->GetExifBlock(), clone.GetExifBlock());
  EXPECT_NE(nullptr, clone.GetThumbnailSet());
}

TEST(ExifJpegFile, UserCommentRewriteKeepsTheFileSizeAndOtherBytes) {
  TempFolder folder;
  const std::string path = folder / "exif.jpg";
  auto image = MakeImage(kImageRgb, 96, 64);
  {
    auto file = Make<SDXExifJPEGImageDocFile>(SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile);
    SetCameraProperties(*file);
    ASSERT_EQ(kStatusOk, Save(*file, path, *image));
  }
  // Taken before the rewrite, as the comparison below needs every byte outside the comment.
  const Bytes before = ReadWholeFileBytes(path);
  auto file = OpenJpeg(path);
  uint32_t position = 0;
  uint32_t length = 0;
  // Gives the place of the comment in the file itself, so it can index the bytes read from disk.
  file->GetProperty(kPropUserComment)->GetRawSpan(position, length);
  ASSERT_EQ(125u, length);
  // Guards the iterator arithmetic below, which would run past the buffer if the span did.
  ASSERT_LE(position + length, before.size());

  // On a file read from disk, setting the user comment changes the file at once; there is no save
  // between this line and the next look at the bytes.
  SetText(*file, kPropUserComment, "Second");
  EXPECT_EQ(kImageErrorNone, file->GetLastError());
  const Bytes after = ReadWholeFileBytes(path);
  ASSERT_EQ(before.size(), after.size());
  // The field is an 8-byte character code, here all zeros, then the text, then spaces up to the
  // fixed length: 8 + 6 + 111 = 125. The padding also wipes out the rest of the longer first
  // comment.
  std::string field = std::string(8, '\0') + "Second";
  field.resize(125, ' ');
  EXPECT_EQ(field, std::string(after.begin() + position, after.begin() + position + length));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + position, after.begin()));
  EXPECT_TRUE(std::equal(before.begin() + position + length, before.end(), after.begin() + position + length));
  // A fresh object reads the new text without the spaces that pad it on disk.
  EXPECT_EQ("Second", TextOf(*OpenJpeg(path), kPropUserComment));
}

TEST(ExifJpegFile, MetadataListsHandedOver) {
  auto file = Make<SDXJPEGImageDocFile>(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile);
  auto* raw = new TagList;
  raw->SetOrigin(kOriginMakerNote);
  // Handing over a metadata list is enough to turn a plain JPEG object into an Exif one, before
  // anything is read or written.
  file->SetMetadataSet(raw);
  EXPECT_EQ(kFileFormatExifJpeg, file->GetFormatId());
  EXPECT_EQ(1, file->IsExif());
  EXPECT_EQ(raw, file->GetMetadataSet());
  auto* ifd1 = new TagList;
  file->SetThumbnailSet(ifd1);
  // The same address comes back, so the list was taken over and not copied; the test therefore
  // deletes neither list.
  EXPECT_EQ(ifd1, file->GetThumbnailSet());
}

TEST(ExifTiffFile, WrittenFileReadsBackAsExifTiff) {
  TempFolder folder;
  const std::string path = folder / "exif.tif";
  auto image = MakeImage(kImageRgb, 200, 150);
  SaveExifTiff(path, *image);
  const Bytes bytes = ReadWholeFileBytes(path);
  // Fatal, because the fixed offsets below are indexed directly.
  ASSERT_GT(bytes.size(), 6072u);
  // The fixed layout: the thumbnail at 2024 and the rows from 6072 on.
  const std::vector<exiftest::Found> ifd0 = exiftest::ReadIfd(bytes, 8);
  // Tag 0x0111 is StripOffsets, the position of the first row of pixels.
  EXPECT_EQ(6072u, exiftest::Le32(bytes, exiftest::FindTag(ifd0, 0x0111)->field));
  // FF D8 opens a JPEG stream, so the thumbnail is stored compressed although the picture is not.
  EXPECT_EQ(0xFF, bytes[2024]);
  EXPECT_EQ(0xD8, bytes[2025]);
  // The rows are uncompressed and nothing follows them: 200 x 150 x 3 = 90000 bytes after 6072
  // give a file of 96072.
  EXPECT_EQ(6072u + 200u * 150u * 3u, bytes.size());

  auto file = OpenTiff(path);
  EXPECT_EQ(kFileFormatExifTiff, file->GetFormatId());
  EXPECT_EQ("Corvane", TextOf(*file, kPropMake));
  EXPECT_EQ("First comment", TextOf(*file, kPropUserComment));
  uint32_t iso = 0;
  file->GetProperty(kPropIsoSpeedRatings)->GetInteger(iso);
  EXPECT_EQ(200u, iso);
  // Filled with zeros, so that the pixels can match only if the read really delivered them.
  auto pixels = MakeImage(kImageRgb, 200, 150, [](int, int, int) { return uint8_t{0}; });
  ASSERT_EQ(kStatusOk, file->ReadImage(*pixels, nullptr)) << file->GetLastError();
  EXPECT_EQ(jpegtest::Pixels(*image), jpegtest::Pixels(*pixels));
  ASSERT_EQ(kStatusOk, file->ReadThumbnail()) << file->GetLastError();
  EXPECT_EQ(160, file->GetThumbnail()->Width());
}

TEST(ExifTiffFile, CopyOfAReadFileStandsAlone) {
  TempFolder folder;
  const std::string path = folder / "exif.tif";
  // Smaller than the thumbnail box, so the thumbnail is scaled up; that is why its width is 160
  // for a picture 64 wide.
  SaveExifTiff(path, *MakeImage(kImageRgb, 64, 48));
  // An Exif TIFF object asked for the thumbnail first, as a browser does; a
  // TIFF object that learns from the information that the file is Exif.
  for (const bool thumbnailFirst : {true, false}) {
    SCOPED_TRACE(thumbnailFirst ? "thumbnail first" : "information first");
    // Both factories fit the TIFF type, as the Exif TIFF class derives from it.
    auto file = Make<SDXTiffImageDocFile>(thumbnailFirst ? SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile
                                                         : SDXTiffImageDocFile::CreateSDXTiffImageDocFile);
    DiskFile disk{PathName(path.c_str())};
    ASSERT_TRUE(file->SetFile(&disk));
    if (thumbnailFirst) {
      // Must work before any information was read, and must not spoil the information read that
      // follows.
      ASSERT_EQ(kStatusOk, file->ReadThumbnail());
    }
    ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
    ASSERT_NE(nullptr, file->GetExifBlock());
    EXPECT_EQ(nullptr, file->GetExifBlock()->GetFile()) << "the block keeps no stream";
    std::unique_ptr<SDXDocumentFile> copy(file->Clone());
    // The source is destroyed before the clone is used, so a block or stream shared between the
    // two would now be dangling. The thumbnail below has to come through the clone's own stream.
    file.reset();
    auto& clone = static_cast<SDXTiffImageDocFile&>(*copy);
    ASSERT_NE(nullptr, clone.GetExifBlock());
    EXPECT_EQ(nullptr, clone.GetExifBlock()->GetFile());
    EXPECT_EQ("First comment", TextOf(clone, kPropUserComment));
    ASSERT_EQ(kStatusOk, clone.ReadThumbnail()) << clone.GetLastError();
    EXPECT_EQ(160, clone.GetThumbnail()->Width());
  }
}

// IFD0 of the little-endian block `tiff` holds DateTime with its 20 bytes,
// and the file read back gives it as "YYYY:MM:DD HH:MM:SS" with digits where
// the digits go.
void ExpectTimeOfWritingAsDateTime(const Bytes& tiff, SDXImageDocFile& reread) {
  const std::vector<exiftest::Found> ifd0 = exiftest::ReadIfd(tiff, 8);
  const exiftest::Found* dateTime = exiftest::FindTag(ifd0, 0x0132);
  ASSERT_NE(nullptr, dateTime);
  // The 19 characters of the date and the closing zero.
  EXPECT_EQ(20u, dateTime->count);
  const std::string written = TextOf(reread, kPropDateTime);
  // Fatal, so that the loop checks a text of the expected length only.
  ASSERT_EQ(19u, written.size()) << written;
  for (size_t i = 0; i < written.size(); ++i) {
    // Here '0' stands for any digit. In "2001:02:03 04:05:06", positions 4, 7, 13 and 16 are the
    // colons and 10 is the space; the remaining positions must be digits.
    const char expected = i == 4 || i == 7 || i == 13 || i == 16 ? ':' : i == 10 ? ' ' : '0';
    if (expected == '0')
      EXPECT_TRUE(written[i] >= '0' && written[i] <= '9') << written;
    else
      EXPECT_EQ(expected, written[i]) << written;
  }
}

TEST(ExifJpegFile, WithoutPropertiesWritesTheTimeOfWritingAsDateTime) {
  auto file = Make<SDXExifJPEGImageDocFile>(SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile);
  // Makes sure that no date was supplied, so the one found later must have been added by the
  // write.
  ASSERT_EQ(nullptr, file->GetPropertySet());
  auto image = MakeImage(kImageRgb, 40, 30);
  const Bytes bytes = jpegtest::WriteThrough(*file, *image);
  const auto segments = jpegtest::Segments(bytes);
  ASSERT_FALSE(segments.empty());
  ASSERT_EQ(0xE1, segments[0].marker);
  // The block's TIFF header follows the identifier "Exif" and two zeros.
  const size_t header = segments[0].data + 6;
  // Cut out so that it starts at the TIFF header, because offsets inside the block count from
  // there; the directory is then at 8, as in a TIFF file.
  const Bytes block(bytes.begin() + static_cast<std::ptrdiff_t>(header),
                    bytes.begin() + static_cast<std::ptrdiff_t>(segments[0].data + segments[0].size));
  auto reread = jpegtest::JpegOver(bytes);
  ASSERT_EQ(kStatusOk, reread->ReadInfo(nullptr));
  EXPECT_EQ(kFileFormatExifJpeg, reread->GetFormatId());
  ExpectTimeOfWritingAsDateTime(block, *reread);
}

TEST(ExifTiffFile, WithoutPropertiesWritesTheTimeOfWritingAsDateTime) {
  TempFolder folder;
  const std::string path = folder / "bare.tif";
  auto image = MakeImage(kImageRgb, 40, 30);
  {
    auto file = Make<SDXExifTiffImageDocFile>(SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile);
    ASSERT_EQ(nullptr, file->GetPropertySet());
    ASSERT_EQ(kStatusOk, Save(*file, path, *image)) << file->GetLastError();
  }
  auto file = OpenTiff(path);
  EXPECT_EQ(kFileFormatExifTiff, file->GetFormatId());
  // A TIFF file is itself such a block, so its bytes are passed whole.
  ExpectTimeOfWritingAsDateTime(ReadWholeFileBytes(path), *file);
  auto pixels = MakeImage(kImageRgb, 40, 30, [](int, int, int) { return uint8_t{0}; });
  ASSERT_EQ(kStatusOk, file->ReadImage(*pixels, nullptr)) << file->GetLastError();
  // The added date must not disturb the picture: the pixels still come back exactly.
  EXPECT_EQ(jpegtest::Pixels(*image), jpegtest::Pixels(*pixels));
}

}  // namespace
