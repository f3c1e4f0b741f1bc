#include <gtest/gtest.h>

#include <memory>

#include "fileformats/FileFormatRegistry.h"
#include "fileformats/RegisterFileFormats.h"
#include "framework/app/FrameworkStrings.h"
#include "framework/dialogs/BrowseForFolder.h"
#include "framework/dialogs/FileDialogText.h"

namespace {

class FileDialogText : public ::testing::Test {
 protected:
  void SetUp() override {
    framework::InstallFrameworkStrings();
    UnregisterAllFileFormats();
    ASSERT_EQ(RegisterFileFormats(), 1);
    formats_.reset(ListFileFormats(kFileFormatMaskAny));
    ASSERT_TRUE(formats_);
  }
  void TearDown() override { UnregisterAllFileFormats(); }

  std::unique_ptr<FileFormatList> formats_;
};

}  // namespace

TEST_F(FileDialogText, OpenListEndsWithAllApplicationFiles) {
  const auto types = framework::OpenDialogTypes(*formats_);
  ASSERT_EQ(types.size(), static_cast<size_t>(formats_->GetCount()) + 1);
  EXPECT_EQ(types[0].description, "JPEG Images (*.jpg)");
  EXPECT_EQ(types[0].pattern, "*.jpg");
  EXPECT_EQ(types.back().description, "All application files");
  EXPECT_EQ(types.back().pattern, "*.jpg;*.tif;*.bmp;*.jpg;*.tif;");
  EXPECT_EQ(framework::Wildcard({types[0], types[2]}), "JPEG Images (*.jpg)|*.jpg|BMP Images (*.bmp)|*.bmp");
}

TEST_F(FileDialogText, SaveListHasNoAllTypesEntry) {
  const auto types = framework::SaveDialogTypes(*formats_);
  ASSERT_EQ(types.size(), static_cast<size_t>(formats_->GetCount()));
  EXPECT_EQ(types[1].pattern, "*.tif");
}

TEST(FixExtension, KeepsTheNameInStepWithTheType) {
  const std::vector<std::string> known = {".jpg", ".tif", ".bmp"};
  struct Case {
    const char* name;
    const char* extension;
    const char* want;
  };
  const Case cases[] = {
      {"photo.tif", ".jpg", "photo.jpg"},
      {"photo.TIF", ".jpg", "photo.jpg"},                // known extensions ignore case
      {"photo", ".jpg", "photo.jpg"},
      {"holiday.final", ".jpg", "holiday.final.jpg"},    // unknown text stays
      {"photo.", ".bmp", "photo.bmp"},                   // a final dot is kept
      {"/my.folder/photo", ".tif", "/my.folder/photo.tif"},  // a dot in a folder is not an extension
      {"/my.folder/photo.bmp", ".tif", "/my.folder/photo.tif"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(framework::FixExtension(c.name, c.extension, known), c.want) << c.name;
  const std::string tooLong(5000, 'a');
  EXPECT_EQ(framework::FixExtension(tooLong, ".jpg", known), tooLong);
}

TEST(BrowseForFolder, ChoiceTextByMode) {
  struct Case {
    const char* folder;
    int mode;
    const char* want;
  };
  const Case cases[] = {
      {"/home/me/Pictures", 2, "/home/me/Pictures/*.*"},
      {"/home/me/Pictures/", 4, "/home/me/Pictures/*.*"},
      {"/", 2, "/*.*"},
      {"/home/me/Pictures", 6, "/home/me/Pictures"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(framework::FolderChoiceText(c.folder, c.mode), c.want) << c.folder << " " << c.mode;
}
