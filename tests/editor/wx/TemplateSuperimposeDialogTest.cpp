#include <gtest/gtest.h>
#include <sys/stat.h>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>

#include "TempFolder.h"
#include "editor/dialogs/TemplateSuperimposeDialog.h"
#include "editor/tools/ToolCursors.h"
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

// Whether the button shows its selected picture: a blue frame round it.
bool ShowsSelected(wxBitmapButton* button) {
  const wxImage picture = button->GetBitmap().ConvertToImage();
  return picture.GetRed(0, 0) == 40 && picture.GetGreen(0, 0) == 90 && picture.GetBlue(0, 0) == 180;
}

TEST_F(TemplateSuperimposeDialogTest, ModeButtonsShowTheChosenModeAndZoomInZooms) {
  const auto wood = templateart::DrawTemplate("wood.bmp");
  ASSERT_TRUE(wood);
  ASSERT_TRUE(templateart::WriteBitmapFile(*wood, folder_ / "wood.bmp"));
  // A ramp, so zooming the photo changes what shows.
  std::vector<uint8_t> row(300 * 3);
  for (int x = 0; x < 300; ++x)
    row[x * 3] = static_cast<uint8_t>(x * 255 / 299);
  for (int16_t y = 0; y < 200; ++y)
    ASSERT_EQ(photo_.WriteRect(row.data(), 300 * 3, ShortRect(0, y, 300, y + 1), kFormatThreeChannels, 1, false),
              kStatusOk);
  TemplateImage composite;
  TemplateSuperimposeDialog dialog(composite, photo_, folder_.Path(), nullptr);
  using Mode = TemplateSuperimposeDialog::Mode;
  const auto shown = [&dialog] {
    return std::vector<bool>{ShowsSelected(dialog.ModeButton(Mode::kZoomOut)),
                             ShowsSelected(dialog.ModeButton(Mode::kZoomIn)),
                             ShowsSelected(dialog.ModeButton(Mode::kPan))};
  };
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true})) << "Pan at opening";
  EXPECT_EQ(dialog.ModeButton(Mode::kZoomIn)->GetId(), 1002);

  wxCommandEvent click(wxEVT_BUTTON, 1002);
  click.SetEventObject(dialog.ModeButton(Mode::kZoomIn));
  dialog.ModeButton(Mode::kZoomIn)->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));

  const int cx = TemplateSuperimposeDialog::kPreviewWidth / 2, cy = TemplateSuperimposeDialog::kPreviewHeight / 2;
  dialog.ShowCursorAt(cx, cy);
  EXPECT_TRUE(dialog.Preview()->GetCursor().IsSameAs(ToolCursor(kCursorArrow))) << "nothing to zoom before Apply";
  ASSERT_TRUE(dialog.ApplySelected());
  dialog.ShowCursorAt(cx, cy);
  EXPECT_TRUE(dialog.Preview()->GetCursor().IsSameAs(ToolCursor(kCursorZoomIn)));
  dialog.ShowCursorAt(0, 0);
  EXPECT_TRUE(dialog.Preview()->GetCursor().IsSameAs(ToolCursor(kCursorArrow))) << "outside the composition";
  const auto preview = [&dialog] {
    const wxImage image = dialog.Preview()->GetBitmap().ConvertToImage();
    return std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetWidth() * image.GetHeight() * 3);
  };
  const std::vector<uint8_t> opened = preview();
  dialog.ClickPreview(cx, cy);
  const std::vector<uint8_t> zoomed = preview();
  EXPECT_NE(zoomed, opened) << "the photo zoomed in";
  dialog.DragPreview(cx + 30, cy);
  EXPECT_EQ(preview(), zoomed) << "a drag pans only in pan mode";

  dialog.ChooseMode(Mode::kPan);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  dialog.ClickPreview(cx, cy);
  EXPECT_EQ(preview(), zoomed) << "a click in pan mode only takes hold";
  const int centre = ShownAt(dialog.Preview(), cx, cy).Red();
  dialog.DragPreview(cx + 30, cy);
  EXPECT_LT(ShownAt(dialog.Preview(), cx, cy).Red(), centre) << "the photo follows the pointer to the right";
}

TEST_F(TemplateSuperimposeDialogTest, MissingFolderListsNothingAndApplyDoesNothing) {
  TemplateImage composite;
  TemplateSuperimposeDialog dialog(composite, photo_, folder_ / "missing", nullptr);
  EXPECT_EQ(dialog.Templates()->GetItemCount(), 0);
  EXPECT_FALSE(dialog.ApplySelected());
  EXPECT_FALSE(dialog.OkButton()->IsEnabled());
}

}  // namespace
