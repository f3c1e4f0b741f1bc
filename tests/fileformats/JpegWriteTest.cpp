// Writing JPEG files: the layout of each subformat, our own tables, the
// JFIF-extension thumbnail, quality, and writes that must fail without
// touching the old file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "JpegTesting.h"
#include "TempFolder.h"
#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"
#include "imagecore/image/CropView.h"

using namespace jpegtest;

namespace {

constexpr uint8_t kSof0 = 0xC0, kDht = 0xC4, kDqt = 0xDB, kSos = 0xDA;
constexpr uint8_t kApp0 = 0xE0, kApp1 = 0xE1, kApp12 = 0xEC;

size_t CountMarker(const Bytes& bytes, uint8_t marker) {
  const auto markers = Markers(bytes);
  return static_cast<size_t>(std::count(markers.begin(), markers.end(), marker));
}

bool HasText(const Bytes& bytes, size_t at, const char* text) {
  return at + std::strlen(text) <= bytes.size() && std::memcmp(bytes.data() + at, text, std::strlen(text)) == 0;
}

// A plain file with an Exif APP1 segment put after SOI in place of its JFIF
// APP0: enough for the class to read it as an Exif JPEG.
Bytes ExifFile(const Bytes& exifData) {
  auto image = MakeImage(kImageRgb, 64, 48);
  const Bytes plain = Encode(*image, [](SDXJPEGImageDocFile& file) { file.SetWriteJfifHeader(0); });
  Bytes bytes(plain.begin(), plain.begin() + 2);
  bytes.push_back(0xFF);
  bytes.push_back(kApp1);
  bytes.push_back(static_cast<uint8_t>((exifData.size() + 2) >> 8));
  bytes.push_back(static_cast<uint8_t>(exifData.size() + 2));
  bytes.insert(bytes.end(), exifData.begin(), exifData.end());
  bytes.insert(bytes.end(), plain.begin() + 2, plain.end());
  return bytes;
}

const Bytes kExifData = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TagList* ListOfOrigin(uint32_t origin) {
  auto* list = new TagList;
  list->SetOrigin(origin);
  list->SetValue(kPropMake, kTagAscii, 6, "MAKER");
  return list;
}


}  // namespace

TEST(JpegWriteTest, PlainWriteStartsWithTheJfifApp0AndHasNoMetadata) {
  auto image = MakeImage(kImageRgb, 320, 240);
  const Bytes bytes = Encode(*image);
  ASSERT_GE(bytes.size(), 11u);
  EXPECT_EQ((Bytes{0xFF, 0xD8, 0xFF, 0xE0}), Bytes(bytes.begin(), bytes.begin() + 4));
  EXPECT_TRUE(HasText(bytes, 6, "JFIF"));
  EXPECT_EQ(0u, CountMarker(bytes, kApp12));
  EXPECT_EQ(0u, CountMarker(bytes, kApp1));
  EXPECT_EQ(0xD9, bytes.back());
}

TEST(JpegWriteTest, ExifWriteCarriesTheBlockWithOneDqtOfThreeTablesAndNoApp0) {
  auto file = JpegOver(ExifFile(kExifData));
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  EXPECT_EQ(kFileFormatExifJpeg, file->GetFormatId());
  EXPECT_EQ(1, file->IsExif());
  ASSERT_NE(nullptr, file->GetExifBlock());
  auto image = MakeImage(kImageRgb, 64, 48);
  const Bytes bytes = WriteThrough(*file, *image);
  const auto segments = Segments(bytes);
  EXPECT_EQ(0u, CountMarker(bytes, kApp0));
  ASSERT_EQ(1u, CountMarker(bytes, kApp1));
  EXPECT_EQ(kApp1, segments[0].marker);
  // The block written is the Exif block's own layout, read back by it.
  EXPECT_TRUE(HasText(bytes, segments[0].data, "Exif"));
  SDXExifImageDocFile block;
  EXPECT_EQ(kImageErrorNone, block.ReadBlock(bytes.data() + segments[0].data + 6,
                                             static_cast<uint32_t>(segments[0].size - 6),
                                             static_cast<uint32_t>(segments[0].data + 6)));
  ASSERT_EQ(1u, CountMarker(bytes, kDqt));
  const auto dqt = std::find_if(segments.begin(), segments.end(), [](const Segment& s) { return s.marker == kDqt; });
  const auto sof = std::find_if(segments.begin(), segments.end(), [](const Segment& s) { return s.marker == kSof0; });
  EXPECT_LT(dqt, sof);
  ASSERT_EQ(3u * 65u, dqt->size);
  const uint8_t* tables = bytes.data() + dqt->data;
  EXPECT_EQ(0, tables[0]);
  EXPECT_EQ(1, tables[65]);
  EXPECT_EQ(1, tables[130]);
  EXPECT_EQ(0, std::memcmp(tables + 66, tables + 131, 64));
  // The picture itself is intact.
  auto reread = JpegOver(bytes);
  auto target = MakeImage(kImageRgb, 64, 48);
  EXPECT_EQ(kStatusOk, reread->ReadImage(*target, nullptr)) << reread->GetLastError();
  EXPECT_EQ(kFileFormatExifJpeg, reread->GetFormatId());
}

TEST(JpegWriteTest, GreyWriteWithOwnTablesPutsItsDhtBeforeTheLibrarysDqt) {
  auto image = MakeImage(kImageGrey, 64, 48);
  const Bytes bytes = Encode(*image, [](SDXJPEGImageDocFile& file) { file.SetOwnTables(1); });
  const auto markers = Markers(bytes);
  const auto dht = std::find(markers.begin(), markers.end(), kDht);
  const auto dqt = std::find(markers.begin(), markers.end(), kDqt);
  ASSERT_NE(markers.end(), dht);
  EXPECT_LT(dht, dqt);
  EXPECT_EQ(1u, CountMarker(bytes, kDht));  // the library writes no second one
  const Segment segment = Segments(bytes)[static_cast<size_t>(dht - markers.begin())];
  EXPECT_EQ(0x00, bytes[segment.data]);  // DC table 0 first, then AC table 0
  size_t symbols = 0;
  for (int i = 1; i <= 16; ++i)
    symbols += bytes[segment.data + static_cast<size_t>(i)];
  EXPECT_EQ(0x10, bytes[segment.data + 17 + symbols]);
  auto reread = JpegOver(bytes);
  auto target = MakeImage(kImageGrey, 64, 48);
  EXPECT_EQ(kStatusOk, reread->ReadImage(*target, nullptr));
  EXPECT_LE(MaxDifference(Pixels(*image), Pixels(*target)), 4);
}

TEST(JpegWriteTest, TablePerSegmentWritesEachDistinctTableOnce) {
  auto image = MakeImage(kImageRgb, 32, 32);
  const Bytes bytes = Encode(*image, [](SDXJPEGImageDocFile& file) {
    file.SetOwnTables(1);
    file.SetTablePerSegment(1);
  });
  const auto segments = Segments(bytes);
  std::vector<uint8_t> numbers;
  for (const Segment& segment : segments)
    if (segment.marker == kDqt) {
      EXPECT_EQ(65u, segment.size);
      numbers.push_back(bytes[segment.data]);
    }
  EXPECT_EQ((std::vector<uint8_t>{0, 1}), numbers);
}

// The encoder takes a memory image's rows in place; any other image is read
// band by band. Both give the same file, for sizes with a part band and part
// blocks at the edges.
TEST(JpegWriteTest, RowsInPlaceAndReadRowsEncodeAlike) {
  for (ImageType type : {kImageRgb, kImageGrey})
    for (const auto& [w, h] : {std::pair{61, 37}, std::pair{16, 8}, std::pair{1, 1}}) {
      auto image = MakeImage(type, w, h);
      CropView view;
      ASSERT_EQ(view.Attach(*image, image->Bounds()), kStatusOk);
      int32_t stride = 0;
      ASSERT_NE(image->RowsInMemory(stride), nullptr);
      ASSERT_EQ(view.RowsInMemory(stride), nullptr);
      const Bytes inPlace = Encode(*image);
      ASSERT_GT(inPlace.size(), 100u);
      EXPECT_EQ(inPlace, Encode(view)) << type << " " << w << "x" << h;
    }
}

TEST(JpegWriteTest, QualityClampsToItsRange) {
  struct Case {
    int16_t given;
    int16_t quality;
    int16_t anyQuality;
  } const cases[] = {{30, 50, 30}, {0, 50, 1}, {-5, 50, 1}, {75, 75, 75}, {150, 100, 100}};
  for (const Case& c : cases) {
    SDXJPEGImageDocFile file;
    file.SetQuality(c.given);
    EXPECT_EQ(c.quality, file.GetQuality()) << c.given;
    file.SetAnyQuality(c.given);
    EXPECT_EQ(c.anyQuality, file.GetQuality()) << c.given;
  }
}

TEST(JpegWriteTest, DefaultQualityIsTakenByNewObjects) {
  EXPECT_EQ(95, SDXJPEGImageDocFile::GetDefaultQuality());
  SDXJPEGImageDocFile::SetDefaultQuality(75);
  SDXJPEGImageDocFile file;
  SDXJPEGImageDocFile::SetDefaultQuality(95);
  EXPECT_EQ(75, file.GetQuality());
}

TEST(JpegWriteTest, FormatIdDecidesWhichMetadataBlockAPropertySetBrings) {
  struct Case {
    const char* name;
    SDXDocumentFile* (*factory)();
    uint32_t origin;
    int32_t subformat;
    size_t app1;
    size_t app12;
  } const cases[] = {
      {"JPEG with Exif properties", SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, kOriginExif, 0, 0, 0},
      {"JPEG with camera properties", SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, kOriginCameraInfo, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SDXDocumentFile> object(c.factory());
    auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
    file.SetPropertySet(ListOfOrigin(c.origin));
    auto image = MakeImage(kImageRgb, 64, 48);
    const Bytes bytes = WriteThrough(file, *image);
    EXPECT_EQ(c.subformat, file.GetSubformat());
    EXPECT_EQ(c.app1, CountMarker(bytes, kApp1));
    EXPECT_EQ(c.app12, CountMarker(bytes, kApp12));
  }
}

TEST(JpegWriteTest, ExifJpegWithCameraPropertiesWritesNoCameraBlock) {
  auto file = JpegOver(ExifFile(kExifData));
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  file->SetPropertySet(ListOfOrigin(kOriginCameraInfo));
  auto image = MakeImage(kImageRgb, 64, 48);
  const Bytes bytes = WriteThrough(*file, *image);
  EXPECT_EQ(0u, CountMarker(bytes, kApp12));
  EXPECT_EQ(1u, CountMarker(bytes, kApp1));
}

TEST(JpegWriteTest, CameraWriteLaysOutThumbnailAndBlockAndPatchesPicLen) {
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  file.SetPropertySet(ListOfOrigin(kOriginCameraInfo));
  file.SetThumbnail(MakeImage(kImageRgb, 80, 60).release());
  auto image = MakeImage(kImageRgb, 320, 240);
  const Bytes bytes = WriteThrough(file, *image);
  const auto segments = Segments(bytes);
  ASSERT_GE(segments.size(), 4u);
  EXPECT_EQ(kApp0, segments[0].marker);
  EXPECT_TRUE(HasText(bytes, segments[0].data, "JFIF"));
  EXPECT_EQ(kApp0, segments[1].marker);
  EXPECT_TRUE(HasText(bytes, segments[1].data, "JFXX"));
  EXPECT_EQ(0x10, bytes[segments[1].data + 5]);
  // The thumbnail segment is padded so the block starts at 4048.
  EXPECT_EQ(kApp12, segments[2].marker);
  EXPECT_EQ(4048u, segments[2].offset);
  EXPECT_EQ(CameraInfoBlock::kMinimumSize, segments[2].size);
  // PicLen holds the bytes after the block.
  const int64_t blockEnd = static_cast<int64_t>(segments[2].data + segments[2].size);
  EXPECT_EQ(blockEnd, file.GetBlockEnd());
  const std::string digits(bytes.begin() + file.GetPicLenPosition(), bytes.begin() + file.GetPicLenPosition() + 6);
  EXPECT_EQ(static_cast<int64_t>(bytes.size()) - blockEnd, std::stoll(digits));
  EXPECT_TRUE(HasText(bytes, static_cast<size_t>(file.GetPicLenPosition()) - 7, "PicLen="));
  // The thumbnail reads back from the file.
  auto reread = JpegOver(bytes);
  ASSERT_EQ(kStatusOk, reread->ReadThumbnail()) << reread->GetLastError();
  ASSERT_NE(nullptr, reread->GetThumbnail());
  EXPECT_EQ(80, reread->GetThumbnail()->Width());
  EXPECT_EQ(60, reread->GetThumbnail()->Height());
}

TEST(JpegWriteTest, UnwritableSourcesAreRefused) {
  struct Case {
    ImageType type;
    int width;
    int32_t error;
  } const cases[] = {{kImagePalette, 8, 5}, {kImageBgr, 8, 5}, {kImageBilevel, 8, 5}};
  for (const Case& c : cases) {
    std::unique_ptr<GlobalMemoryImage> image = std::make_unique<GlobalMemoryImage>();
    Palette palette(2);
    ASSERT_EQ(kStatusOk, image->Create(c.type, static_cast<int16_t>(c.width), 8, &palette));
    SDXJPEGImageDocFile file;
    int32_t status = 0;
    WriteThrough(file, *image, &status);
    EXPECT_EQ(kStatusWrongType, status);
    EXPECT_EQ(c.error, file.GetLastError()) << c.type;
  }
  GlobalMemoryImage empty;
  SDXJPEGImageDocFile file;
  int32_t status = 0;
  WriteThrough(file, empty, &status);
  EXPECT_EQ(4, file.GetLastError());
}

TEST(JpegWriteTest, OversizedThumbnailFailsTheWriteAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder / "picture.jpg";
  {
    std::ofstream out(path, std::ios::binary);
    out << "old content";
  }
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& file = static_cast<SDXJPEGImageDocFile&>(*object);
  DiskFile disk{PathName(path.c_str())};
  ASSERT_TRUE(file.SetFile(&disk));
  file.SetPropertySet(ListOfOrigin(kOriginCameraInfo));
  // Noise does not compress: 400 x 400 at quality 80 needs far more than 64 KB.
  uint32_t seed = 1;
  file.SetThumbnail(MakeImage(kImageRgb, 400, 400, [&seed](int, int, int) {
                      seed = seed * 1103515245 + 12345;
                      return static_cast<uint8_t>(seed >> 16);
                    }).release());
  auto image = MakeImage(kImageRgb, 64, 48);
  EXPECT_EQ(kStatusWrongType, file.WriteImage(*image, nullptr));
  EXPECT_EQ(3, file.GetLastError());
  const Bytes kept = ReadWholeFileBytes(path);
  EXPECT_EQ("old content", std::string(kept.begin(), kept.end()));
  EXPECT_EQ("picture.jpg", folder.Listing());
}

TEST(JpegWriteTest, SafeWriteReplacesTheFileOnDisk) {
  TempFolder folder;
  const std::string path = folder / "picture.jpg";
  {
    std::ofstream out(path, std::ios::binary);
    out << "old content";
  }
  SDXJPEGImageDocFile file;
  DiskFile disk{PathName(path.c_str())};
  ASSERT_TRUE(file.SetFile(&disk));
  auto image = MakeImage(kImageRgb, 64, 48);
  ASSERT_EQ(kStatusOk, file.WriteImage(*image, nullptr)) << file.GetLastError();
  EXPECT_EQ("picture.jpg", folder.Listing());
  auto reread = JpegOver(ReadWholeFileBytes(path));
  EXPECT_EQ(64, reread->GetWidth());
  EXPECT_EQ(48, reread->GetHeight());

  SDXJPEGImageDocFile nowhere;
  DiskFile missing{PathName((folder / "no/such/folder.jpg").c_str())};
  ASSERT_TRUE(nowhere.SetFile(&missing));
  EXPECT_EQ(kStatusWrongType, nowhere.WriteImage(*image, nullptr));
  EXPECT_EQ(6, nowhere.GetLastError());
}

TEST(JpegWriteTest, WriteWordPutsTheHighByteFirst) {
  SDXJPEGImageDocFile file;
  EXPECT_FALSE(file.WriteWord(0x1234));
  MemoryFile stream;
  stream.Open(kOpenCreate);
  file.AttachFile(&stream);
  EXPECT_TRUE(file.WriteWord(0x1234));
  EXPECT_EQ((Bytes{0x12, 0x34}), ReadAll(stream));
  file.DetachFile();
}
