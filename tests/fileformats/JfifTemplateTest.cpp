// Template pictures: the 640 x 480 rule, the sample coding that keeps 0 a
// clear mark, and the template's camera block.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "JpegTesting.h"
#include "TempFolder.h"
#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/jpeg/SDXJFIFTemplateImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"

using namespace jpegtest;

namespace {

std::unique_ptr<SDXJPEGImageDocFile> NewTemplate() {
  return std::unique_ptr<SDXJPEGImageDocFile>(
      static_cast<SDXJPEGImageDocFile*>(SDXJFIFTemplateImageDocFile::CreateSDXJFIFTemplateImageDocFile()));
}

// Flat 16 x 16 blocks, one sample value each, repeated over the picture: at
// quality 100 a flat grey block is coded exactly, so the sample coding is
// all that changes a value.
const uint8_t kSamples[] = {0, 1, 2, 127, 128, 200, 254, 255};

uint8_t FlatBlocks(int x, int y, int) { return kSamples[((x / 16) + (y / 16)) % std::size(kSamples)]; }

std::string Text(const TagList& list, PropertyKey key) {
  const TagEntry* entry = list.Find(key);
  return entry && entry->AsciiText() ? entry->AsciiText() : "<none>";
}

}  // namespace

TEST(JfifTemplateTest, FactoryMakesATemplateObject) {
  auto file = NewTemplate();
  EXPECT_EQ(kFileFormatJfifTemplate, file->GetFormatId());
  EXPECT_EQ(SDXJPEGImageDocFile::kSubformatTemplate, file->GetSubformat());
  std::unique_ptr<SDXDocumentFile> copy(file->Clone());
  EXPECT_EQ(kFileFormatJfifTemplate, copy->GetFormatId());
}

TEST(JfifTemplateTest, SamplesRoundTripThroughTheTemplateCoding) {
  auto image = MakeImage(kImageGrey, 640, 480, FlatBlocks);
  auto writer = NewTemplate();
  writer->SetAnyQuality(100);
  const Bytes bytes = WriteThrough(*writer, *image);

  // A plain JPEG object finds the template mark and decodes as a template.
  auto file = JpegOver(bytes);
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  EXPECT_EQ(kFileFormatJfifTemplate, file->GetFormatId());
  EXPECT_EQ(SDXJPEGImageDocFile::kSubformatTemplate, file->GetSubformat());
  auto decoded = MakeImage(kImageGrey, 640, 480);
  ASSERT_EQ(kStatusOk, file->ReadImage(*decoded, nullptr));
  const Bytes pixels = Pixels(*decoded);
  struct Case {
    uint8_t written;
    uint8_t read;
  } const cases[] = {{0, 0}, {1, 1}, {2, 3}, {127, 127}, {128, 129}, {200, 201}, {254, 255}, {255, 255}};
  for (const Case& c : cases) {
    const size_t index = static_cast<size_t>(std::find(std::begin(kSamples), std::end(kSamples), c.written) -
                                             std::begin(kSamples));
    // The centre of the first block of that value on the top row.
    EXPECT_EQ(c.read, pixels[index * 16 + 8 + 8 * 640]) << int{c.written};
  }
}

TEST(JfifTemplateTest, StoredValuesBelow128ReadAsEmpty) {
  // A camera block typed TMPL over samples that were not template-coded:
  // 127 is the noise around a 0 and reads as 0; 128 reads as 1.
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& writer = static_cast<SDXJPEGImageDocFile&>(*object);
  auto* properties = new TagList;
  properties->SetOrigin(kOriginCameraInfo);
  properties->SetValue(kPropMakerType, kTagAscii, 5, "TMPL");
  writer.SetPropertySet(properties);
  writer.SetAnyQuality(100);
  auto image = MakeImage(kImageGrey, 32, 16, [](int x, int, int) { return static_cast<uint8_t>(x < 16 ? 127 : 128); });
  auto file = JpegOver(WriteThrough(writer, *image));
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  ASSERT_EQ(kFileFormatJfifTemplate, file->GetFormatId());
  auto decoded = MakeImage(kImageGrey, 32, 16);
  ASSERT_EQ(kStatusOk, file->ReadImage(*decoded, nullptr));
  const Bytes pixels = Pixels(*decoded);
  EXPECT_EQ(0, pixels[8 * 32 + 8]);
  EXPECT_EQ(1, pixels[8 * 32 + 24]);
}

TEST(JfifTemplateTest, TemplateFileCarriesItsCameraBlock) {
  auto image = MakeImage(kImageRgb, 640, 480);
  auto writer = NewTemplate();
  writer->SetThumbnail(MakeImage(kImageRgb, 80, 60, FlatBlocks).release());
  const Bytes bytes = WriteThrough(*writer, *image);
  const auto markers = Markers(bytes);
  ASSERT_GE(markers.size(), 3u);
  EXPECT_EQ(0xE0, markers[0]);
  EXPECT_EQ(0xE0, markers[1]);
  EXPECT_EQ(0xEC, markers[2]);

  auto file = JpegOver(bytes);
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  const TagList& info = *file->GetCameraInfoList();
  uint32_t value = 0;
  ASSERT_EQ(kTagOk, info.Find(kCamInfoTimeDate)->GetInteger(value));
  EXPECT_EQ(0xFFFFFFFFu, value);
  ASSERT_EQ(kTagOk, info.Find(kCamInfoProtect)->GetInteger(value));
  EXPECT_EQ(1u, value);
  ASSERT_EQ(kTagOk, info.Find(kCamInfoResolution)->GetInteger(value));
  EXPECT_EQ(1u, value);
  EXPECT_EQ("TMPL", Text(info, kCamInfoType));
  EXPECT_EQ("TMP", Text(info, kCamInfoSerial));
  EXPECT_EQ(nullptr, file->GetPropertySet()->Find(kPropDateTime));

  // The thumbnail went through the template coding too, one DQT per table.
  ASSERT_EQ(kStatusOk, file->ReadThumbnail()) << file->GetLastError();
  const Bytes thumbnail = Pixels(*file->GetThumbnail());
  EXPECT_EQ(0, thumbnail[(8 * 80 + 8) * 3]);  // a block of 0
}

TEST(JfifTemplateTest, WrongSizeFailsWith13AndLeavesTheFile) {
  TempFolder folder;
  const std::string path = folder / "template.jpg";
  {
    std::ofstream out(path, std::ios::binary);
    out << "old template";
  }
  for (const auto& [width, height] : {std::pair{640, 479}, std::pair{480, 640}, std::pair{641, 480}}) {
    auto file = NewTemplate();
    DiskFile disk{PathName(path.c_str())};
    ASSERT_TRUE(file->SetFile(&disk));
    auto image = MakeImage(kImageRgb, width, height);
    EXPECT_EQ(kStatusWrongType, file->WriteImage(*image, nullptr));
    EXPECT_EQ(13, file->GetLastError());
    EXPECT_EQ("old template", ReadWholeFile(path));
    EXPECT_EQ("template.jpg", folder.Listing());
  }
}
