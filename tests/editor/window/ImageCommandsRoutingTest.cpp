#include <gtest/gtest.h>

#include "ImageWindowTesting.h"
#include "editor/core/commands/adjust/FilterCommands.h"
#include "fileformats/PropertyKey.h"
#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/TagEntry.h"
#include "framework/app/CommandIds.h"
#include "framework/hooks/CommandNumbers.h"

using namespace imagewindowtest;
using apptest::MakePicture;
using apptest::PixelsOf;
using apptest::Pump;

namespace {

constexpr char kComment[] = "By the lake";

// Sends the command's menu event to the document.
void RunCommand(wxDocument* doc, int32_t command) {
  wxCommandEvent event(wxEVT_MENU, framework::WxIdOf(command));
  doc->ProcessEvent(event);
}

// Whether the document enables the command's items.
bool Enabled(wxDocument* doc, int32_t command) {
  wxUpdateUIEvent event(framework::WxIdOf(command));
  event.Enable(false);
  EXPECT_TRUE(doc->ProcessEvent(event)) << command;
  return event.GetEnabled();
}

// The picture turned a quarter clockwise.
std::vector<uint8_t> TurnedRight(Image& picture) {
  const int width = picture.Width();
  const int height = picture.Height();
  const std::vector<uint8_t> pixels = PixelsOf(picture, ShortRect(0, 0, picture.Width(), picture.Height()));
  std::vector<uint8_t> turned(pixels.size());
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < height; ++x)
      for (int c = 0; c < 3; ++c)
        turned[(size_t(y) * height + x) * 3 + c] = pixels[(size_t(height - 1 - x) * width + y) * 3 + c];
  return turned;
}

std::unique_ptr<SDXImageDocFile> ExifTiffFile(DiskFile& stream) {
  return std::unique_ptr<SDXImageDocFile>(
      static_cast<SDXImageDocFile*>(CreateImageDocFileOfType(&stream, kFileFormatExifTiff)));
}

class ImageCommandsRouting : public ::testing::Test {
 protected:
  void SetUp() override { App().settings->imageWindowSize = 1; }
  void TearDown() override {
    App().CloseAllDocuments();
    Pump(20);
  }
  TempFolder folder_;
};

}  // namespace

TEST_F(ImageCommandsRouting, RotateBrightenUndoRedoAndSaveKeepTheExifButTheCameraType) {
  const std::string path = folder_ / "edited.tif";
  auto picture = MakePicture(30, 20, 7);
  {
    DiskFile stream{PathName(path.c_str())};
    auto file = ExifTiffFile(stream);
    ASSERT_NE(file, nullptr);
    file->SetProperty(kPropMakerType, kTagAscii, 4, "CAM", 0);
    file->SetProperty(kPropUserComment, kTagAscii, sizeof kComment, kComment, 0);
    ASSERT_EQ(file->SetImageInfo(picture.get()), 1);
    ASSERT_EQ(file->WriteImage(*picture, nullptr), kStatusOk);
  }
  wxDocument* doc = App().OpenImagePath(PathName(path.c_str()));
  ASSERT_NE(doc, nullptr);
  auto* image = static_cast<SDXImageDocument*>(doc);
  ASSERT_NE(image->Model().GetPropertySet()->Find(kPropMakerType), nullptr);
  EXPECT_FALSE(Enabled(doc, commands::kUndo));

  RunCommand(doc, commands::kRotateRight);
  const LevelParams brighter{40};
  ASSERT_EQ(image->Model().ApplyCommand(commands::kBrightness, &brighter, true), 1);
  EXPECT_TRUE(Enabled(doc, commands::kUndo));
  EXPECT_FALSE(Enabled(doc, commands::kRedo));
  RunCommand(doc, commands::kUndo);
  RunCommand(doc, commands::kUndo);
  EXPECT_EQ(PixelsOf(*image->Model().GetBaseImage(), ShortRect(0, 0, 30, 20)),
            PixelsOf(*picture, ShortRect(0, 0, 30, 20)));
  EXPECT_FALSE(Enabled(doc, commands::kUndo));
  RunCommand(doc, commands::kRedo);
  EXPECT_TRUE(Enabled(doc, commands::kRedo));
  EXPECT_TRUE(Enabled(doc, commands::kFileSave));
  RunCommand(doc, commands::kFileSave);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(Enabled(doc, commands::kUndo));

  DiskFile stream{PathName(path.c_str())};
  auto saved = ExifTiffFile(stream);
  ASSERT_EQ(saved->ReadInfo(nullptr), 0);
  ASSERT_EQ(saved->GetWidth(), 20);
  ASSERT_EQ(saved->GetHeight(), 30);
  TiledImage read;
  ASSERT_EQ(read.Create(static_cast<ImageType>(saved->GetColorKind()), 20, 30, saved->GetPalette()), kStatusOk);
  ASSERT_EQ(saved->ReadImage(read, nullptr), kStatusOk);
  EXPECT_EQ(PixelsOf(read, ShortRect(0, 0, 20, 30)), TurnedRight(*picture));
  ASSERT_NE(saved->GetPropertySet(), nullptr);
  const TagEntry* comment = saved->GetPropertySet()->Find(kPropUserComment);
  ASSERT_NE(comment, nullptr);
  EXPECT_STREQ(comment->AsciiText(), kComment);
  // The writer fills a missing camera type with its blank default.
  const TagEntry* type = saved->GetPropertySet()->Find(kPropMakerType);
  EXPECT_TRUE(type == nullptr || std::string(type->AsciiText()) != "CAM");
}

TEST_F(ImageCommandsRouting, ImageCommandsAreEnabledByThePictureAndUnknownNumbersPassOn) {
  const std::string path = folder_ / "plain.bmp";
  auto picture = MakePicture(16, 12, 1);
  ASSERT_TRUE(apptest::WritePictureFile(path, *picture, kFileFormatBmp));
  wxDocument* doc = App().OpenImagePath(PathName(path.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(Enabled(doc, commands::kRotateLeft));
  EXPECT_TRUE(Enabled(doc, commands::kFileSaveAs));
  EXPECT_FALSE(Enabled(doc, commands::kFileSave));  // unchanged
  wxUpdateUIEvent unknown(31999);
  EXPECT_FALSE(doc->ProcessEvent(unknown));
}

TEST_F(ImageCommandsRouting, ZoomOutAndInStepThroughTheTableFromTheView) {
  App().settings->imageWindowSize = 0;
  const std::string path = folder_ / "zoomed.bmp";
  auto picture = MakePicture(64, 48, 2);
  ASSERT_TRUE(apptest::WritePictureFile(path, *picture, kFileFormatBmp));
  SDXImageView* view = ImageViewOf(App().OpenImagePath(PathName(path.c_str())));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetZoom(), (ZoomRatio{1, 1}));
  const auto zoom = [view](int32_t command) {
    wxCommandEvent event(wxEVT_MENU, framework::WxIdOf(command));
    EXPECT_TRUE(view->ProcessEvent(event));
    return view->GetZoom();
  };
  EXPECT_EQ(zoom(commands::kZoomOut), (ZoomRatio{1, 2}));
  EXPECT_EQ(zoom(commands::kZoomOut), (ZoomRatio{1, 3}));
  EXPECT_EQ(zoom(commands::kZoomIn), (ZoomRatio{1, 2}));
  EXPECT_EQ(view->Frame()->GetLabel(), "zoomed.bmp (50%)");
  EXPECT_EQ(view->Extent(), ShortRect(0, 0, 32, 24));
}
