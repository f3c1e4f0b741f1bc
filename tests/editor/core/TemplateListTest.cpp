#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/RegisterFileFormats.h"
#include "fileformats/SDXImageDocFile.h"
#include "editor/core/templates/TemplateList.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "tools/templates/TemplateArt.h"

namespace {

class TemplateListTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(RegisterFileFormats(), 0); }
  void TearDown() override { UnregisterAllFileFormats(); }

  void WritePicture(ImageType type, int width, int height, const std::string& name, uint8_t red = 255) {
    GlobalMemoryImage picture;
    ASSERT_EQ(picture.Create(type, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr), kStatusOk);
    const uint8_t colour[3] = {red, 20, 30};
    ASSERT_EQ(picture.FillRectColor(colour, picture.Bounds(), 0, false), kStatusOk);
    ASSERT_TRUE(templateart::WriteBitmapFile(picture, folder_ / name));
  }

  TempFolder folder_;
};

TEST_F(TemplateListTest, OffersOnly640By480RgbRegularFilesAndNeverOpensAPipe) {
  WritePicture(kImageRgb, 640, 480, "good.bmp");
  WritePicture(kImageGrey, 640, 480, "grey.bmp");
  WritePicture(kImageRgb, 641, 480, "wide.bmp");
  WritePicture(kImageRgb, 640, 480, ".hidden.bmp");
  ASSERT_EQ(mkfifo((folder_ / "pipe.bmp").c_str(), 0600), 0);  // opening it would block the scan
  std::filesystem::create_directory(folder_ / "folder.bmp");
  WriteWholeFile(folder_ / "notes.txt", "not a picture");

  TemplateList list;
  ASSERT_EQ(list.Scan(folder_.Path()), 1u);
  EXPECT_EQ(list.PathAt(0), folder_ / "good.bmp");
  EXPECT_EQ(list.Scan(folder_ / "missing"), 0u);
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(TemplateListTest, ThumbnailIsDecodedOnceAndKept) {
  WritePicture(kImageRgb, 640, 480, "a.bmp");
  TemplateList list;
  ASSERT_EQ(list.Scan(folder_.Path()), 1u);
  Image* first = list.Thumbnail(0);
  ASSERT_TRUE(first) << "made from the picture, which has none of its own";
  EXPECT_EQ(first->Width(), SDXImageDocFile::kFullImageThumbnailSide);
  WritePicture(kImageRgb, 640, 480, "a.bmp", 10);  // a second decode would show this
  Image* again = list.Thumbnail(0);
  ASSERT_TRUE(again);
  uint8_t rgb[3] = {};
  ASSERT_EQ(again->ReadRect(rgb, 3, ShortRect(5, 5, 6, 6), kFormatThreeChannels, 1), kStatusOk);
  EXPECT_EQ(rgb[0], 255);
}

TEST_F(TemplateListTest, OwnTemplatesAreListedWithABlackWindowInAFrameWithoutPureBlack) {
  for (const std::string& name : templateart::TemplateNames()) {
    const auto picture = templateart::DrawTemplate(name);
    ASSERT_TRUE(picture) << name;
    uint8_t centre[3] = {1, 1, 1}, corner[3] = {};
    ASSERT_EQ(picture->ReadRect(centre, 3, ShortRect(250, 240, 251, 241), kFormatThreeChannels, 1), kStatusOk);
    ASSERT_EQ(picture->ReadRect(corner, 3, ShortRect(0, 0, 1, 1), kFormatThreeChannels, 1), kStatusOk);
    EXPECT_EQ(centre[0] | centre[1] | centre[2], 0) << name;
    EXPECT_NE(corner[0] | corner[1] | corner[2], 0) << name;
    ASSERT_TRUE(templateart::WriteBitmapFile(*picture, folder_ / name));
  }
  TemplateList list;
  EXPECT_EQ(list.Scan(folder_.Path()), templateart::TemplateNames().size());
}

TEST(TemplateFolderTest, DataFolderSitsBesideTheProgramsFolder) {
  EXPECT_EQ(TemplateList::ProgramFolder("/opt/snapdeck/bin"), "/opt/snapdeck/share/snapdeck/TEMPLATES");
  EXPECT_EQ(TemplateList::ProgramFolder("/work/build/bin/"), "/work/build/share/snapdeck/TEMPLATES");
}

}  // namespace
