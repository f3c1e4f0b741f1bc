#include <gtest/gtest.h>
#include <sys/stat.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>

#include "TempFolder.h"
#include "editor/dialogs/TemplateSuperimposeDialog.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/RegisterFileFormats.h"
#include "imagecore/TmmTesting.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/TemplateImage.h"
#include "tools/templates/TemplateArt.h"

namespace {

class TemplateSuperimposeDialogTest : public tmmtest::TmmTest {
 protected:
  void SetUp() override {
    TmmTest::SetUp();
    Start(64 * 1024);
    ASSERT_GT(RegisterFileFormats(), 0);
    ASSERT_EQ(photo_.Create(kImageRgb, 300, 200, nullptr), kStatusOk);
    const uint8_t red[3] = {220, 10, 10};
    ASSERT_EQ(photo_.FillRectColor(red, photo_.Bounds(), 0, false), kStatusOk);
  }
  void TearDown() override {
    UnregisterAllFileFormats();
    TmmTest::TearDown();
  }
  void WriteBlank(ImageType type, int width, int height, const std::string& name) {
    GlobalMemoryImage picture;
    ASSERT_EQ(picture.Create(type, static_cast<int16_t>(width), static_cast<int16_t>(height), nullptr), kStatusOk);
    ASSERT_TRUE(templateart::WriteBitmapFile(picture, folder_ / name));
  }

  TempFolder folder_;
  GlobalMemoryImage photo_;
};

wxColour ShownAt(wxStaticBitmap* preview, int x, int y) {
  const wxImage image = preview->GetBitmap().ConvertToImage();
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(TemplateSuperimposeDialogTest, ListsOnlyTemplatesAndEnablesOkOnceOneIsApplied) {
  const auto wood = templateart::DrawTemplate("wood.bmp");
  ASSERT_TRUE(wood);
  ASSERT_TRUE(templateart::WriteBitmapFile(*wood, folder_ / "wood.bmp"));
  WriteBlank(kImageGrey, 640, 480, "grey.bmp");
  WriteBlank(kImageRgb, 641, 480, "wide.bmp");
  ASSERT_EQ(mkfifo((folder_ / "pipe.bmp").c_str(), 0600), 0);

  TemplateImage composite;
  TemplateSuperimposeDialog dialog(composite, photo_, folder_.Path(), nullptr);
  ASSERT_EQ(dialog.Templates()->GetItemCount(), 1);
  EXPECT_EQ(dialog.Templates()->GetItemText(0), "wood");
  EXPECT_FALSE(dialog.OkButton()->IsEnabled());
  const int cx = TemplateSuperimposeDialog::kPreviewWidth / 2, cy = TemplateSuperimposeDialog::kPreviewHeight / 2;
  EXPECT_EQ(ShownAt(dialog.Preview(), cx, cy).Red(), 220) << "the picture alone before Apply";

  ASSERT_TRUE(dialog.ApplySelected());
  EXPECT_TRUE(dialog.OkButton()->IsEnabled());
  EXPECT_EQ(ShownAt(dialog.Preview(), cx, cy), wxColour(220, 10, 10)) << "the photo through the window";
  const wxColour frame = ShownAt(dialog.Preview(), cx, 8);
  EXPECT_NE(frame, wxColour(220, 10, 10)) << "the wooden frame around it";
  EXPECT_GT(frame.Red(), frame.Blue());
}

TEST_F(TemplateSuperimposeDialogTest, MissingFolderListsNothingAndApplyDoesNothing) {
  TemplateImage composite;
  TemplateSuperimposeDialog dialog(composite, photo_, folder_ / "missing", nullptr);
  EXPECT_EQ(dialog.Templates()->GetItemCount(), 0);
  EXPECT_FALSE(dialog.ApplySelected());
  EXPECT_FALSE(dialog.OkButton()->IsEnabled());
}

}  // namespace
